// Retained canvas and ruler pictures never go stale: after each kind of
// change, the frame composed from a long-lived cache equals the frame
// painted from scratch, and only the bands the change reaches are painted
// again. Whole images are compared here, since equality is the promise.
#include "canvas/canvas_painter.h"
#include "canvas/colour_scheme.h"
#include "canvas/frame_cache.h"
#include "canvas/overlays.h"

#include "model/draw_pallet.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include "support/test_irons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "scripted_layers.h"

namespace {

constexpr int kW = 240, kH = 160;

// A drawing on two layers with grid, scale bar, a sticky point and a line
// preview from the first clicked point to the pointer.
struct Scene {
    // The state, and the preview callback through this, point into the same object, so a Scene
    // cannot be copied or moved and still paint itself.
    Scene() {
        state.document = &doc;
        state.selection = &selection;
        state.palette = &palette;
        state.intersections = &intersections;
        state.scheme = applyBackgroundColorScheme(true, palette);
        state.view.FScale = {10.0f, 10.0f};
        state.view.FOffset = {0.5f, 0.5f};
        state.canvasSize = QSizeF(kW, kH);
        state.showGrid = true;
        state.showIntersections = true;
        state.tool = TCanvasTool::Line;
        state.clickedPoints = {{3.0f, 3.0f}};
        // In pixels, while the sticky point is in millimetres: (150, 90) is where (15, 9) lands at
        // this scale, apart from the half-pixel offset.
        state.lastMousePos = {150.0f, 90.0f};
        state.stickyExists = true;
        state.stickyPoint = {15.0f, 9.0f};
        state.layers = &layers;
        layers.previews = [this](QPainter& p) {
            // The clicked point is stored in millimetres and must pass through the view, (3, 3)
            // becoming (30.5, 30.5); the pointer is already in pixels.
            const TPointF a = state.view.realToScreen(state.clickedPoints.front());
            p.setPen(QPen(Qt::yellow, 1.5));
            p.drawLine(QPointF(a.x, a.y), QPointF(state.lastMousePos.x, state.lastMousePos.y));
        };
        layer = doc.Layers().front();
        second = doc.addLayer(-1);
        line = addLine({2, 2}, {20, 12}, layer);
        addLine({2, 12}, {20, 2}, second);
        // The arc uses palette entry 3 and the lines entry 0, so recolouring entry 0 and hiding
        // entry 3 in changes() touch different shapes.
        TVek_Path arc(3, palette.at(3).GetColor(), 2.0f, TStrokeDash::Solid, ++lastId);
        arc.drawArcPath({12, 7}, {4, 4}, {16, 7}, {12, 3}, 270);
        doc.add(arc, layer);
        TVek_Path hole(TPalletList::kStitchingHole, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, ++lastId);
        hole.createStichPath({6, 10}, false, iron("D", 1.0f, 0.4f, 45.0f), 0, 0);
        doc.add(hole, layer);
        // The lines cross at their common midpoint, ((2 + 20) / 2, (2 + 12) / 2) = (11, 7). Keys 0
        // and 1 stand for those lines, so the order of the adds above matters.
        intersections.Add(TIntersection({11, 7}, doc.keyAt(0), doc.keyAt(1)));
    }

    int addLine(TPointF a, TPointF b, int onLayer) {
        TVek_Path s(0, palette.at(0).GetColor(), 2.0f, TStrokeDash::Solid, ++lastId);
        s.drawLinePath(a, b);
        return doc.add(s, onLayer);
    }

    // Magenta remains wherever a painter leaves a pixel untouched, so a gap in the composed frame
    // differs from the frame painted from scratch. At dpr 2 the image has 480 × 320 pixels but is
    // still painted in 240 × 160 units.
    QImage blank(qreal dpr) const {
        QImage img(int(kW * dpr), int(kH * dpr), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::magenta);
        return img;
    }

    QImage fromScratch(qreal dpr) const {
        QImage img = blank(dpr);
        QPainter p(&img);
        paintCanvas(p, state);
        return img;
    }

