#pragma once

#include <vector>

class TShapeList;
class TIntersections;

// Shapes that lie exactly on an equal shape of the same layer
// (TVek_Path::isIdentical): of every such pair the later one in document
// order is the duplicate. A duplicate in a mandala set stands for its whole
// set.
struct TDuplicateShapes {
    std::vector<int> shapes;       // document indices of duplicates outside mandala sets, ascending
    std::vector<int> mandalaSets;  // mandala identifiers of sets holding a duplicate, in order found
    // Each such shape once, each set once.
    int count() const { return int(shapes.size() + mandalaSets.size()); }
};

// Finds them without comparing every pair: shapes are compared only with
// shapes of their layer and kind whose anchor coordinate lies within the
// tolerance of the equality test, which gives the same answer as the walk
// over all pairs.
TDuplicateShapes findDuplicateShapes(const TShapeList& doc);

// Removes every shape of the mandala set, with its intersections; returns how many.
int deleteMandalaSet(TShapeList& doc, TIntersections& intersections, int mandalaID);

// The number of duplicates (each set once); unless countOnly, each duplicate
// leaves the document with its intersections and each noted set is deleted
// whole. The undo snapshot and the repaint that follow a deletion are the
// caller's.
int deleteDuplicateShapes(TShapeList& doc, TIntersections& intersections, bool countOnly);
