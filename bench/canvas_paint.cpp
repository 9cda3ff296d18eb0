// Painting the canvas: a 10,000-shape drawing (lines, arcs, Béziers, holes
// and text) into a 1920 × 1080 image, fitted to the window and zoomed into
// one corner, each beside its floor: the same ink from geometry prebuilt in
// canvas pixels (curves as polylines at the painter's flatness, strokes as
// their outlines, tiny holes as their dot only), so only Qt's rasterising is
// timed. A second drawing of 100,000 stitching holes is
// painted fitted to the window. The whole window frame (canvas with grid and
// scale bar, both rulers) after a pointer move and after a view change,
// through the retained pictures, beside the frame painted directly and the
// floor of copying the finished frame.
#include "bench_main.h"
#include "pattern_mix_shape.h"
#include "quiet_editor.h"

#include "canvas/canvas_painter.h"
#include "canvas/colour_scheme.h"
#include "canvas/frame_cache.h"
#include "canvas/overlays.h"
#include "canvas/shape_painter.h"
#include "canvas/stroke_outline.h"
#include "canvas/tool_previews.h"
#include "canvas/view_transform.h"

#include "model/draw_pallet.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

const QSizeF kCanvas(1920, 1080);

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

// A cubic as a polyline no further from it than the painter's flattening
// tolerance: n equal steps keep within 3/4 · max second difference ÷ n².
void appendFlattened(QPolygonF& poly, QPointF a, QPointF c1, QPointF c2, QPointF b) {
    constexpr double kTolerance = 0.25;  // pixels, as the painter flattens
    const QPointF d1 = a - 2 * c1 + c2, d2 = c1 - 2 * c2 + b;
    const double m = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
    const int n = std::max(1, int(std::ceil(std::sqrt(0.75 * m / kTolerance))));
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1.0 - t;
        poly << u * u * u * a + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * b;
    }
}

// The runs of a canvas path as polylines, curves flattened.
std::vector<QPolygonF> polylinesOf(const QPainterPath& path) {
    std::vector<QPolygonF> runs;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo() || runs.empty()) {
            runs.emplace_back();
            runs.back() << QPointF(e);
        } else if (e.isLineTo()) {
            runs.back() << QPointF(e);
        } else if (e.isCurveTo()) {
            appendFlattened(runs.back(), runs.back().back(), QPointF(e), QPointF(path.elementAt(i + 1)),
                            QPointF(path.elementAt(i + 2)));
            i += 2;
        }
    }
    return runs;
}

// An arc's stored polyline as the painter hands it on: points closer to the
// last one kept than a chord straying 0.25 pixel from the arc's circle are
// left out (the end point is always kept).
QPolygonF decimatedArc(const QPainterPath& path, double radiusPx) {
    const double step = std::max(0.5, std::sqrt(8.0 * radiusPx * 0.25));
    QPolygonF poly;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPointF q = path.elementAt(i);
        if (poly.isEmpty() || i + 1 == path.elementCount()) {
            poly << q;
            continue;
        }
        const QPointF d = q - poly.back();
        if (d.x() * d.x() + d.y() * d.y() >= step * step)
            poly << q;
    }
    return poly;
}

// The floor: everything the painter draws, prebuilt in canvas pixels and
// handed to Qt the cheapest way that leaves the same ink, so only Qt's
// rasterising is timed: arcs and Béziers as polylines at the painter's
// 0.25-pixel flatness, strokes above a pixel as their prebuilt outlines
// (single pieces as lines), text as its outline, holes smaller on screen
// than their centre dot as the dot only, a polygon within 0.25 pixel of it.
struct Floor {
    struct Item {
        QPainterPath path;                // filled (text)
        std::vector<QPolygonF> runs;      // stroked with pen (thin pens, single pieces)
        std::vector<QPolygonF> outlines;  // filled with the pen's colour
        QPen pen;
        bool fill = false;
        QColor fillColour;
    };
    struct Dots {
        QColor colour;
        double radius = 1.0;
        std::vector<QPolygonF> discs;  // polygons within 0.25 pixel of the circles
    };
    std::vector<Item> items;
    std::vector<Dots> dots;
    std::size_t count = 0;