    // The cache belongs to the caller and outlives the call: what it keeps from earlier frames is
    // what the comparison puts to the test.
    QImage composed(TCanvasFrameCache& cache, qreal dpr) const {
        QImage img = blank(dpr);
        QPainter p(&img);
        cache.paint(p, state);
        return img;
    }

    TShapeList doc;
    TSelection selection;
    TShapeList undoPoint;
    TPalletList palette;
    TIntersections intersections;
    TOverlayInputs inputs;
    TCanvasState state;
    // Comes after state and inputs because it is built from them, and members are built in order
    // of declaration.
    ScriptedLayers layers{state, inputs};
    int layer = 0, second = 0, line = 0, lastId = 0;
};

int maxChannelDifference(const QImage& a, const QImage& b) {
    // Channels differ by 255 at most, so 256 fails any bound a caller could sensibly set.
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        }
    return worst;
}

// Bit 1 is the drawing band and bit 2 the ground band, tested with & below. Both is 1 | 2; the
// table has no change that repaints the ground alone.
enum Repaints { None = 0, Drawing = 1, Both = 3 };

struct Change {
    const char* name;
    std::function<void(Scene&)> apply;
    Repaints repaints;
};

// The changes are applied to one scene in this order and add up. The undo entry needs the snapshot
// taken by the shape edit before it, so the two must keep their order.
const std::vector<Change>& changes() {
    static const std::vector<Change> all = {
        {"pointer and sticky point", [](Scene& s) {
             s.state.lastMousePos = {60.0f, 120.0f};
             s.state.stickyPoint = {6.0f, 12.0f};
         }, None},
        {"shape edit", [](Scene& s) {
             s.undoPoint = s.doc.snapshot();
             s.doc.edit(s.line).drawLinePath({2, 4}, {22, 14});
         }, Drawing},
        {"undo", [](Scene& s) { s.doc = s.undoPoint; }, Drawing},
        {"layer hidden", [](Scene& s) { s.doc.SetlayerVisible(s.second, false); }, Drawing},
        {"palette colour", [](Scene& s) { s.palette.at(0).SetColor(0xFFFF8000); }, Drawing},
        {"palette entry hidden", [](Scene& s) { s.palette.at(3).FIsVisible = false; }, Drawing},
        {"intersection added", [](Scene& s) {
             s.intersections.Add(TIntersection({4, 4}, s.doc.keyAt(0), s.doc.keyAt(3)));
         }, Drawing},
        {"selection", [](Scene& s) { s.selection.select(s.doc.keyAt(s.line)); }, Drawing},
        {"scheme switch", [](Scene& s) { s.state.scheme = applyBackgroundColorScheme(false, s.palette); }, Both},
        {"zoom", [](Scene& s) { s.state.view.FScale = {13.0f, 13.0f}; }, Both},
        {"pan", [](Scene& s) { s.state.view.FOffset = s.state.view.FOffset + TPointF(7.25f, -3.0f); }, Both},
        {"grid off", [](Scene& s) { s.state.showGrid = false; }, Both},
        {"length unit (layer inputs)", [](Scene& s) {
             s.inputs.lengthFormat.UnitMode = TUnitMode::umIN;
             s.inputs.lengthFormat.LargeTickInterval = 8;
             s.inputs.lengthFormat.SmallTickInterval = 4;
             // The units live in inputs, which the canvas cache is not handed. Setting hookInputs
             // records the change in the state, the one thing it is handed besides the painter.
             s.state.hookInputs = 1;
         }, Both},
    };
    return all;
}

