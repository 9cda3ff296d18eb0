/*
 * Builds a rectangle from four line shapes sharing one group inside a single change, then starts a
 * drag on them without a button press. The keys for that drag are looked up by identifier after
 * the commit.
 */
#include "tools/stamp_frame.h"

#include "model/vek_path.h"
#include "tools/drawing_steps.h"
#include "tools/editor_core.h"
#include "tools/selection_commands.h"
#include "tools/shape_drag.h"

#include <vector>

int addStampFrameLine(TChange& change, TPointF origin, TPointF a, TPointF b, int group) {
    TEditorCore& core = change.core();
    TVek_Path side = drawing_steps::newShapeInCurrentStyle(core);
    side.updateId(change.ids().newShapeID());
    side.drawLinePath(origin + a, origin + b);
    side.setGroupID(group);
    const int id = side.ID();
    const int index = change.add(std::move(side));
    core.selection().select(change.document().keyAt(index));
    return id;
}

void actLetterStampSimulatorExecute(TEditorCore& core, TPointF size) {
    core.selectionCommands().deselectAllShapes();
    const TPointF origin = core.view().screenToReal(core.pointer().FLastMousePos);
    const float w = size.x, h = size.y;
    std::vector<int> ids;
    TChange change = core.change();
    const int group = change.ids().newShapeID();
    const TPointF corners[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    // Side i runs from corner i to the next one, and the remainder closes the outline: side 3 goes
    // from (0, h) back to corner 0 at (0, 0).
    for (int i = 0; i < 4; ++i)
        ids.push_back(addStampFrameLine(change, origin, corners[i], corners[(i + 1) % 4], group));
    change.commit(ids);
    std::vector<std::uint64_t> keys;
    for (int id : ids)
        keys.push_back(core.document().keyAt(core.document().indexOfID(id)));
    startShapeDragWithoutPress(core, keys);
}
