// Selecting in a 10,000-shape drawing through the running main window, the
// way a user does it (goal: under 5 ms each): Ctrl+A typed on the canvas
// (the shortcut map finds the action, the command selects, the labels and
// action states follow) and a rubber band dragged with the mouse over about
// half of the drawing (hover, press, two moves, release). Each is timed
// with the canvas repaint it causes and without it, so the paint's share
// can be told from the rest. The drawing is the project benchmarks' one,
// opened from the command line; every iteration starts from nothing
// selected (Esc) and a canvas already painted that way, both outside the
// timing. Beside them Esc after Ctrl+A, whose frame is the drawing alone.
#include "bench_window.h"

#include "tools/selection_commands.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

namespace {

constexpr int kShapes = 10000;

struct Window : BenchWindow {
    Window() : BenchWindow(kShapes, QSize(1600, 1000)) {
        window->activateWindow();
        // Shortcuts reach only the active window.
        if (!QTest::qWaitForWindowActive(window.get()))
            problem = "the window did not become active";
        settle();
        canvas->setFocus();
        // The 1 m sheet (shapes reach up to 30 mm past it) in the canvas, with
        // room around it to start a band on empty canvas.
        showSheet(1200, 80);
    }

    void paint(bool repaint) {
        if (repaint)
            canvas->repaint();
    }
    int selected() const {
        const TEditorCore& core = window->editorCore();
        return countSelectedShapes(core.document(), core.selection(), false, false);
    }

    void selectAll(bool repaint) {
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
        paint(repaint);
    }
    void deselect(bool repaint) {
        QTest::keyClick(canvas, Qt::Key_Escape);
        paint(repaint);
    }

    // From an empty spot above and left of the sheet over its upper half;
    // when repainting, each move and the release get a frame of their own.
    void band(bool repaint) {
        const TPointF from(-60, -60), to(1060, 500);
        send(QEvent::MouseMove, at(from), Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, at(from), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, at(from + (to - from) * 0.02f), Qt::NoButton, Qt::LeftButton);
        paint(repaint);
        send(QEvent::MouseMove, at(to), Qt::NoButton, Qt::LeftButton);
        paint(repaint);
        send(QEvent::MouseButtonRelease, at(to), Qt::LeftButton, Qt::NoButton);
        paint(repaint);
    }
};

Window& mainWindow() {
    static Window w;
    return w;
}

// Each iteration starts from what start leaves, with the labels updated
// and the canvas painted so, outside the timing.
template <typename Start, typename Gesture>
void timeGesture(benchmark::State& state, Start start, Gesture gesture) {
    Window& w = mainWindow();
    if (!w.problem.empty()) {
        state.SkipWithError(w.problem.c_str());
        return;
    }
    const bool repaint = state.range(0) != 0;
    int before = 0, after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        start(w);
        w.settle();
        w.canvas->repaint();
        before = w.selected();
        state.ResumeTiming();
        gesture(w, repaint);
        state.PauseTiming();
        after = w.selected();
        w.settle();
        state.ResumeTiming();
    }
    w.deselect(false);
    w.settle();
    state.counters["selected"] = after;
    state.counters["shapes"] = w.count;
    if (before == after)
        state.SkipWithError("the selection did not change");
}

const auto nothingSelected = [](Window& w) { w.deselect(false); };

// With and without the repaint. A fixed count: every iteration's untimed
// start paints the whole drawing, which would otherwise dwarf the timing of
// the short gestures.
void bothWays(benchmark::internal::Benchmark* b) {
    b->ArgName("repaint")->Arg(1)->Arg(0)->Iterations(30)->Unit(benchmark::kMillisecond);
}

void BM_WindowCtrlA(benchmark::State& state) {
    timeGesture(state, nothingSelected, [](Window& w, bool repaint) { w.selectAll(repaint); });
}
BENCHMARK(BM_WindowCtrlA)->Apply(bothWays);

void BM_WindowRubberBand(benchmark::State& state) {
    timeGesture(state, nothingSelected, [](Window& w, bool repaint) { w.band(repaint); });
}
BENCHMARK(BM_WindowRubberBand)->Apply(bothWays);

// Esc after Ctrl+A: its frame paints the whole drawing without a selection,
// the share of the frames above that selecting does not add.
void BM_WindowEscAfterCtrlA(benchmark::State& state) {
    timeGesture(state, [](Window& w) { w.selectAll(false); }, [](Window& w, bool repaint) { w.deselect(repaint); });
}
BENCHMARK(BM_WindowEscAfterCtrlA)->Apply(bothWays);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QApplication>(argc, argv, [] { mainWindow(); }, [] { mainWindow().window.reset(); });
}