TEST(FrameCache, ComposedFrameEqualsAFrameFromScratchAfterEveryChange) {
    for (qreal dpr : {1.0, 2.0}) {
        Scene s;
        TCanvasFrameCache cache;
        ASSERT_EQ(s.composed(cache, dpr), s.fromScratch(dpr)) << "first paint at dpr " << dpr;
        QImage previous = s.fromScratch(dpr);
        for (const Change& c : changes()) {
            const std::string name = std::string(c.name) + " at dpr " + std::to_string(dpr);
            const int ground = cache.groundPaints(), drawing = cache.drawingPaints();
            c.apply(s);
            const QImage expected = s.fromScratch(dpr);
            // Without a visible change a stale frame would pass the comparison below.
            EXPECT_NE(expected, previous) << name << ": the change must show";
            EXPECT_EQ(s.composed(cache, dpr), expected) << name;
            EXPECT_EQ(cache.groundPaints() - ground, (c.repaints & 2) ? 1 : 0) << name;
            EXPECT_EQ(cache.drawingPaints() - drawing, (c.repaints & 1) ? 1 : 0) << name;
            // Painting again with nothing changed paints no band again.
            EXPECT_EQ(s.composed(cache, dpr), expected) << name;
            // Still measured from before the change: the second composed() must not have raised
            // the total.
            EXPECT_EQ(cache.drawingPaints() - drawing, (c.repaints & 1) ? 1 : 0) << name;
            previous = expected;
        }
    }
}

// A pan or zoom under way changes the view paint after paint; a shape edit
// or a pointer move after it still composes the frame painted from scratch.
TEST(FrameCache, ViewChangingPaintAfterPaintThenAnEditStaysTrue) {
    Scene s;
    TCanvasFrameCache cache;
    s.composed(cache, 1.0);
    const std::vector<std::function<void(Scene&)>> steps = {
        [](Scene& c) { c.state.view.FOffset = c.state.view.FOffset + TPointF(3.0f, 1.0f); },
        [](Scene& c) { c.state.view.FScale = {12.0f, 12.0f}; },
        [](Scene& c) { c.state.view.FOffset = c.state.view.FOffset + TPointF(-5.5f, 2.0f); },
        [](Scene& c) { c.doc.edit(c.line).drawLinePath({3, 3}, {18, 13}); },
        [](Scene& c) { c.state.lastMousePos = {40.0f, 30.0f}; },
        [](Scene& c) { c.state.view.FOffset = c.state.view.FOffset + TPointF(1.0f, 1.0f); },
        [](Scene& c) { c.doc.SetlayerVisible(c.second, false); },
    };
    // The steps build on each other: FOffset.x goes 0.5, 3.5, -2, -1. Step 3 is the edit right
    // after three view changes, step 4 the pointer move.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i](s);
        EXPECT_EQ(s.composed(cache, 1.0), s.fromScratch(1.0)) << "step " << i;
    }
}

TEST(FrameCache, DragsRepaintTheShapesAndPaperIsPaintedDirectly) {
    Scene s;
    TCanvasFrameCache cache;
    s.composed(cache, 1.0);
    // A selection drag paints shapes where the pointer takes them: the
    // drawing band follows every pointer move.
    s.state.isShapeDragging = true;
    // Two positions one pixel apart, each costing exactly one repaint; without a drag a pointer
    // move costs none, as the first entry of changes() expects.
    for (float x : {100.0f, 101.0f}) {
        s.state.lastMousePos = {x, 50.0f};
        const int before = cache.drawingPaints();
        EXPECT_EQ(s.composed(cache, 1.0), s.fromScratch(1.0)) << x;
        EXPECT_EQ(cache.drawingPaints(), before + 1) << x;
    }
    // Print previews and printed pages are painted directly.
    s.state.isShapeDragging = false;
    s.state.print.isPreviewing = true;
    // Read after the drag, since neither counter may move from here on: the preview must match
    // without a band being painted.
    const int ground = cache.groundPaints(), drawing = cache.drawingPaints();
    EXPECT_EQ(s.composed(cache, 1.0), s.fromScratch(1.0));
    EXPECT_EQ(cache.groundPaints(), ground);
    EXPECT_EQ(cache.drawingPaints(), drawing);
}

