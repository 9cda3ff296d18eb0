// Make Pattern of the largest box the dialog accepts with 5 mm pins (a
// 10,000 mm cube: about 96,000 lines), through the editing core: the three
// changes with their splits, intersections and undo snapshots (goal: under
// 5 s, under the busy cursor), beside adding that many lines with their
// intersections in one change.
#include "bench_main.h"
#include "quiet_editor.h"

#include "generators/box_joint.h"
#include "model/vek_path.h"
#include "tools/box_joint_command.h"
#include "tools/editor_core.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

TBoxJointParams worstBox() {
    TBoxJointParams p;
    p.BoxWidth = p.BoxHeight = p.BoxDepth = kBoxSizeRange.max;
    p.PinWidth = 5;
    p.Kerf = 0.1f;
    return p;
}

// Times work on an empty drawing, made and dropped outside the timing.
template <typename Work>
void timeOnEmptyDrawing(benchmark::State& state, Work work) {
    int shapes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<QuietWindow>();
        auto core = std::make_unique<TEditorCore>(*window);
        state.ResumeTiming();
        {
            const ProfiledSpan span;
            work(*core);
        }
        shapes = core->document().count();
        state.PauseTiming();
        core.reset();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(shapes);
}

void BM_BoxMakePatternWorst(benchmark::State& state) {
    const TBoxJointParams params = worstBox();
    timeOnEmptyDrawing(state, [&](TEditorCore& core) { actBoxJointExecute(core, params); });
}
BENCHMARK(BM_BoxMakePatternWorst)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same lines added in one change, each with its intersections.
void BM_LinesWithIntersectionsAtThatCount(benchmark::State& state) {
    const TBoxPaths paths = buildBoxPaths(readBoxValues(worstBox()));
    timeOnEmptyDrawing(state, [&](TEditorCore& core) {
        auto change = core.change();
        TPointF from;
        for (const TPathPoint& p : paths.CutPath.points()) {
            if (p.kind == TPathPointKind::LineTo) {
                TVek_Path line(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
                line.drawLinePath(from, p.point);
                const int i = change.add(std::move(line));
                change.intersections().addIntersectionsOfIndex(change.document(), i);
            }
            from = p.point;
        }
        change.commit();
    });
}
BENCHMARK(BM_LinesWithIntersectionsAtThatCount)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
