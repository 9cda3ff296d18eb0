// Selecting in a 10,000-shape drawing the way a user does: Ctrl+A (the
// command its key runs) and a rubber band dragged over half of the drawing
// (hover, press, moves, release into the editing core), each with the
// labels, action states and selection boundary that follow (goal: under
// 5 ms each), beside writing the same keys into the selection alone. Every
// iteration starts from a drawing whose shapes a history step still shares,
// as after any command: selecting must not copy them.
#include "bench_main.h"
#include "quiet_editor.h"

#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/selection_commands.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

constexpr int kShapes = 10000;

// Lines, arcs, circles and Béziers on a 7 mm grid, 100 to a row.
TVek_Path makeShape(int i) {
    TVek_Path s(i % 36, 0xFF000000, 1.0f, TStrokeDash::Solid, i + 1);
    const float x = float(i % 100) * 7.0f;
    const float y = float(i / 100) * 7.0f;
    switch (i % 4) {
    case 0:
        s.drawLinePath({x, y}, {x + 5.5f, y + 3.25f});
        break;
    case 1:
        s.drawArcPath({x, y}, {3, 3}, {x + 3, y}, {x, y + 3}, 90);
        break;
    case 2:
        s.drawEllipsePath({x, y}, 5, 5);
        break;
    default:
        s.drawBezierPath({x, y}, {x + 2, y - 2}, {x + 4, y + 2}, {x + 6, y});
        break;
    }
    return s;
}

// The core's pointer events; a press carries the left button's bit.
TPointerEvent at(TPointF p, TPointerButton button = TPointerButton::None) {
    return {p, p, button, button == TPointerButton::Left ? 8u : 0u};
}

struct Drawing {
    QuietWindow window;
    TEditorCore core{window};

    // The view is the identity: canvas pixels are model millimetres.
    Drawing() {
        auto change = core.change();
        for (int i = 0; i < kShapes; ++i)
            change.add(makeShape(i));
        for (int i = 0; i < kShapes; ++i)
            change.intersections().addIntersectionsOfIndex(change.document(), i);
        change.commit();
        core.startHistory();
    }

    // Nothing selected; the shapes stay shared with the history's newest step.
    void reset() {
        core.selection().clear();
        core.pointer().FSelectionCount = 0;
    }

    // A band from an empty spot above and left of the drawing over its upper half.
    void band() {
        const TPointF from(-5, -5), to(705, 347);
        core.pboxMouseMove(at(from));
        core.pboxMouseDown(at(from, TPointerButton::Left));
        core.pboxMouseMove(at(from + (to - from) * 0.02f));
        core.pboxMouseMove(at(to));
        core.pboxMouseUp(at(to, TPointerButton::Left));
    }
};

Drawing& drawing() {
    static Drawing d;
    return d;
}

void BM_SelectAll(benchmark::State& state) {
    Drawing& d = drawing();
    for (auto _ : state) {
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
        d.core.selectionCommands().actSelectAllExecute();
    }
    state.counters["selected"] = d.core.pointer().FSelectionCount;
}

void BM_SelectAllFlagsOnly(benchmark::State& state) {
    Drawing& d = drawing();
    for (auto _ : state) {
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
        const TShapeList& doc = d.core.document();
        TSelection& selection = d.core.selection();
        for (int i = 0; i < doc.count(); ++i)
            selection.select(doc.keyAt(i));
    }
}

void BM_RubberBand(benchmark::State& state) {
    Drawing& d = drawing();
    for (auto _ : state) {
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
        d.band();
    }
    state.counters["selected"] = d.core.pointer().FSelectionCount;
}

void BM_RubberBandFlagsOnly(benchmark::State& state) {
    Drawing& d = drawing();
    for (auto _ : state) {
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
        const TShapeList& doc = d.core.document();
        TSelection& selection = d.core.selection();
        for (int i = 0; i < doc.count(); ++i)
            if (doc.at(i).inRange({-5, -5}, {705, 347}, false))
                selection.select(doc.keyAt(i));
    }
}

}  // namespace

BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllFlagsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RubberBand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RubberBandFlagsOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { drawing(); });
}
