// Overlays and the leather fill on a 1920 × 1080 image: the grid at four
// zooms; both rulers painted whole, and as a pointer move repaints them
// from their kept ticks and labels, beside copying the finished strips; and
// a 150 × 100 mm outline filled with a 600 × 300 leather at 300 dpi, at 10
// and 180 pixels per millimetre (where the tile is 9144 pixels wide), beside
// the same outline filled with one colour.
#include "bench_main.h"

#include "canvas/canvas_state.h"
#include "canvas/colour_scheme.h"
#include "canvas/fill_painter.h"
#include "canvas/frame_cache.h"
#include "canvas/overlays.h"

#include "model/draw_pallet.h"
#include "model/vek_path.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <map>
#include <utility>

namespace {

struct Scene {
    Scene() {
        state.palette = &palette;
        state.scheme = applyBackgroundColorScheme(true, palette);
        state.canvasSize = QSizeF(1920, 1080);
        state.fillOn = true;
        state.simulatorOn = true;
        image.fill(Qt::black);
    }
    TPalletList palette;
    TCanvasState state;
    TOverlayInputs in;
    QImage image{1920, 1080, QImage::Format_ARGB32_Premultiplied};
};

void BM_Grid(benchmark::State& bs) {
    Scene s;
    const float scale = float(bs.range(0)) / 10.0f;
    s.state.view.FScale = {scale, scale};
    for (auto _ : bs) {
        QPainter p(&s.image);
        p.setRenderHint(QPainter::Antialiasing, true);  // as on the canvas
        paintGrid(p, s.state, s.in);
    }
}
BENCHMARK(BM_Grid)->Arg(5)->Arg(31)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_Rulers(benchmark::State& bs) {
    Scene s;
    QImage x(1920, 25, QImage::Format_ARGB32_Premultiplied), y(25, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : bs) {
        QPainter px(&x);
        px.setRenderHint(QPainter::Antialiasing, true);
        paintRuler(px, TRulerAxis::Horizontal, QSizeF(1920, 25), s.state, s.in);
        px.end();
        QPainter py(&y);
        py.setRenderHint(QPainter::Antialiasing, true);
        paintRuler(py, TRulerAxis::Vertical, QSizeF(25, 1080), s.state, s.in);
    }
}
BENCHMARK(BM_Rulers)->Unit(benchmark::kMicrosecond);

// Both rulers as a pointer move repaints them: ticks and labels from their
// kept pictures, ground and marker painted; beside the floor of copying the
// two finished strips.
struct RulerStrips {
    QImage x{1920, 25, QImage::Format_ARGB32_Premultiplied};
    QImage y{25, 1080, QImage::Format_ARGB32_Premultiplied};
    void paint(TRulerFrameCache& cache, const Scene& s) {
        QPainter px(&x);
        px.setRenderHint(QPainter::Antialiasing, true);
        cache.paint(px, TRulerAxis::Horizontal, QSizeF(1920, 25), s.state, s.in);
        QPainter py(&y);
        py.setRenderHint(QPainter::Antialiasing, true);
        cache.paint(py, TRulerAxis::Vertical, QSizeF(25, 1080), s.state, s.in);
    }
};

void BM_RulersPointerMove(benchmark::State& bs) {
    Scene s;
    TRulerFrameCache cache;
    RulerStrips strips;
    int i = 0;
    for (auto _ : bs) {
        s.state.lastMousePos = {float(100 + i % 1000), float(50 + i % 900)};
        ++i;
        strips.paint(cache, s);
    }
    bs.counters["scale_paints"] = double(cache.scalePaints());
}
BENCHMARK(BM_RulersPointerMove)->Unit(benchmark::kMicrosecond);

void BM_RulersCopy(benchmark::State& bs) {
    Scene s;
    TRulerFrameCache cache;
    RulerStrips strips;
    strips.paint(cache, s);
    const QImage x = strips.x.copy(), y = strips.y.copy();
    for (auto _ : bs) {
        for (auto [to, from] : {std::pair{&strips.x, &x}, std::pair{&strips.y, &y}}) {
            QPainter p(to);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPointF(0, 0), *from);
        }
    }
}
BENCHMARK(BM_RulersCopy)->Unit(benchmark::kMicrosecond);

class OneLeather : public TLeatherSource {
public:
    OneLeather() {
        item.picture = QImage(600, 300, QImage::Format_ARGB32);
        item.picture.fill(Qt::darkYellow);
        item.imageDPI = 300.0f;
    }
    const TLeatherItem* find(const QUuid&) const override { return &item; }
    TLeatherItem item;
};

void fillBench(benchmark::State& bs, bool leather) {
    Scene s;
    OneLeather source;
    const float scale = float(bs.range(0));
    s.state.view.FScale = {scale, scale};
    TVek_Path shape(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 1);
    shape.setShapeType(shape_kind::Other);
    TPathData d;
    d.moveTo({0, 0});
    d.lineTo({150, 0});
    d.lineTo({150, 100});
    d.lineTo({0, 100});
    d.closePath();
    shape.mutableData() = d;
    if (leather)
        shape.setCatalogGUID(QUuid::createUuid());
    const QPainterPath outline = s.state.view.toScreenPath(shape.Data());
    for (auto _ : bs) {
        QPainter p(&s.image);
        p.setRenderHint(QPainter::Antialiasing, true);
        paintShapeFill(p, shape, false, outline, 1.0f, s.state, &source);
    }
}
void BM_LeatherFill(benchmark::State& bs) { fillBench(bs, true); }
void BM_ColourFill(benchmark::State& bs) { fillBench(bs, false); }
BENCHMARK(BM_LeatherFill)->Arg(10)->Arg(180)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColourFill)->Arg(10)->Arg(180)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
