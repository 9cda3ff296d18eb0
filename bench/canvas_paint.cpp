// Painting the canvas: a 10,000-shape drawing (lines, arcs, Béziers, holes
// and text) into a 1920 × 1080 image, fitted to the window and zoomed into
// one corner, each beside its floor: the same outlines, already in canvas
// pixels as plain painter paths, stroked with the same pens (holes with their
// centre dots) in the same run. A second drawing of 100,000 stitching holes
// is painted fitted to the window.
#include "bench_main.h"

#include "canvas/canvas_painter.h"
#include "canvas/colour_scheme.h"
#include "canvas/shape_painter.h"
#include "canvas/view_transform.h"

#include "model/draw_pallet.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const QSizeF kCanvas(1920, 1080);

TPrickingIronRef diamondIron() {
    static const TPrickingIronRef iron = [] {
        auto i = std::make_shared<TPrickingIron>();
        i->setBladeType(QStringLiteral("D"));
        return TPrickingIronRef(i);
    }();
    return iron;
}

// 10,000 shapes in cells of 5 × 4.25 mm: 30 % lines, 15 % arcs, 15 %
// Béziers, 35 % holes, 5 % text.
const TShapeList& mixedDrawing() {
    static const TShapeList doc = [] {
        TShapeList d;
        const int layer = d.Layers().front();
        for (int i = 0; i < 10000; ++i) {
            const float x = float(i % 125) * 5.0f, y = float(i / 125) * 4.25f;
            const int pick = i % 20;
            TVek_Path s(i % 36, 0xFFFFFFFF, 1.5f, TStrokeDash::Solid, i + 1);
            if (pick < 6) {
                s.drawLinePath({x, y}, {x + 4.0f, y + 3.0f});
            } else if (pick < 9) {
                s.drawArcPath({x + 2, y + 2}, {2, 2}, {x + 4, y + 2}, {x + 2, y + 4}, 90);
            } else if (pick < 12) {
                s.drawBezierPath({x, y + 3}, {x + 1, y}, {x + 3, y + 4}, {x + 4, y + 1});
            } else if (pick < 19) {
                s = TVek_Path(TPalletList::kStitchingHole, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, i + 1);
                s.createStichPath({x + 2, y + 2}, (i & 1) != 0, diamondIron(), 0, 0);
            } else {
                s.drawTextPath(QStringLiteral("A1"), {x, y + 2}, 3, 0, QStringLiteral("Meiryo UI"), 0, 1);
            }
            s.getBoundary();
            d.add(s, layer);
        }
        return d;
    }();
    return doc;
}

// 100,000 holes on a 400 × 250 grid at a 4 mm pitch.
const TShapeList& holeDrawing() {
    static const TShapeList doc = [] {
        TShapeList d;
        const int layer = d.Layers().front();
        for (int i = 0; i < 100000; ++i) {
            TVek_Path s(TPalletList::kStitchingHole, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, i + 1);
            s.createStichPath({float(i % 400) * 4.0f, float(i / 400) * 4.0f}, (i & 1) != 0, diamondIron(), 0, 0);
            s.getBoundary();
            d.add(s, layer);
        }
        return d;
    }();
    return doc;
}

struct Scene {
    TPalletList palette;
    TIntersections intersections;
    TCanvasState state;

    Scene(const TShapeList& doc, bool fit) {
        state.document = &doc;
        state.palette = &palette;
        state.intersections = &intersections;
        state.scheme = applyBackgroundColorScheme(true, palette);
        state.canvasSize = kCanvas;
        if (fit) {
            fitAll(state.view, doc, kCanvas);
        } else {
            state.view.FScale = {20.0f, 20.0f};  // the top-left 96 × 54 mm
            state.view.FOffset = {0.0f, 0.0f};
        }
    }
};

// The floor: every outline the painter would draw, prebuilt in canvas pixels.
struct Floor {
    struct Item {
        QPainterPath path;
        QPen pen;
        bool fill = false;
        QColor fillColour;
        double fillOpacity = 1.0;
    };
    std::vector<Item> items;

