// One move of a shape drag: 100 selected shapes in a 10,000-shape drawing
// follow the pointer, each of their ends searching for a snap target (two
// searches per shape; goal: under 16 ms, one frame), beside the same move
// with Shift, which locks the axis and snaps nothing.
#include "bench_main.h"
#include "pattern_mix_shape.h"
#include "quiet_editor.h"

#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/shape_drag.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kShapes = 10000;
constexpr int kSelected = 100;

// The canvas at its start scale: 10 pixels per millimetre.
class ZoomedWindow : public QuietWindow {
public:
    TPointerView pointerView() const override {
        TPointerView view;
        view.FScale = {10, 10};
        return view;
    }
};

struct Drawing {
    ZoomedWindow window;
    TEditorCore core{window};

    Drawing() {
        // The selection is one row in the middle of the drawing.
        fillWithPatternMix(core, kShapes, 5000, kSelected);
        // As the drag start leaves them: the dragged shapes meet nothing.
        auto change = core.change();
        for (int i = 5000; i < 5000 + kSelected; ++i)
            change.intersections().removeIntersectionsOfPath(core.document().keyAt(i));
        change.commitWithoutStep();
        TPointerToolState& p = core.pointer();
        p.FSelectionCount = kSelected;
        p.FIsShapeDragging = true;
        p.FFirstMousePos = p.FLastMousePos = {3000, 3500};
    }
};

Drawing& drawing() {
    static Drawing d;
    return d;
}

void dragSteps(benchmark::State& state, TShiftState shift) {
    Drawing& d = drawing();
    TPointerToolState& p = d.core.pointer();
    float direction = 1;
    for (auto _ : state) {
        // Back and forth by 1.3 pixels: the drawing stays where it was.
        const TPointF to = p.FLastMousePos + TPointF(1.3f * direction, 0.0f);
        moveSelectedShapes(d.core, to, shift);
        p.FLastMousePos = to;
        direction = -direction;
    }
    state.counters["shapes"] = kShapes;
    state.counters["selected"] = kSelected;
}

void BM_DragStepWithSnapping(benchmark::State& state) { dragSteps(state, 0); }
void BM_DragStepWithoutSnapping(benchmark::State& state) { dragSteps(state, 1); }

BENCHMARK(BM_DragStepWithSnapping)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepWithoutSnapping)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { drawing(); });
}
