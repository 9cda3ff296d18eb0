// One rebuild of the box generator's preview for a 1000 mm cube with 2 mm
// pins: the values read, checked and turned into the three path data (the
// preview's painting comes on top of this).
#include "generators/box_joint.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

namespace {

TBoxJointParams cube() {
    TBoxJointParams p;
    p.BoxWidth = p.BoxHeight = p.BoxDepth = 1000;
    p.PinWidth = 2;
    p.Kerf = 0.1f;
    return p;
}

void BM_BoxRebuild(benchmark::State& state) {
    const TBoxJointParams params = cube();
    qsizetype lines = 0;
    for (auto _ : state) {
        const TBoxValues v = readBoxValues(params);
        const TBoxProblem problem = checkBox(v);
        TBoxPaths paths = buildBoxPaths(v);
        benchmark::DoNotOptimize(problem);
        benchmark::DoNotOptimize(paths.CutPath.points().constData());
        lines = boxLineCount(v);
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_BoxRebuild)->Unit(benchmark::kMillisecond);

// The cut outline as the path text the command hands on.
void BM_BoxPathText(benchmark::State& state) {
    const TBoxPaths paths = buildBoxPaths(readBoxValues(cube()));
    for (auto _ : state) {
        const QString text = paths.CutPath.toText();
        benchmark::DoNotOptimize(text.constData());
    }
}
BENCHMARK(BM_BoxPathText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
