#include "tools/style_steps.h"

#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/mandala_commands.h"
#include "tools/editor_window.h"
#include "tools/selection_commands.h"

#include <algorithm>

namespace {

void takeSnapshot(TEditorCore& core) {
    core.history().takeUndoSnapshot(core.document(), core.intersections().intersections(), core.window().now());
}

}  // namespace

bool changeSelectionOpacity(TEditorCore& core, bool up) {
    TShapeList& doc = core.document();
    bool changed = false;
    for (int i : getSelectedPaths(doc, core.selection(), true, true, core.pointer().FSelectionCount)) {
        if (doc.at(i).ShapeType() != shape_kind::Other)
            continue;
        const float opacity = doc.at(i).Opacity();
        float next = opacity;
        if (up && opacity < 1.0f)
            next = std::min(opacity + 0.1f, 1.0f);
        else if (!up && opacity > 0.2f)
            next = std::max(opacity - 0.1f, 0.2f);
        if (next == opacity)
            continue;
        doc.edit(i).setOpacity(next);
        changed = true;
        if (doc.at(i).MandalaID() > 0)
            core.mandalaCommands().updateMandalaCopies(doc.keyAt(i), false);
    }
    if (changed) {
        takeSnapshot(core);
        core.window().refresh();
    }
    return changed;
}

void changeSelectionThickness(TEditorCore& core, float delta) {
    TShapeList& doc = core.document();
    const float step = delta > 0.0f ? 0.5f : -0.5f;
    for (int i : getSelectedPaths(doc, core.selection(), true, true, core.pointer().FSelectionCount)) {
        const float thickness = doc.at(i).Thickness();
        if (!((step > 0.0f && thickness < 20.0f) || (step < 0.0f && thickness > 1.0f)))
            continue;
        doc.edit(i).setThickness(thickness + step);
        if (doc.at(i).MandalaID() > 0)
            core.mandalaCommands().updateMandalaCopies(doc.keyAt(i), false);
    }
    takeSnapshot(core);
    core.window().refresh();
}
