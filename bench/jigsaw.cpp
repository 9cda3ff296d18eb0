// The largest puzzles the dialog accepts: 50 × 50 pieces of 30 mm built as
// shapes alone; added to an empty drawing by its command (its shapes, their
// intersections and the undo snapshot), grouped and flattened, 50 × 50
// pieces of 30 mm and of 100 mm (5 m across) and 5 × 5 of the longest,
// 1000 mm (goal: under 1 s each). Beside them, an undo snapshot of a drawing of the same
// number of shapes, and the cap and watch band commands (goal: under 16 ms
// each).
#include "generators/jigsaw.h"

#include "bench_main.h"
#include "quiet_editor.h"
#include "support/fake_editor_window.h"

#include "tools/cap_pattern_command.h"
#include "tools/editor_core.h"
#include "tools/jigsaw_command.h"
#include "tools/watch_band_command.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// An empty drawing with its first history step, as after New Project.
struct Editor {
    QuietPrompts prompts{Prompts::Answer::Ok};
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    Editor() { core.startHistory(); }
};

// The most pieces, of the given length: longer pieces flatten into more points.
TJigsawSettings largest(bool flattened, float pieceLength = 30.0f, int pieces = kJigsawMaxPieces) {
    TJigsawSettings settings;
    settings.PieceLength = pieceLength;
    settings.NumPiecesX = settings.NumPiecesY = pieces;
    settings.FlattenPath = flattened;
    return settings;
}

void BM_JigsawShapes(benchmark::State& state) {
    const TJigsawSettings settings = largest(state.range(0) != 0);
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
BENCHMARK(BM_JigsawShapes)->Arg(0)->Arg(1)->ArgName("flattened")->Unit(benchmark::kMillisecond);

void BM_JigsawCommand(benchmark::State& state) {
    const TJigsawSettings settings = largest(state.range(0) != 0, float(state.range(1)), int(state.range(2)));
    int shapes = 0, intersections = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>();
        state.ResumeTiming();
        const bool added = addJigsawPuzzle(editor->core, settings);
        state.PauseTiming();
        if (!added) {
            state.SkipWithError("refused: beyond the dialog's limits");
            break;
        }
        shapes = editor->core.document().count();
        intersections = editor->core.intersections().intersections().count();
        editor.reset();
        state.ResumeTiming();
    }
    state.counters["shapes"] = shapes;
    state.counters["intersections"] = intersections;
}
BENCHMARK(BM_JigsawCommand)
    ->ArgsProduct({{0, 1}, {30, long(kJigsawMaxPuzzleSize) / kJigsawMaxPieces}, {kJigsawMaxPieces}})
    ->ArgsProduct({{0, 1}, {long(kJigsawMaxPieceLength)}, {long(kJigsawMaxPuzzleSize / kJigsawMaxPieceLength)}})
    ->ArgNames({"flattened", "length", "pieces"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The snapshot alone, of a drawing as large as the grouped puzzle.
void BM_SnapshotOfAPuzzleSizedDrawing(benchmark::State& state) {
    Editor editor;
    addJigsawPuzzle(editor.core, largest(false));
    TShapeList doc = editor.core.document();
    const TIntersections intersections = editor.core.intersections().intersections();
    TUndoHistory history;
    for (auto _ : state) {
        history.takeUndoSnapshot(doc, intersections);
        state.PauseTiming();
        history.clearUndoStacks();
        state.ResumeTiming();
    }
    state.counters["shapes"] = doc.count();
}
BENCHMARK(BM_SnapshotOfAPuzzleSizedDrawing)->Unit(benchmark::kMillisecond);

void BM_CapPatternCommand(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>();
        state.ResumeTiming();
        addCapPattern(editor->core);
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CapPatternCommand)->Unit(benchmark::kMillisecond);

void BM_WatchBandCommand(benchmark::State& state) {
    const TWatchBandInputs inputs;
    const TWatchBandCalc calc = calcWatchBand(inputs);
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>();
        state.ResumeTiming();
        if (watchBandDrawingIsEmpty(editor->core))
            addWatchBand(editor->core, inputs, calc);
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WatchBandCommand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
