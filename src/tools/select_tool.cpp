/*
 * Answers a click that hit no shape; Ctrl, bit 4 of the shift mask, keeps selection and markers.
 */
#include "tools/select_tool.h"

#include "tools/editor_core.h"
#include "tools/selection_commands.h"

void TSelectTool::pickedNothing(TEditorCore& core, std::uint32_t shift) {
    constexpr std::uint32_t kCtrl = 4;
    if (shift & kCtrl)
        return;
    core.selectionCommands().deselectAllShapes();
    core.setShowIntersections(false);
    core.requestRefresh();
}
