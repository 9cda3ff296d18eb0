#pragma once

#include <QDateTime>

#include <functional>
#include <unordered_set>
#include <vector>

class TShapeList;
class TIntersections;
class TVek_Path;

// One counter issues the identifiers of shapes, groups and mandala sets, so
// an identifier never names two different things in one document.
class TShapeIdCounter {
public:
    // The next identifier: last plus one. Never handed out twice in a run.
    int newShapeID() { return ++FLastID; }
    int lastID() const { return FLastID; }
    void setLastID(int id) { FLastID = id; }
    // After a read: the largest shape, group and mandala-set identifier of the
    // document (0 when it has none). Mandala sets count too: a set read from a
    // file must not share its identifier with a set made later.
    void updateLastID(const TShapeList& doc);

private:
    int FLastID = 0;
};

// The first shape of the list, in list order, with that identifier, or
// nullptr. (The document has its own, TShapeList::findPathByID.)
const TVek_Path* findPathByID(const std::vector<TVek_Path>& list, int id);

// Identifier bookkeeping of a read, fed every shape in file order before the
// shape is judged: a negative identifier, or one a shape read earlier had,
// needs a new one.
class TReadIdentifiers {
public:
    bool needsNewID(int id);

private:
    std::unordered_set<int> FSeen;
};

// updateLastID, then a new identifier for each listed document index, in order.
void renumberShapes(TShapeList& doc, const std::vector<int>& indices, TShapeIdCounter& ids);
// The bookkeeping over the whole document (the first shape with an
// identifier keeps it, later ones and negative ones get new ones);
// returns how many were renumbered.
int renumberNegativeAndRepeatedIDs(TShapeList& doc, TShapeIdCounter& ids);

// Sets the changed flag; setting it also makes now the time of the last change.
void setProjectChanged(TShapeList& doc, bool flag, const QDateTime& now = QDateTime::currentDateTime());

// Line rounding: end points to 0.0001 mm (half away from zero), the centre
// to the rounded midpoint, the outline rebuilt. Other kinds are left alone.
// Whether rounding would change the line at all.
bool lineNeedsRounding(const TVek_Path& path);
// Returns whether the shape changed.
bool roundLineCoordinates(TVek_Path& path);
// The document's shape: edited (and so cloned away from any snapshot that
// shares it) only when rounding changes it.
bool roundLineCoordinates(TShapeList& doc, int index);
void roundAllLineCoordinates(TShapeList& doc);

// What replaced the document's shapes wholesale. The running state (selection
// anchors, dragged or edited shapes, clicked points, stitching in progress)
// holds identifiers and indices that may no longer name the same shapes; its
// handler drops them.
enum class TDocumentChange { Reset, Undo, Redo };
using TDocumentReplacedHook = std::function<void(TDocumentChange)>;

// The document reset: no shapes, memo, one default layer and print page,
// changed flag and times cleared, no intersections; then the hook (which
// empties Clicked_Points and ends the next-hole selection mode). The undo
// history, groups, tracing images, file name, counter and active layer are
// the caller's.
void clearDocument(TShapeList& doc, TIntersections& intersections, const TDocumentReplacedHook& replaced);
