// Puts a shape into the editor's drawing as a finished tool leaves it: a
// fresh identifier, the active layer and its intersections; no undo step.
#pragma once

#include "model/vek_path.h"
#include "tools/editor_core.h"

inline int addDrawnShape(TEditorCore& core, TVek_Path s, bool selected) {
    s.updateId(core.ids().newShapeID());
    const int i = core.document().add(std::move(s), core.layers().FActiveLayer);
    core.selection().set(core.document().keyAt(i), selected);
    core.intersections().addIntersectionsOfIndex(core.document(), i);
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

// A shape a tool made, as TEditorCore::addShape adds it, selected or not
// before the change is committed (so its history step holds the selection).
inline int addCommittedShape(TEditorCore& core, TVek_Path shape, bool selected) {
    TChange change = core.change();
    const int i = change.add(std::move(shape));
    core.selection().set(change.document().keyAt(i), selected);
    change.commit(std::vector<int>{change.document().at(i).ID()});
    return i;
}
