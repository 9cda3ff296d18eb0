// Printing the 10,000-shape drawing: the preview's cache rendered for paper
// at 1280 × 800, a repaint of the preview while a page is dragged (the cache
// copied, the pages drawn over it), and four A4 pages printed to PDF beside
// the same four pages painted into 300-dpi images (the floor).
#include "project_drawing.h"
#include "quiet_editor.h"

#include "canvas/canvas_painter.h"
#include "canvas/colour_scheme.h"
#include "widgets/print_job.h"
#include "widgets/print_preview.h"
#include "model/draw_pallet.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "tools/editor_core.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// The editor's drawing: the preview lays out its pages.
struct Drawing {
    Drawing() {
        // The fixed seed gives every run the same shapes, so timings can be compared between runs.
        TRandomGenerator rnd(2024);
        auto change = core.change();
        TShapeList& shapes = change.wholeList();
        // Ids run from 1 to 10,000 without gaps, since randomShape links a hole to the ids just
        // below and above its own.
        for (int i = 0; i < 10000; ++i)
            shapes.add(benchdrawing::randomShape(rnd, i + 1), shapes.Layers().front());
        shapes.clearPrintPagesInfo();
        change.commit();
        core.startHistory();
        scheme = applyBackgroundColorScheme(false, palette);
    }
    // Builds a fresh canvas state on each call, so callers share the drawing but no view or print
    // flags. The state only points at the members, which must outlive the call.
    void paint(QPainter& painter, const TViewTransform& view, QSizeF size, const TPrintState& print) const {
        const TShapeList& doc = core.document();
        TCanvasState state;
        state.document = &doc;
        state.palette = &palette;
        state.intersections = &intersections;
        state.scheme = scheme;
        state.view = view;
        state.canvasSize = size;
        state.activeLayer = doc.Layers().front();
        state.print = print;
        paintCanvas(painter, state);
    }
    // Declared before core, which is constructed with a reference to it; members are destroyed in
    // reverse order, so the window also outlives the core.
    QuietWindow window;
    TEditorCore core{window};
    TPalletList palette;
    TIntersections intersections;
    TColourScheme scheme;
};

// Built on the first call and then shared by the benchmarks, each of which fetches it before its
// timed loop.
Drawing& drawing() {
    static Drawing d;
    return d;
}

// The preview's picture and the printed page both count as printing; only isPreviewing tells them
// apart.
TPrintState paperState(bool previewing) {
    TPrintState s;
    s.isPrinting = true;
    s.isPreviewing = previewing;
    return s;
}

void BM_PreviewCache(benchmark::State& state) {
    const Drawing& d = drawing();
    QImage cache(1280, 800, QImage::Format_ARGB32_Premultiplied);
    TViewTransform view;
    // At 0.75 pixels per millimetre, 1000 mm take 750 of the 800 rows.
    view.FScale = {0.75f, 0.75f};  // the 1 m sheet fits the height
    view.FOffset = {5, 5};
    for (auto _ : state) {
        QPainter painter(&cache);
        d.paint(painter, view, QSizeF(cache.size()), paperState(true));
    }
}
BENCHMARK(BM_PreviewCache)->Unit(benchmark::kMillisecond);

// Holds one drag open across the whole loop: the press comes before it and the release after it,
// so an iteration times one move and one repaint.
void BM_PreviewRepaintWhileDragging(benchmark::State& state) {
    Drawing& d = drawing();
    QuietPrompts prompts;
    TfrmPreview preview(prompts);
    preview.setProject(&d.core);
    preview.setBoundary(TRectF(-5, -5, 1010, 1010));
    TPrinterChoice choice;
    choice.outputFileName = QStringLiteral("unused.pdf");
    choice.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                    QPageLayout::Millimeter);
    preview.applyPageSetup(choice);
    struct Paper : TPaperSource {
        Drawing& d;
        explicit Paper(Drawing& drawing) : d(drawing) {}
        void paintPaper(QPainter& p, const TViewTransform& v, QSizeF s, const TPrintState& print) override {
            d.paint(p, v, s, print);
        }
    } paper(d);
    preview.setPaperSource(&paper);
    preview.resize(1280, 881);
    preview.show();
    // Delivers the pending show and layout events, so that pageRect below is read from a laid-out
    // window.
    QApplication::processEvents();
    QWidget* box = preview.pbPreview;
    const QPointF start = preview.pageRect(0).center();
    QMouseEvent press(QEvent::MouseButtonPress, start, box->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    int step = 0;
    for (auto _ : state) {
        // The offset changes with every step, so no move repeats the position before it: step 49
        // gives (49, 19), step 50 gives (0, 20). The path starts over after 150 steps.
        const QPointF at = start + QPointF(step % 50, step % 30);
        ++step;
        // A Qt move event names no button of its own; the held left button goes in the buttons
        // argument, which marks this as a drag.
        QMouseEvent move(QEvent::MouseMove, at, box->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        // repaint() paints before it returns, whereas update() would only queue a paint that no
        // event loop runs here.
        box->repaint();
    }
    QMouseEvent release(QEvent::MouseButtonRelease, start, box->mapToGlobal(start), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(box, &release);
}
BENCHMARK(BM_PreviewRepaintWhileDragging)->Unit(benchmark::kMillisecond);

TPrintJob fourPages() {
    TPrintJob job;
    job.page = {210, 297, {15, 15, 15, 15}};
    // 210 × 297 mm less 15 mm on each side leaves 180 × 267 mm, the spacing of the corners below,
    // so the four pages meet without gap or overlap.
    job.areaSize = job.page.printableSize();
    for (TPointF tl : {TPointF(0, 0), TPointF(180, 0), TPointF(0, 267), TPointF(180, 267)})
        job.pages.push_back({tl, 0});
    return job;
}

void BM_FourPagesToPdf(benchmark::State& state) {
    const Drawing& d = drawing();
    QTemporaryDir dir;
    TPrinterChoice choice;
    choice.outputFileName = QDir(dir.path()).filePath(QStringLiteral("four.pdf"));
    // Size and margins must match those in fourPages, which the job's areas are computed from.
    choice.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                    QPageLayout::Millimeter);
    const TPrintJob job = fourPages();
    for (auto _ : state)
        runPrintJob(choice, job, [&d](QPainter& p, const TViewTransform& v, QSizeF s) {
            d.paint(p, v, s, paperState(false));
        });
}
BENCHMARK(BM_FourPagesToPdf)->Unit(benchmark::kMillisecond);

// The floor: the same pages painted into 300-dpi images.
void BM_FourPagesTo300DpiImages(benchmark::State& state) {
    const Drawing& d = drawing();
    const TPrintJob job = fourPages();
    const float perMm = 300.0f / 25.4f;
    // About 11.81 pixels per millimetre gives 2480 × 3507 after truncation. One image serves all
    // the pages, which keeps its allocation out of the timing.
    QImage page(int(210 * perMm), int(297 * perMm), QImage::Format_RGB32);
    for (auto _ : state)
        for (const TPrintJobPage& p : job.pages) {
            QPainter painter(&page);
            d.paint(painter, pageView(job, p, {perMm, perMm}), QSizeF(page.size()), paperState(false));
        }
}
BENCHMARK(BM_FourPagesTo300DpiImages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Passed as a callback because no application object exists yet at this point.
    return runBenchmarks<QApplication>(argc, argv, [] { drawing(); });
}