    Floor(const TShapeList& doc, const Scene& scene) {
        const TViewTransform& v = scene.state.view;
        const TRectF view = v.getVisibleWorldRect(kCanvas);
        for (const TVek_Path& s : doc) {
            const TRectF b = s.getBoundary();
            if (b.left > view.right || b.right < view.left || b.top > view.bottom || b.bottom < view.top)
                continue;
            const TDrawPallet& e = scene.palette.at(s.PalletIndex());
            QPen pen(QColor::fromRgba(e.GetColor()), screenThickness(s.Thickness(), v.FScale.x),
                     toPenStyle(e.FDash), Qt::FlatCap, Qt::BevelJoin);
            QPainterPath path;
            if (s.ShapeType() == shape_kind::Bezier) {
                auto m = [&](TPointF p) { const TPointF q = v.realToScreen(p); return QPointF(q.x, q.y); };
                path.moveTo(m(s.StartPt()));
                path.cubicTo(m(s.BezierCp1()), m(s.BezierCp2()), m(s.EndPt()));
            } else if (s.ShapeType() == shape_kind::Line) {
                const TPointF a = v.realToScreen(s.StartPt()), c = v.realToScreen(s.EndPt());
                path.moveTo(a.x, a.y);
                path.lineTo(c.x, c.y);
            } else {
                path = v.toScreenPath(s.Data());
            }
            const bool text = s.ShapeType() == shape_kind::Text;
            items.push_back({path, pen, text, QColor::fromRgba(e.GetColor()), 1.0});
            if (s.ShapeType() == shape_kind::Hole) {
                const TPointF c = v.realToScreen(s.StartPt());
                const double r = std::log10(v.FScale.x) + 2.0;
                QPainterPath disc;
                disc.addEllipse(QPointF(c.x, c.y), r, r);
                items.push_back({disc, QPen(Qt::NoPen), true, QColor::fromRgba(e.GetColor()), 0.6});
            }
        }
    }

    void paint(QPainter& p) const {
        p.fillRect(QRectF(QPointF(0, 0), kCanvas), Qt::black);
        p.setRenderHint(QPainter::Antialiasing, true);
        for (const Item& it : items) {
            if (it.fill) {
                p.setOpacity(it.fillOpacity);
                p.fillPath(it.path, it.fillColour);
                p.setOpacity(1.0);
            } else {
                p.setPen(it.pen);
                p.drawPath(it.path);
            }
        }
    }
};

QImage& frame() {
    static QImage img(kCanvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    return img;
}

void paintBench(benchmark::State& st, const TShapeList& doc, bool fit) {
    Scene scene(doc, fit);
    for (auto _ : st) {
        QPainter p(&frame());
        benchmark::DoNotOptimize(paintCanvas(p, scene.state));
    }
    st.counters["shapes"] = double(doc.count());
    st.counters["px_per_mm"] = scene.state.view.FScale.x;
}

void floorBench(benchmark::State& st, const TShapeList& doc, bool fit) {
    Scene scene(doc, fit);
    const Floor floor(doc, scene);
    for (auto _ : st) {
        QPainter p(&frame());
        floor.paint(p);
    }
    st.counters["paths"] = double(floor.items.size());
}

void BM_Paint10k_Fit(benchmark::State& st) { paintBench(st, mixedDrawing(), true); }
void BM_Floor10k_Fit(benchmark::State& st) { floorBench(st, mixedDrawing(), true); }
void BM_Paint10k_Corner(benchmark::State& st) { paintBench(st, mixedDrawing(), false); }
void BM_Floor10k_Corner(benchmark::State& st) { floorBench(st, mixedDrawing(), false); }
void BM_PaintHoles100k_Fit(benchmark::State& st) { paintBench(st, holeDrawing(), true); }
void BM_FloorHoles100k_Fit(benchmark::State& st) { floorBench(st, holeDrawing(), true); }

}  // namespace

BENCHMARK(BM_Paint10k_Fit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor10k_Fit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint10k_Corner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor10k_Corner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintHoles100k_Fit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorHoles100k_Fit)->Unit(benchmark::kMillisecond);

// Text shapes need the application object for their fonts.
int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] {
        mixedDrawing();  // built before any timing
        holeDrawing();
    });
}
