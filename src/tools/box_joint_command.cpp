/*
 * Turns box joint values into as many as three outlines and adds them to the document, one change
 * each. The values are checked before anything is built, and the place is fixed once from the
 * drawing's bounds. Splitting works on the current selection, so each pass has to leave just its
 * own outline selected before it splits.
 */
#include "tools/box_joint_command.h"

#include "core/errors.h"
#include "generators/box_joint.h"
#include "model/groups.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/path_convert.h"
#include "tools/selection_commands.h"
#include "tools/style_steps.h"

#include <utility>
#include <vector>

void actBoxJointExecute(TEditorCore& core, const TBoxJointParams& params) {
    const TBoxValues values = readBoxValues(params);
    const TBoxProblem problem = checkBox(values);
    if (!problem.ok())
        throw UserError(boxProblemText(problem));
    const TBusyCursor busy(core.window());
    TBoxPaths paths = buildBoxPaths(values);

    // Right of everything drawn so far, level with its top.
    const TShapeList& doc = core.document();
    // Measured before the loop, so all outlines share one offset and keep their places relative to
    // each other.
    const TRectF drawing = getBoundaryOfAllPaths(doc);
    const float dx = drawing.right + 5.0f;
    const float dy = drawing.top;

    core.selectionCommands().deselectAllShapes();
    std::vector<std::uint64_t> pieces;
    const std::pair<int, TPathData*> outlines[] = {
        {0, &paths.CutPath}, {1, &paths.ScorePath}, {2, &paths.EngravePath}};
    for (const auto& [entry, path] : outlines) {
        if (path->isEmpty())
            continue;
        TChange change = core.change();
        choosePaletteEntry(change, entry);
        // Only this outline is selected when it is split.
        core.selectionCommands().deselectAllShapes();
        // Read after the palette entry is chosen, so the outline wears that entry's style.
        const TShapeStyle style = core.currentStyle();
        TVek_Path outline(entry, style.color, style.thickness, style.dash, change.ids().newShapeID());
        outline.setShapeType(shape_kind::Other);
        path->translate(dx, dy);
        outline.setData(*path);
        const int index = change.add(std::move(outline), core.layers().FActiveLayer);
        core.selection().select(change.document().keyAt(index));
        separateSelectedTemplates(core);
        const TShapeList& now = change.document();
        // What is still selected after the split is noted by key, because the next pass deselects
        // everything before it adds its outline.
        for (int i = 0; i < now.count(); ++i)
            if (core.selection().contains(now.keyAt(i)))
                pieces.push_back(now.keyAt(i));
        change.commit();
    }
    for (std::uint64_t key : pieces)
        core.selection().select(key);
    core.selectionCommands().updateSelectionActions();
    core.notify(TWindowEvent::FitView);
    core.requestRefresh();
}
