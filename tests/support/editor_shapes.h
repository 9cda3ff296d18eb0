// The editor's drawing as tests set it up and read it. Every write goes
// through a change of its own, so it is one history step unless the test
// has a change open (then it joins that one); a test that counts steps or
// checks the changed mark starts the history after its set-up.
#pragma once

#include "model/vek_path.h"
#include "tools/editor_core.h"

#include <vector>

// Puts a shape into the drawing as a finished tool leaves it: a fresh
// identifier, the active layer and its intersections.
inline int addDrawnShape(TEditorCore& core, TVek_Path s, bool selected) {
    TChange change = core.change();
    s.updateId(change.ids().newShapeID());
    const int i = change.add(std::move(s));
    core.selection().set(change.document().keyAt(i), selected);
    change.commit(std::vector<int>{change.document().at(i).ID()});
    return i;
}

// Whether the shape at a document index is selected.
inline bool isSelectedAt(const TEditorCore& core, int index) {
    return core.selection().contains(core.document().keyAt(index));
}

inline void setSelectedAt(TEditorCore& core, int index, bool selected) {
    core.selection().set(core.document().keyAt(index), selected);
}

// Whether a shape of the drawing, read through a reference into it, is selected.
inline bool isSelected(const TEditorCore& core, const TVek_Path& shape) {
    const TShapeList& doc = core.document();
    for (int i = 0; i < doc.count(); ++i)
        if (&doc.at(i) == &shape)
            return core.selection().contains(doc.keyAt(i));
    return false;
}

// A shape a tool made, as a tool's change adds it (a new identifier unless
// it has one, the active layer, its intersections, one history step),
// selected or not before the change is committed (so its history step holds
// the selection).
inline int addCommittedShape(TEditorCore& core, TVek_Path shape, bool selected = false) {
    TChange change = core.change();
    const int i = change.add(std::move(shape));
    core.selection().set(change.document().keyAt(i), selected);
    change.commit(std::vector<int>{change.document().at(i).ID()});
    return i;
}

// Shapes a test starts from: added in one change as addCommittedShape adds
// them, then that drawing is the only history step and counts as unchanged.
inline void seedShapes(TEditorCore& core, std::vector<TVek_Path> shapes, bool selected = false) {
    TChange change = core.change();
    std::vector<int> ids;
    for (TVek_Path& shape : shapes) {
        const int i = change.add(std::move(shape));
        core.selection().set(change.document().keyAt(i), selected);
        ids.push_back(change.document().at(i).ID());
    }
    change.commit(ids);
    core.startHistory();
}

// Writes one shape of the drawing (a field a tool keeps on it, a point
// moved by hand) in a change.
template <typename Write>
void editShape(TEditorCore& core, int index, Write&& write) {
    TChange change = core.change();
    write(change.edit(index));
    change.commit();
}

// Takes one shape out of the drawing, with its intersections, in a change.
inline void removeShape(TEditorCore& core, int index) {
    TChange change = core.change();
    change.remove(index);
    change.commit();
}

// Empties the drawing in one change; its intersections, layers, pages and
// memo stay.
inline void clearShapes(TEditorCore& core) {
    TChange change = core.change();
    change.wholeList().clearShapes();
    change.commit();
}

// Empties the drawing and its intersections in one change; its layers,
// pages and memo stay.
inline void clearDrawing(TEditorCore& core) {
    TChange change = core.change();
    change.wholeList().clearShapes();
    change.intersections().clear();
    change.commit();
}

// Takes every shape from the index on out of the drawing, with their
// intersections, in one change.
inline void removeShapesFrom(TEditorCore& core, int first) {
    TChange change = core.change();
    while (change.document().count() > first)
        change.remove(first);
    change.commit();
}

// The intersections of the drawing, as the core keeps them.
inline const TIntersections& intersectionsOf(const TEditorCore& core) {
    return core.documentState().FIntersections.intersections();
}
