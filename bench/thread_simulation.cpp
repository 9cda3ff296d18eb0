// The stitch simulator's thread lines computed for 10,000 linked holes
// (stitch_seam.h): the identifier map and the chain walk of one paint,
// without painting (bench_stitch_simulation paints them).
#include "stitch_seam.h"

#include "stitching/thread_simulation.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_ThreadLines(benchmark::State& state) {
    const TShapeList doc = stitchseam::seam();
    TThreadSimulationSettings settings;
    settings.showStitchPattern = true;
    std::size_t lines = 0;
    for (auto _ : state) {
        const std::vector<TThreadSegment> segments = drawStitchSimulation(doc, settings);
        lines = segments.size();
        benchmark::DoNotOptimize(segments.data());
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_ThreadLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
