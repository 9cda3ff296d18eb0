// The largest puzzle the dialog accepts, 50 × 50 pieces of 30 mm, built as
// shapes (grouped, and flattened), before they join a document.
#include "generators/jigsaw.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

namespace {

void BM_JigsawPuzzle(benchmark::State& state) {
    TJigsawSettings settings;
    settings.NumPiecesX = settings.NumPiecesY = kJigsawMaxPieces;
    settings.FlattenPath = state.range(0) != 0;
    const TShapeStyle style{0, 0xFF000000, 0.5f, TStrokeDash::Solid};
    std::size_t shapes = 0;
    for (auto _ : state) {
        TShapeIdCounter ids;
        TRandomGenerator random;
        const auto lines = makeJigsawPuzzle(settings, style, ids, random);
        shapes = 0;
        for (const auto& line : lines)
            shapes += line.size();
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["shapes"] = double(shapes);
}
BENCHMARK(BM_JigsawPuzzle)->Arg(0)->Arg(1)->ArgName("flattened")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
