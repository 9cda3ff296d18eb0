#include "tools/construction_tools.h"

#include "tools/dimension_tool.h"
#include "tools/distance_marks.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/notch_tool.h"
#include "tools/selection_commands.h"

namespace {

class TBusyCursor {
public:
    explicit TBusyCursor(TEditorWindow& window) : FWindow(window) { FWindow.setBusyCursor(true); }
    ~TBusyCursor() { FWindow.setBusyCursor(false); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TEditorWindow& FWindow;
};

}  // namespace

bool TCenterLineTool::click(TEditorCore& core, const TToolClick& click) {
    const bool used = addCenterLinesByClick(core, core.window().markingOptions(), click.point, click.shift, false);
    core.selectionCommands().updateSelectionActions();
    core.window().refresh();
    return used;
}

bool TDimensionTool::click(TEditorCore& core, const TToolClick& click) {
    // Only the left-button flag may be set.
    if ((click.shift & ~8u) != 0)
        return false;
    core.window().showOptionsOf(TToolKind::DimensionLine);
    const bool used = addDimensionByClick(core, core.window().dimensionOptions(), click.point, click.shift);
    core.selectionCommands().updateSelectionActions();
    core.window().refresh();
    return used;
}

bool TTrimmingTool::click(TEditorCore& core, const TToolClick& click) {
    bool used = false;
    {
        TBusyCursor busy(core.window());
        // Only the notch mode acts on a click; the plain trim has no step yet.
        used = core.pointer().FIsNotchMode && notchToolStep(core, core.window().notchOptions(), nullptr, click.point);
    }
    core.window().refresh();
    return used;
}

std::optional<bool> TDistanceMarkTool::releaseStep(TEditorCore& core, const TToolClick& click) {
    return placeDistanceMark(core, core.window().markingOptions(), click.point, false, nullptr) != kNoShape;
}
