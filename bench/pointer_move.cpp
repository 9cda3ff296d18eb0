// One pointer move over the running main window, the way the window takes
// it (goal: under 1 ms and at most twice the floor at 10,000 shapes, under
// 2 ms at 100,000): a mouse-move event sent to the canvas widget of a
// 1920 × 1080 window with the grid and both rulers, then every repaint it
// asked for (canvas, ruler strips, status texts) run at once, all timed.
// Three tools: the select tool hovering, the line tool with its rubber band
// and length labels after a first click, and the marking tool with a run
// started on a line end. Each iteration moves to the next of eight points on
// a small circle, so every move changes the pointer. The floor beside them
// is copying the finished canvas frame, as the frame cache does on every
// paint. The drawing is the project benchmarks' one, opened from the
// command line.
#include "bench_window.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>
#include <optional>
#include <memory>
#include <numbers>
#include <string>

namespace {

struct Window : BenchWindow {
    explicit Window(int shapes) : BenchWindow(shapes, QSize(1920, 1080)) {
        QObject::connect(canvas, &TCanvasWidget::painted, [this](const TPaintOutcome&) { ++paints; });
        // The 1 m sheet fills the canvas.
        showSheet(1100, 50);
    }

    void click(QPointF pos) {
        send(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
        settle();
    }
    void chooseTool(const char* button) {
        if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(button)))
            b->click();
        else
            problem = std::string("no tool button ") + button;
        settle();
    }
    // Esc ends a run or a line under way.
    void escape() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(canvas, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(canvas, &release);
        settle();
    }

    int paints = 0;
};

// One window at a time, made for the drawing size asked; none: gone.
std::unique_ptr<Window>& currentWindow() {
    static std::unique_ptr<Window> w;
    return w;
}

Window& mainWindow(int shapes) {
    std::unique_ptr<Window>& w = currentWindow();
    if (!w || w->size != shapes) {
        w.reset();
        w = std::make_unique<Window>(shapes);
    }
    return *w;
}

// Eight points on a circle of 12 pixels about a canvas point.
QPointF around(QPointF centre, int k) {
    const double t = k * std::numbers::pi / 4.0;
    return centre + QPointF(12.0 * std::cos(t), 12.0 * std::sin(t));
}

// The k-th of points that never repeat, within 12 to 32 pixels of a canvas
// point: every move measures a length no move before it did.
QPointF fresh(QPointF centre, int k) {
    const double t = k * 2.399963229728653;  // the golden angle
    const double r = 12.0 + (k % 1000) * 0.02 + (k / 1000 % 1000) * 0.00002;
    return centre + QPointF(r * std::cos(t), r * std::sin(t));
}

// Moves about centre, each move with its repaints (to the eight points of
// around, or with newPoints to points never visited before). start readies
// the tool outside the timing.
template <typename Start>
void timeMoves(benchmark::State& state, const char* tool, Start start, bool newPoints = false) {
    Window& w = mainWindow(int(state.range(0)));
    if (!w.problem.empty()) {
        state.SkipWithError(w.problem.c_str());
        return;
    }
    w.escape();
    w.chooseTool(tool);
    const std::optional<QPointF> centre = start(w);
    if (!centre || !w.problem.empty()) {
        state.SkipWithError(w.problem.empty() ? "the tool did not start" : w.problem.c_str());
        return;
    }
    // The first move after the start re-lays the status bar (the start's
    // texts take other rows than the pointer's), which resizes the canvas
    // and so repaints every band once: a cost of the start, not of a move.
    // The layout runs a move later than the texts change.
    for (int warm : {6, 7}) {
        w.send(QEvent::MouseMove, around(*centre, warm), Qt::NoButton, Qt::NoButton);
        w.settle();
    }
    int k = 0;
    const int paintsBefore = w.paints;
    const int drawingsBefore = w.canvas->frameCache().drawingPaints();
    {
        const ProfiledSpan profiled;
        for (auto _ : state) {
            const QPointF to = newPoints ? fresh(*centre, k++) : around(*centre, k++ % 8);
            w.send(QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton);
            w.settle();
        }
    }
    state.counters["shapes"] = w.count;
    state.counters["canvasPaints"] =
        benchmark::Counter(double(w.paints - paintsBefore), benchmark::Counter::kAvgIterations);
    // Shapes painted afresh instead of copied: the floor is out of reach.
    state.counters["drawingPaints"] = benchmark::Counter(
        double(w.canvas->frameCache().drawingPaints() - drawingsBefore), benchmark::Counter::kAvgIterations);
    w.escape();
}

const TPointF kMiddle(500, 500);

void BM_PointerMoveSelect(benchmark::State& state) {
    timeMoves(state, "sbSelect", [](Window& w) -> std::optional<QPointF> { return w.at(kMiddle); });
}

std::optional<QPointF> startLine(Window& w) {
    w.click(w.at(kMiddle));
    if (w.window->editorCore().pointer().Clicked_Points.isEmpty())
        return std::nullopt;
    return w.at(kMiddle + TPointF(20, 12));
}

void BM_PointerMoveLine(benchmark::State& state) { timeMoves(state, "sbLine", startLine); }

// The same where every move's length label is one not written before.
void BM_PointerMoveLineNewLabels(benchmark::State& state) { timeMoves(state, "sbLine", startLine, true); }

// A run of marks started on a line's end; the pointer then moves along the
// sheet near it, the next mark's preview following.
void BM_PointerMoveDistanceMarks(benchmark::State& state) {
    timeMoves(state, "sbDistMarkLine", [](Window& w) -> std::optional<QPointF> {
        const std::optional<TPointF> end = lineEndNear(w.window->editorCore().document(), kMiddle);
        if (!end)
            return std::nullopt;
        w.click(w.at(*end));
        if (w.window->editorCore().pointer().Clicked_Points.isEmpty())
            return std::nullopt;
        return w.at(*end + TPointF(6, 4));
    });
}

// The floor: the finished canvas frame copied onto a frame of the canvas's
// size, as every paint of the canvas starts.
void BM_FrameCopyFloor(benchmark::State& state) {
    Window& w = mainWindow(int(state.range(0)));
    const QSize size = w.canvas ? w.canvas->size() : QSize(1920, 1080);
    const qreal dpr = w.canvas ? w.canvas->devicePixelRatioF() : 1.0;
    QImage frame(size * dpr, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QImage target(size * dpr, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPointF(0, 0), frame);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["pixels"] = double(target.width()) * target.height();
}

// Per drawing size the floor, then the moves, so each window is built once.
void registerFor(int shapes) {
    const auto add = [shapes](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)->ArgName("shapes")->Arg(shapes)->Unit(benchmark::kMicrosecond);
    };
    add("BM_FrameCopyFloor", BM_FrameCopyFloor);
    add("BM_PointerMoveSelect", BM_PointerMoveSelect);
    add("BM_PointerMoveLine", BM_PointerMoveLine);
    add("BM_PointerMoveLineNewLabels", BM_PointerMoveLineNewLabels);
    add("BM_PointerMoveDistanceMarks", BM_PointerMoveDistanceMarks);
}

}  // namespace

int main(int argc, char** argv) {
    registerFor(10000);
    registerFor(100000);
    return runBenchmarks<QApplication>(argc, argv, {}, [] { currentWindow().reset(); });
}
