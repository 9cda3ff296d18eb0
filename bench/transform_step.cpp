// One wheel rotation step of 1,000 selected shapes in a 10,000-shape
// drawing, with the intersections of the turned shapes taken out and
// computed again (goal: under 50 ms), beside the same step while the
// intersection upkeep is paused.
#include "bench_main.h"
#include "pattern_mix_shape.h"
#include "quiet_editor.h"

#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/transform_commands.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kShapes = 10000;
constexpr int kSelected = 1000;

struct Drawing {
    QuietWindow window;
    TEditorCore core{window};

    Drawing() {
        // The selection is a block of ten rows in the middle of the drawing.
        fillWithPatternMix(core, kShapes, 4000, kSelected);
    }
};

Drawing& drawing() {
    static Drawing d;
    return d;
}

void wheelSteps(benchmark::State& state, bool paused) {
    Drawing& d = drawing();
    d.core.setIntersectionsPaused(paused);
    int direction = 1;
    for (auto _ : state) {
        wheelRotateStep(d.core, direction);
        direction = -direction;  // back and forth: the drawing stays as it was
    }
    d.core.setIntersectionsPaused(false);
    state.counters["shapes"] = kShapes;
    state.counters["selected"] = kSelected;
    state.counters["intersections"] = d.core.intersections().intersections().count();
}

void BM_WheelRotationStep(benchmark::State& state) { wheelSteps(state, false); }
void BM_WheelRotationStepWithoutIntersections(benchmark::State& state) { wheelSteps(state, true); }

BENCHMARK(BM_WheelRotationStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelRotationStepWithoutIntersections)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { drawing(); });
}
