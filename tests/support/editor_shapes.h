// Puts a shape into the editor's drawing as a finished tool leaves it: a
// fresh identifier, the active layer and its intersections; no undo step.
#pragma once

#include "model/vek_path.h"
#include "tools/editor_core.h"

inline int addDrawnShape(TEditorCore& core, TVek_Path s, bool selected) {
    s.updateId(core.ids().newShapeID());
    s.setSelected(selected);
    const int i = core.document().add(std::move(s), core.layers().FActiveLayer);
    core.intersections().addIntersectionsOfIndex(core.document(), i);
    return i;
}