    void addStroke(std::vector<QPolygonF> runs, const QPen& pen) {
        Item it;
        it.pen = pen;
        for (QPolygonF& run : runs) {
            if (pen.widthF() > 1.0 && run.size() > 2) {
                std::vector<QPointF> outline;
                strokeOutline(run.constData(), int(run.size()), pen.widthF(), outline);
                it.outlines.emplace_back(QList<QPointF>(outline.begin(), outline.end()));
            } else {
                it.runs.push_back(std::move(run));
            }
        }
        items.push_back(std::move(it));
        ++count;
    }

    void addDot(const QColor& colour, double radius, QPointF centre) {
        auto found = std::find_if(dots.begin(), dots.end(),
                                  [&](const Dots& d) { return d.colour == colour && d.radius == radius; });
        if (found == dots.end()) {
            dots.push_back({colour, radius, {}});
            found = dots.end() - 1;
        }
        // Sides of a polygon within 0.25 pixel of the circle.
        const double half = std::acos(std::clamp(1.0 - 0.25 / radius, -1.0, 1.0));
        const int sides = std::clamp(int(std::ceil(std::numbers::pi / std::max(half, 1e-3))), 4, 64);
        QPolygonF disc;
        for (int k = 0; k < sides; ++k) {
            const double a = 2.0 * std::numbers::pi * k / sides;
            disc << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
        }
        found->discs.push_back(std::move(disc));
        ++count;
    }

    Floor(const TShapeList& doc, const Scene& scene) {
        const TViewTransform& v = scene.state.view;
        const TRectF view = v.getVisibleWorldRect(kCanvas);
        auto m = [&](TPointF p) { const TPointF q = v.realToScreen(p); return QPointF(q.x, q.y); };
        for (const TVek_Path& s : doc) {
            const TRectF b = s.getBoundary();
            if (b.left > view.right || b.right < view.left || b.top > view.bottom || b.bottom < view.top)
                continue;
            const TDrawPallet& e = scene.palette.at(s.PalletIndex());
            const QColor colour = QColor::fromRgba(e.GetColor());
            QPen pen(colour, screenThickness(s.Thickness(), v.FScale.x), toPenStyle(e.FDash), Qt::FlatCap,
                     Qt::BevelJoin);
            const QString& kind = s.ShapeType();
            if (kind == shape_kind::Hole) {
                const double r = std::log10(v.FScale.x) + 2.0;
                const double size = std::max(b.right - b.left, b.bottom - b.top) * v.FScale.x;
                if (size >= 2.0 * r)
                    addStroke(polylinesOf(v.toScreenPath(s.Data())), pen);
                QColor dot = colour;
                dot.setAlphaF(0.6);
                addDot(dot, r, m(s.StartPt()));
            } else if (kind == shape_kind::Text) {
                items.push_back({v.toScreenPath(s.Data()), {}, {}, pen, true, colour});
                ++count;
            } else if (kind == shape_kind::Bezier) {
                QPolygonF poly;
                poly << m(s.StartPt());
                appendFlattened(poly, m(s.StartPt()), m(s.BezierCp1()), m(s.BezierCp2()), m(s.EndPt()));
                addStroke({poly}, pen);
            } else if (kind == shape_kind::Line) {
                addStroke({QPolygonF{m(s.StartPt()), m(s.EndPt())}}, pen);
            } else if (kind == shape_kind::Arc) {
                const double radius = std::min(std::fabs(s.Width() * v.FScale.x), std::fabs(s.Height() * v.FScale.y));
                addStroke({decimatedArc(v.toScreenPath(s.Data()), radius)}, pen);
            } else {
                addStroke(polylinesOf(v.toScreenPath(s.Data())), pen);
            }
        }
    }

