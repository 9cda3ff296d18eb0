// The stitch simulator over 10,000 linked holes painted (goal: the
// simulation's share of a canvas paint under 4 ms): the thread lines
// computed and painted into a canvas-sized image, directly and through the
// picture the canvas keeps of them, and the whole canvas
// repaint of the running main window with the simulation on and off, whose
// difference is what the simulation costs a frame. The seam is
// stitch_seam.h's; bench_thread_simulation times the lines alone.
#include "bench_window.h"
#include "stitch_seam.h"

#include "canvas/stitch_simulation.h"
#include "canvas/view_transform.h"
#include "stitching/thread_simulation.h"
#include "tools/stitch_options.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

struct Window : BenchWindow {
    Window() : BenchWindow(0, QSize(1600, 1000)) {
        TEditorCore& core = window->editorCore();
        auto change = core.change();
        change.wholeList() = stitchseam::seam();
        change.commit();
        showSheet(1200, 80);
        count = core.document().count();
    }
    void showThread(bool on) {
        window->editorCore().toolOptions().get<TStitchOptions>().FShowStitchPattern = on;
    }
};

Window& mainWindow() {
    static Window w;
    return w;
}

TThreadSimulationSettings shown() {
    TThreadSimulationSettings s;
    s.showStitchPattern = true;
    return s;
}

// The seam shown whole on a canvas-sized image.
struct PaintedSeam {
    const TShapeList doc = stitchseam::seam();
    const TThreadSimulationSettings settings = shown();
    QImage image = QImage(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    TViewTransform view{{0.8f, 0.8f}, {70, 70}};
    std::vector<TThreadSegment> lines() const { return drawStitchSimulation(doc, settings); }
};

void BM_ThreadLinesPainted(benchmark::State& state) {
    PaintedSeam seam;
    for (auto _ : state) {
        QPainter p(&seam.image);
        p.setRenderHint(QPainter::Antialiasing);
        paintThreadSegments(p, seam.view, seam.lines());
    }
}
BENCHMARK(BM_ThreadLinesPainted)->Unit(benchmark::kMillisecond);

// The same lines through the picture the canvas keeps of them: while
// neither they nor the view change, each paint draws the kept image.
void BM_ThreadPicturePainted(benchmark::State& state) {
    PaintedSeam seam;
    TThreadPicture picture;
    const TThreadSource source = threadSourceOf(seam.doc, seam.settings);
    for (auto _ : state) {
        QPainter p(&seam.image);
        p.setRenderHint(QPainter::Antialiasing);
        picture.paint(p, seam.view, QSizeF(seam.image.size()), source, [&] { return seam.lines(); });
    }
    state.counters["line_paints"] = picture.linePaints();
}
BENCHMARK(BM_ThreadPicturePainted)->Unit(benchmark::kMillisecond);

// The running window's canvas repainted whole: with the thread (1) and without (0).
void BM_WindowRepaint(benchmark::State& state) {
    Window& w = mainWindow();
    if (!w.problem.empty()) {
        state.SkipWithError(w.problem.c_str());
        return;
    }
    w.showThread(state.range(0) != 0);
    w.canvas->repaint();
    for (auto _ : state)
        w.canvas->repaint();
    state.counters["holes"] = w.count;
    w.showThread(false);
}
BENCHMARK(BM_WindowRepaint)->ArgName("thread")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QApplication>(argc, argv, [] { mainWindow(); }, [] { mainWindow().window.reset(); });
}
