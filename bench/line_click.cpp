// The click that completes a line in a 10,000-shape drawing: the line is
// made, its intersections with the shapes near it are added and the undo
// snapshot is taken (goal: under 16 ms, one frame). Beside it the two parts
// on their own (adding one shape's intersections, taking one snapshot),
// which are the floor of the click.
#include "bench_main.h"
#include "project_drawing.h"
#include "quiet_editor.h"

#include "model/intersection_upkeep.h"
#include "model/undo_history.h"
#include "tools/editor_core.h"
#include "tools/line_tool.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kShapes = 10000;

struct Editor {
    QuietWindow window;
    TEditorCore core{window};
    TDrawingOptions options;
    TDrawingContext context{core, options};
};

Editor& editor() {
    static Editor* e = [] {
        auto* ed = new Editor;
        TRandomGenerator rnd(4242);
        auto change = ed->core.change();
        TShapeList& doc = change.wholeList();
        for (int i = 0; i < kShapes; ++i)
            doc.add(benchdrawing::randomShape(rnd, i + 1), 0);
        change.ids().setLastID(kShapes);
        addIntersectionsInDocumentOrder(doc, change.intersections().intersections());
        change.commit();
        ed->core.startHistory();
        return ed;
    }();
    return *e;
}

// A 30 mm line across the middle of the sheet, then taken back out as a
// step of its own, so that each click follows a committed step as a user's
// does: the click pays for parting its writes from the newest step.
void BM_LineClickCompletes(benchmark::State& state) {
    Editor& e = editor();
    const TShapeList& doc = e.core.document();
    for (auto _ : state) {
        addLineByClick(e.context, {480, 500}, false, 0, false, false, false, false);
        const TShapeId id = addLineByClick(e.context, {510, 505}, false, 0, false, true, true, true);
        state.PauseTiming();
        {
            auto change = e.core.change();
            change.remove(doc.indexOfID(id));
            change.commit();
        }
        state.ResumeTiming();
    }
    state.counters["shapes"] = doc.count();
}
BENCHMARK(BM_LineClickCompletes)->Unit(benchmark::kMillisecond);

// On copies of the editor's drawing and intersections (the copies share the shapes).
void BM_IntersectionsOfOneLine(benchmark::State& state) {
    Editor& e = editor();
    TShapeList doc = e.core.document();
    TIntersectionUpkeep upkeep = e.core.intersections();
    TVek_Path line(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, kShapes + 100000);
    line.drawLinePath({480, 500}, {510, 505});
    const int index = doc.add(line, 0);
    for (auto _ : state) {
        upkeep.addIntersectionsOfIndex(doc, index);
        state.PauseTiming();
        upkeep.removeIntersectionsOfPath(doc.keyAt(index));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IntersectionsOfOneLine)->Unit(benchmark::kMillisecond);

// Into a history of its own: the core's history is written only by its changes.
void BM_UndoSnapshot(benchmark::State& state) {
    Editor& e = editor();
    TUndoHistory history;
    TShapeList doc = e.core.document();
    for (auto _ : state)
        history.takeUndoSnapshot(doc, e.core.intersections().intersections());
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { editor(); });
}