    void paint(QPainter& p) const {
        p.fillRect(QRectF(QPointF(0, 0), kCanvas), Qt::black);
        p.setRenderHint(QPainter::Antialiasing, true);
        for (const Item& it : items) {
            if (it.fill) {
                p.fillPath(it.path, it.fillColour);
                continue;
            }
            if (!it.outlines.empty()) {
                p.setPen(Qt::NoPen);
                p.setBrush(it.pen.color());
                for (const QPolygonF& o : it.outlines)
                    p.drawPolygon(o, Qt::WindingFill);
                p.setBrush(Qt::NoBrush);
            }
            p.setPen(it.pen);
            for (const QPolygonF& run : it.runs)
                p.drawPolyline(run);
        }
        p.setPen(Qt::NoPen);
        for (const Dots& d : dots) {
            p.setBrush(d.colour);
            for (const QPolygonF& disc : d.discs)
                p.drawPolygon(disc);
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
    st.counters["paths"] = double(floor.count);
}

// The overlays, and a tool preview the benchmark sets.
struct BenchLayers : TOverlayLayers {
    using TOverlayLayers::TOverlayLayers;
    std::function<void(QPainter&)> previews;
    void toolPreviews(QPainter& p) const override {
        if (previews)
            previews(p);
    }
};

// The window's frame as the user sees it while a line is drawn: the fitted
// 10,000-shape drawing with grid, scale bar and both 25-pixel rulers, a
// sticky point and a line preview from the first click to the pointer.
struct Window {
    Scene scene{mixedDrawing(), true};
    TOverlayInputs inputs;
    BenchLayers layers{scene.state, inputs};
    TCanvasFrameCache frames;
    TRulerFrameCache rulers;
    QImage rulerX{1920, 25, QImage::Format_ARGB32_Premultiplied};
    QImage rulerY{25, 1080, QImage::Format_ARGB32_Premultiplied};

    Window() {
        TCanvasState& s = scene.state;
        s.showGrid = true;
        s.tool = TCanvasTool::Line;
        s.clickedPoints = {s.view.screenToReal({300.0f, 300.0f})};
        s.layers = &layers;
        layers.previews = [&s](QPainter& p) {
            const TPointF a = s.view.realToScreen(s.clickedPoints.front());
            p.setPen(QPen(Qt::yellow, 1.5));
            p.drawLine(QPointF(a.x, a.y), QPointF(s.lastMousePos.x, s.lastMousePos.y));
        };
        pointAt(0);
    }

    // The pointer at the i-th of 50 places, with a sticky point under it.
    void pointAt(int i) {
        TCanvasState& s = scene.state;
        s.lastMousePos = {900.0f + float(i % 50) * 3.0f, 500.0f + float(i % 7)};
        s.stickyExists = true;
        s.stickyPoint = s.view.screenToReal(s.lastMousePos);
    }

    // Canvas and both rulers, through the retained pictures or directly.
    void paint(bool retained) {
        const TCanvasState& s = scene.state;
        {
            QPainter p(&frame());
            benchmark::DoNotOptimize(retained ? frames.paint(p, s) : paintCanvas(p, s));
        }
        QPainter px(&rulerX);
        QPainter py(&rulerY);
        if (retained) {
            rulers.paint(px, TRulerAxis::Horizontal, QSizeF(1920, 25), s, inputs);
            rulers.paint(py, TRulerAxis::Vertical, QSizeF(25, 1080), s, inputs);
        } else {
            paintRuler(px, TRulerAxis::Horizontal, QSizeF(1920, 25), s, inputs);
            paintRuler(py, TRulerAxis::Vertical, QSizeF(25, 1080), s, inputs);
        }
    }
};

// A pointer move: the sticky point and the line preview change.
void BM_PointerMove10k(benchmark::State& st) {
    Window w;
    w.paint(true);
    int i = 0;
    for (auto _ : st) {
        w.pointAt(++i);
        w.paint(true);
    }
    st.counters["shape_repaints"] = double(w.frames.drawingPaints());
}

// A view change: the view pans by a pixel, back and forth; everything is
// painted again.
void BM_ViewChange10k(benchmark::State& st) {
    Window w;
    w.paint(true);
    int i = 0;
    for (auto _ : st) {
        w.scene.state.view.FOffset.x += (i++ & 1) ? -1.0f : 1.0f;
        w.paint(true);
    }
    st.counters["shape_repaints"] = double(w.frames.drawingPaints());
}

// The same frame painted directly, as before the pictures were kept.
void BM_WholeFrameDirect10k(benchmark::State& st) {
    Window w;
    int i = 0;
    for (auto _ : st) {
        w.pointAt(++i);
        w.paint(false);
    }
}

// The floor of a repaint: copying the finished frame (and rulers) once.
void BM_FrameCopy(benchmark::State& st) {
    Window w;
    w.paint(true);
    const QImage finished = frame().copy(), x = w.rulerX.copy(), y = w.rulerY.copy();
    for (auto _ : st) {
        for (auto [to, from] : {std::pair{&frame(), &finished}, std::pair{&w.rulerX, &x}, std::pair{&w.rulerY, &y}}) {
            QPainter p(to);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPointF(0, 0), *from);
        }
    }
}

// A window showing the model through the canvas's view, for the tool
// routines that draw their previews themselves.
class ViewWindow : public QuietWindow {
public:
    explicit ViewWindow(const TViewTransform& view) : FView(view) {}
    TPointerView pointerView() const override {
        TPointerView v;
        v.FScale = FView.FScale;
        v.FOffset = FView.FOffset;
        return v;
    }

private:
    TViewTransform FView;
};

// A pointer move with the real preview of a tool beside the same frame
// without one: 0 none, 1 the line tool after its first point, 2 the arc
// tool in radius mode after two points, 3 the distance-marking tool's next
// mark from a line's start.
void BM_PointerMovePreview10k(benchmark::State& st) {
    Window w;
    TCanvasState& s = w.scene.state;
    ViewWindow window(s.view);
    TEditorCore core(window);
    core.style().FCurrentColor = 0xFFFFFFFF;
    core.style().FCurrentThickness = 1.0f;
    TToolPreviewInputs in;
    in.core = &core;
    in.currentColor = core.style().FCurrentColor;
    // The core's current tool paints its preview from the core's clicked points.
    const auto previewTool = [&](TToolKind tool) {
        core.selectTool(tool);
        core.pointer().Clicked_Points = QList<TPointF>(s.clickedPoints.begin(), s.clickedPoints.end());
        w.layers.previews = [&s, &in](QPainter& p) {
            TShapePainter sp(p, s);
            drawToolPreviews(sp, in);
        };
    };
    switch (st.range(0)) {
    case 0:
        w.layers.previews = {};
        st.SetLabel("no preview");
        break;
    case 1:
        s.tool = TCanvasTool::Line;
        previewTool(TToolKind::Line);
        st.SetLabel("line");
        break;
    case 2:
        s.tool = TCanvasTool::Arc;
        core.toolOptions().get<TDrawingOptions>().arcMode = TDrawingOptions::TArcMode::Radius;
        core.toolOptions().get<TDrawingOptions>().arcRadius = 30.0f;
        s.clickedPoints.push_back(s.view.screenToReal({700.0f, 320.0f}));
        previewTool(TToolKind::Arc);
        st.SetLabel("arc");
        break;
    default: {
        // The start of the line nearest the pointer holds the run.
        {
            auto change = core.change();
            change.wholeList() = mixedDrawing();
            change.commitWithoutStep();
        }
        const TPointF pointer = s.view.screenToReal(s.lastMousePos);
        TPointF start;
        float best = -1.0f;
        for (const TVek_Path& shape : core.document())
            if (shape.ShapeType() == shape_kind::Line) {
                const float d = std::hypot(shape.StartPt().x - pointer.x, shape.StartPt().y - pointer.y);
                if (best < 0.0f || d < best) {
                    best = d;
                    start = shape.StartPt();
                }
            }
        s.tool = TCanvasTool::DistMarkLine;
        s.clickedPoints = {start};
        previewTool(TToolKind::DistMarkLine);
        st.SetLabel("distance mark");
        break;
    }
    }
    w.paint(true);
    int i = 0;
    for (auto _ : st) {
        w.pointAt(++i);
        w.paint(true);
    }
}

void BM_Paint10k_Fit(benchmark::State& st) { paintBench(st, mixedDrawing(), true); }
void BM_Floor10k_Fit(benchmark::State& st) { floorBench(st, mixedDrawing(), true); }
void BM_Paint10k_Corner(benchmark::State& st) { paintBench(st, mixedDrawing(), false); }
void BM_Floor10k_Corner(benchmark::State& st) { floorBench(st, mixedDrawing(), false); }
void BM_PaintHoles100k_Fit(benchmark::State& st) { paintBench(st, holeDrawing(), true); }
void BM_FloorHoles100k_Fit(benchmark::State& st) { floorBench(st, holeDrawing(), true); }

}  // namespace

BENCHMARK(BM_PointerMove10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerMovePreview10k)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewChange10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeFrameDirect10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);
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