// Rulers: the ticks and labels are kept, the ground and the marker under
// them painted each time.
TEST(FrameCache, RulersComposedEqualRulersFromScratch) {
    struct RulerChange {
        const char* name;
        std::function<void(Scene&)> apply;
        bool scalePainted;
    };
    // As in changes(), the cases add up on one scene: the selection band case first clears the
    // clicked point set by the case before.
    const RulerChange cases[] = {
        {"pointer", [](Scene& s) { s.state.stickyExists = false; s.state.lastMousePos = {77.0f, 33.0f}; }, false},
        {"pan", [](Scene& s) { s.state.view.FOffset = s.state.view.FOffset + TPointF(12.5f, 4.0f); }, true},
        {"zoom", [](Scene& s) { s.state.view.FScale = {21.0f, 21.0f}; }, true},
        {"clicked point moves the origin", [](Scene& s) { s.state.clickedPoints = {{4.5f, 2.0f}}; }, true},
        {"selection band", [](Scene& s) {
             s.state.clickedPoints.clear();
             s.state.selectionCount = 1;
             s.inputs.selectedBoundary = TRectF(2.0f, 3.0f, 9.0f, 6.0f);
         }, true},
        {"scheme switch", [](Scene& s) { s.state.scheme = applyBackgroundColorScheme(false, s.palette); }, true},
        {"length unit", [](Scene& s) { s.inputs.lengthFormat.UnitMode = TUnitMode::umIN; }, true},
    };
    for (qreal dpr : {1.0, 2.0}) {
        Scene s;
        TRulerFrameCache cache;
        // Runs draw on a magenta image the size of the axis, 240 × 25 or 25 × 160 units, so that
        // kept, fresh and direct rulers start from the same pixels.
        const auto paint = [&](TRulerAxis axis, const std::function<void(QPainter&, QSizeF)>& draw) {
            const QSizeF size = axis == TRulerAxis::Horizontal ? QSizeF(kW, 25) : QSizeF(25, kH);
            QImage img(int(size.width() * dpr), int(size.height() * dpr), QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            img.fill(Qt::magenta);
            QPainter p(&img);
            draw(p, size);
            return img;
        };
        // Takes the cache as a parameter so that a long-lived and a fresh one go through the same
        // call. Unlike the canvas cache it is handed the inputs, so the length unit case needs no
        // hookInputs.
        const auto cached = [&](TRulerAxis axis, TRulerFrameCache& with) {
            return paint(axis, [&](QPainter& p, QSizeF size) { with.paint(p, axis, size, s.state, s.inputs); });
        };
        // Both axes are painted once before the first case; otherwise the pointer case, which
        // expects no scale repaint, would count the first painting.
        for (TRulerAxis axis : {TRulerAxis::Horizontal, TRulerAxis::Vertical})
            cached(axis, cache);
        for (const RulerChange& c : cases) {
            const std::string name = std::string(c.name) + " at dpr " + std::to_string(dpr);
            c.apply(s);
            for (TRulerAxis axis : {TRulerAxis::Horizontal, TRulerAxis::Vertical}) {
                // One cache and one counter serve both axes, so the count is taken anew for each
                // axis.
                const int before = cache.scalePaints();
                const QImage kept = cached(axis, cache);
                // An empty cache has to paint its scale now, so an equal picture shows that the
                // kept one is up to date. Its paints go to its own counter.
                TRulerFrameCache fresh;
                EXPECT_EQ(kept, cached(axis, fresh)) << name;
                EXPECT_EQ(cache.scalePaints() - before, c.scalePainted ? 1 : 0) << name;
                // Laid over the marker as one picture, ticks and labels blend
                // with it a rounding step apart from being painted over it.
                const QImage direct =
                    paint(axis, [&](QPainter& p, QSizeF size) { paintRuler(p, axis, size, s.state, s.inputs); });
                EXPECT_LE(maxChannelDifference(kept, direct), 2) << name;
            }
        }
    }
}

}  // namespace
