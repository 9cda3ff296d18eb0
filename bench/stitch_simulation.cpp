// The stitch simulator over 10,000 linked holes (goal: the simulation's
// share of a canvas paint under 8 ms): the thread lines computed from the
// document, those lines painted into a canvas-sized image, and the whole
// canvas repaint of the running main window with the simulation on and
// off, whose difference is what the simulation costs a frame. The holes lie
// in 100 rows of 100, 10 mm apart, one serpentine chain through all of
// them, each row its own thread colour; the 1 m sheet fills the view.
#include "bench_window.h"

#include "canvas/stitch_simulation.h"
#include "canvas/view_transform.h"
#include "model/pricking_iron.h"
#include "stitching/thread_simulation.h"
#include "tools/stitch_options.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kRows = 100;
constexpr int kColumns = 100;
constexpr float kPitch = 10.0f;

TShapeList seam() {
    auto iron = std::make_shared<TPrickingIron>();
    iron->setBladeType(QStringLiteral("D"));
    iron->setWidth(0.8f);
    iron->setHeight(2.2f);
    iron->setAngle(32.0f);
    TShapeList doc;
    const int layer = doc.Layers().front();
    const int n = kRows * kColumns;
    for (int k = 0; k < n; ++k) {
        const int row = k / kColumns, col = k % kColumns;
        const int x = row % 2 == 0 ? col : kColumns - 1 - col;
        TVek_Path hole(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
        hole.createStichPath({kPitch * float(x), kPitch * float(row)}, false, iron, 90.0f, 0.0f);
        hole.updateId(k + 1);
        hole.setPrevStitchID(k > 0 ? k : -1);
        hole.setNextStitchID(k + 1 < n ? k + 2 : -1);
        hole.setThreadColor(0xFF000000u | (0x00FFFFFFu & (0x9E3779B9u * unsigned(row + 1))));
        doc.add(hole, layer);
    }
    return doc;
}

struct Window : BenchWindow {
    Window() : BenchWindow(0, QSize(1600, 1000)) {
        TEditorCore& core = window->editorCore();
        auto change = core.change();
        change.document() = seam();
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

void BM_ThreadLines(benchmark::State& state) {
    const TShapeList doc = seam();
    const TThreadSimulationSettings settings = shown();
    std::size_t lines = 0;
    for (auto _ : state) {
        const std::vector<TThreadSegment> segments = drawStitchSimulation(doc, settings);
        lines = segments.size();
        benchmark::DoNotOptimize(segments.data());
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_ThreadLines)->Unit(benchmark::kMillisecond);

void BM_ThreadLinesPainted(benchmark::State& state) {
    const TShapeList doc = seam();
    const TThreadSimulationSettings settings = shown();
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    TViewTransform view;
    view.FScale = {0.8f, 0.8f};
    view.FOffset = {70, 70};
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintThreadSegments(p, view, drawStitchSimulation(doc, settings));
    }
}
BENCHMARK(BM_ThreadLinesPainted)->Unit(benchmark::kMillisecond);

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
