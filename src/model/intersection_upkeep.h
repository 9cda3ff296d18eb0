#pragma once

#include "model/intersections.h"

#include <QString>

#include <cstdint>
#include <vector>

class TShapeList;
class TVek_Path;

// Keeping the document's intersection list current shape by shape. A command
// removes a shape's entries before it changes or deletes the shape and adds
// them again afterwards; only the recalculation rebuilds the whole list.

// Stitching holes, free outlines, text and dimension lines take no part.
bool takesPartInIntersections(const TVek_Path& shape);
// Both are circular (width and height within 0.01) ELLIPSE or ARC shapes.
bool isCircularPair(const TVek_Path& shape1, const TVek_Path& shape2);

// Adds the intersections of path with every other shape of shapes that takes
// part, lies on a visible layer and may meet it (an independent layer meets
// only its own). path is the shape at a place of shapes (key: keyAt(index))
// or a shape outside it (key 0, a preview); an entry the list already holds
// is not added twice. Only the shapes whose boxes lie near path's are tried,
// so the cost follows the neighbourhood, not the document's size.
void addIntersectionsOfPath(const TShapeList& shapes, TIntersections& intersections, const TKeyedShape& path);
// The same for the shape at index of shapes.
void addIntersectionsOfIndex(const TShapeList& shapes, TIntersections& intersections, int index);
// The same for a shape just added, whose key no entry names yet: each pair
// it meets is new, so the list is not searched for the pair.
void addIntersectionsOfNewIndex(const TShapeList& shapes, TIntersections& intersections, int index);
// The list addIntersectionsOfIndex gives when each shape, in document order,
// is added after the shapes before it (as a file is read), entry for entry
// and in the same order; built in one pass over the finished document.
void addIntersectionsInDocumentOrder(const TShapeList& shapes, TIntersections& intersections);
// What the user is told when a list reached its budget (overBudget).
QString intersectionsOverBudgetMessage();
// Removes every entry that refers to the shape with that runtime key.
void removeIntersectionsOfPath(TIntersections& intersections, std::uint64_t key);
// The entries that refer to the shape, in list order (copies).
std::vector<TIntersection> getIntersectionsOfPath(const TIntersections& intersections, std::uint64_t key);
void clearIntersections(TIntersections& intersections);
// Empties the list and rebuilds it from every pair of shapes with the
// polyline finder; distant circular pairs are skipped (centres farther apart
// than 1.1 × the width of each).
void recalcIntersections(const TShapeList& shapes, TIntersections& intersections);

// The intersection state the main window owns: the document's list, the
// pause while shapes or a Bézier handle are dragged, and the marker switch.
class TIntersectionUpkeep {
public:
    TIntersections& intersections() { return FIntersections; }
    const TIntersections& intersections() const { return FIntersections; }
    // Undo and redo put back the list of a snapshot.
    void setIntersections(const TIntersections& list) { FIntersections = list; }

    // While paused (a drag is under way) adding computes nothing; the
    // command that ends the drag adds the entries.
    void setPaused(bool paused) { FPaused = paused; }
    bool isPaused() const { return FPaused; }
    bool showIntersections() const { return FShow_intersections; }
    void setShowIntersections(bool show) { FShow_intersections = show; }

    // Into the document's list, or into a temporary one (a preview's).
    void addIntersectionsOfIndex(const TShapeList& shapes, int index);
    void addIntersectionsOfPath(const TShapeList& shapes, TIntersections& list, const TKeyedShape& path) const;
    void removeIntersectionsOfPath(std::uint64_t key);
    std::vector<TIntersection> getIntersectionsOfPath(std::uint64_t key) const;
    void clear() { FIntersections.clear(); }
    // The "Recalc Intersections" command without its cursor, repaint and
    // snapshot, which stay with the window: rebuilds and shows the markers.
    void recalc(const TShapeList& shapes);

private:
    TIntersections FIntersections;
    bool FPaused = false;
    bool FShow_intersections = false;
};
