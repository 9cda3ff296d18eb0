#include "tools/construction_tools.h"

#include "tools/editor_core.h"
#include "tools/editor_window.h"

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
    const bool used = callHook(core.hooks().constructions.addCenterLinesByClick, click.point, click.shift);
    callHook(core.hooks().selection.updateSelectionActions);
    core.window().refresh();
    return used;
}

bool TDimensionTool::click(TEditorCore& core, const TToolClick& click) {
    // Only the left-button flag may be set.
    if ((click.shift & ~8u) != 0)
        return false;
    const bool used = callHook(core.hooks().constructions.addDimensionByClick, click.point, click.shift);
    callHook(core.hooks().selection.updateSelectionActions);
    core.window().refresh();
    return used;
}

bool TTrimmingTool::click(TEditorCore& core, const TToolClick& click) {
    bool used = false;
    {
        TBusyCursor busy(core.window());
        used = core.pointer().FIsNotchMode ? callHook(core.hooks().constructions.notchToolStep, click.point)
                                           : callHook(core.hooks().constructions.trimShapeAtPoint, click.point);
    }
    core.window().refresh();
    return used;
}

std::optional<bool> TDistanceMarkTool::releaseStep(TEditorCore& core, const TToolClick& click) {
    return callHook(core.hooks().constructions.placeDistanceMark, click.point);
}
