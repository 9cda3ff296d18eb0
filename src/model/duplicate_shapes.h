#pragma once

#include <vector>

class TShapeList;
class TIntersections;

// Shapes that lie exactly on an equal shape of the same layer
// (TVek_Path::isIdentical). A shape outside any mandala set is judged alone,
// a set as a whole, in the order of their first shapes: the later one that
// equals a kept earlier one is the duplicate. Two shapes of one set are
// never compared, and of coinciding shapes or sets the first always stays.
struct TDuplicateShapes {
    std::vector<int> shapes;       // document indices of duplicates outside mandala sets, ascending
    std::vector<int> mandalaSets;  // mandala identifiers of sets holding a duplicate, in order found
    // Each such shape once, each set once.
    int count() const { return int(shapes.size() + mandalaSets.size()); }
};

// Finds them without comparing every pair: a shape is compared only with
// kept shapes of its layer and kind that share its bucket (ends on the grid,
// outline, or the neighbourhood of its point), which gives the same answer
// as comparing it with every kept shape.
TDuplicateShapes findDuplicateShapes(const TShapeList& doc);

// Removes every shape of the mandala set, with its intersections; returns how many.
int deleteMandalaSet(TShapeList& doc, TIntersections& intersections, int mandalaID);

// The number of duplicates (each set once); unless countOnly, each duplicate
// leaves the document with its intersections and each noted set is deleted
// whole. The undo snapshot and the repaint that follow a deletion are the
// caller's.
int deleteDuplicateShapes(TShapeList& doc, TIntersections& intersections, bool countOnly);
