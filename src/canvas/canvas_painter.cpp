/*
 * Paints the canvas in three bands, ground, drawing and live, from a constant TCanvasState.
 * paintCanvas runs them in that order on one painter, while paintCanvasBand lets a caller paint a
 * single band. Pen, brush, opacity, font, stroke and the outcome travel from band to band in the
 * TCanvasBandEnd, so the bands need the same carry and this order. Shapes without an ID and a
 * moved sticky point are only reported in the outcome, for the caller to act on.
 */
#include "canvas/canvas_painter.h"

#include "canvas/canvas_texts.h"
#include "canvas/shape_painter.h"
#include "model/draw_pallet.h"
#include "geometry/geometry_routines.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// Written as 0xAARRGGBB, all opaque.
constexpr TAlphaColor kRed = 0xFFFF0000;
constexpr TAlphaColor kBlue = 0xFF0000FF;
constexpr TAlphaColor kGreen = 0xFF00FF00;
constexpr TAlphaColor kDarkGreen = 0xFF008000;
constexpr TAlphaColor kYellow = 0xFFFFFF00;
constexpr TAlphaColor kOrange = 0xFFFFA500;
constexpr TAlphaColor kWhite = 0xFFFFFFFF;

// The box that encloses the circle: centre (10, 10) with radius 3 gives x and y from 7 to 13.
QRectF discAbout(QPointF c, double r) { return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r); }

// Looks a layer's visibility up once per run of shapes on the same layer.
class LayerVisibility {
public:
    explicit LayerVisibility(const TShapeList& doc) : doc_(doc) {}
    // known_ is needed because layer_ starts at 0, which may be a real layer. The answer is not
    // refreshed while the layer stays the same, so an object must not outlive a change of
    // visibility; shapePass makes a new one each time.
    bool operator()(int layer) {
        if (!known_ || layer != layer_) {
            layer_ = layer;
            visible_ = doc_.GetlayerVisible(layer);
            known_ = true;
        }
        return visible_;
    }

private:
    const TShapeList& doc_;
    int layer_ = 0;
    bool visible_ = false;
    bool known_ = false;
};

// Which shapes a paint leaves out: those whose box, grown by all they draw
// around it (stroke, handles, arrow heads, marks), misses the area painted.
// A shape that reaches into the area by any part is drawn whole.
struct TShapeCull {
    // While false nothing is left out; shapeCull returns it so when it cannot work out a reliable
    // area.
    bool active = false;
    TRectF area;               // model mm, normalised
    float mmPerPixel = 0.0f;   // the larger of the two axes
    float pixelsPerThickness = 1.0f;
    float bezierOffsetMm = 0.0f;

    // With thickness 2, one pixel per unit and 0.1 mm per pixel the box grows by 0.2 mm. If the
    // area starts at x = 10, a shape ending at 9.7 reaches 9.9 and is left out, while one ending
    // at 9.9 reaches 10.1 and is drawn.
    bool misses(const TVek_Path& s) const {
        const TRectF b = s.getBoundary();
        float extra = std::max(s.Thickness(), 0.0f) * pixelsPerThickness * mmPerPixel;
        if (s.ShowArrowSt() || s.ShowArrowEd())
            extra += std::fabs(s.ArrowLen());
        if (s.ShowBezierOffsetSupport())
            extra += bezierOffsetMm;
        // A reach that is infinite or not a number cannot be compared, so the shape is drawn to be
        // sure.
        if (!std::isfinite(extra))
            return false;
        // min and max allow for boxes with swapped sides, and the strict comparisons keep a shape
        // that just touches the area.
        return std::min(b.left, b.right) - extra > area.right || std::max(b.left, b.right) + extra < area.left ||
               std::min(b.top, b.bottom) - extra > area.bottom || std::max(b.top, b.bottom) + extra < area.top;
    }
};

// Made anew for each band, so out_, mouse_ and the text layout in texts_ last for one band unless
// runBand copies them to the carry. It keeps references to the painter and the state, which must
// both outlive it.
class CanvasPaint {
public:
    CanvasPaint(QPainter& p, const TCanvasState& st) : p_(p), st_(st), sp_(p, st) {}

    // The bands one after another; each starts from where the one below
    // ended (stroke, pen, brush, opacity, font), so bands painted apart onto
    // separate surfaces give the frame painted at once.
    void runBand(TCanvasBand band, TCanvasBandEnd& carry) {
        // The outer save and restore give the caller's painter back unchanged. What the next band
        // needs is therefore read into the carry before the restore, and in the first band, with
        // nothing carried, the painter's own settings stand.
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing, true);
        if (carry.started) {
            p_.setPen(carry.pen);
            p_.setBrush(carry.brush);
            p_.setOpacity(carry.opacity);
            p_.setFont(carry.font);
            sp_.setStroke(carry.stroke);
        }
        out_ = std::move(carry.outcome);
        // Every band starts from the pointer position in the state; a shift made in pointerRing
        // lasts only to the end of its band.
        mouse_ = st_.lastMousePos;
        switch (band) {
        case TCanvasBand::Ground: ground(); break;
        case TCanvasBand::Drawing: drawing(); break;
        case TCanvasBand::Live: live(); break;
        }
        // Flushed before the restore, so that nothing still pending in sp_ is drawn with the
        // caller's settings.
        sp_.flush();
        carry.started = true;
        carry.stroke = sp_.stroke();
        carry.pen = p_.pen();
        carry.brush = p_.brush();
        carry.opacity = p_.opacity();
        carry.font = p_.font();
        carry.outcome = std::move(out_);
        p_.restore();
    }

private:
    // Background, tracing images, grid.
    void ground() {
        // The background covers the whole canvas, so it must come first. The grid is left out of
        // print, but tracing images are printed when they are shown.
        background();
        if (st_.hasBackdrops && st_.showBackdrops)
            sp_.runOnPainter([this](QPainter& p) { st_.layers->drawBackdrops(p); });
        if (st_.showGrid && !st_.printing())
            sp_.runOnPainter([this](QPainter& p) { st_.layers->paintGrid(p); });
    }

    // Print areas, shapes, group frames, mandala guides, intersections, tangent snap points.
    void drawing() {
        const TRectF visible = st_.view.getVisibleWorldRect(st_.canvasSize);
        // Colour, width and dash are set anew; only the fill is kept from the band below.
        sp_.setStroke({kGreen, 1.0f, TStrokeDash::Solid, sp_.stroke().fill});
        if (st_.showPrintAreas && st_.isPrintAreaAvailable)
            sp_.runOnPainter([this](QPainter& p) { st_.layers->paintPrintAreas(p); });
        // The document and the palette may each be null, and shapePass dereferences both, so this
        // test has to stay in front of it.
        if (st_.document && st_.palette)
            shapePass(visible);
        sp_.runOnPainter([this](QPainter& p) { st_.layers->drawGroupFrames(p); });
        if (st_.isMandalaMode && st_.mandalaGuides)
            sp_.runOnPainter([this](QPainter& p) { drawMandalaGuides(p, st_.view, *st_.mandalaGuides); });
        if (st_.showIntersections && st_.intersections && st_.document && st_.palette)
            intersections();
        snapPoints();
    }

    // Everything from the iron preview up: what follows the pointer
    // and the tools, and what lies above it.
    void live() {
        stickyMarker();
        clickedPoints();
        sp_.runOnPainter([this](QPainter& p) { st_.layers->toolPreviews(p); });
        if (st_.showRuler)
            sp_.runOnPainter([this](QPainter& p) { st_.layers->drawMeasureTape(p); });
        sp_.setStrokeColor(st_.scheme.FColor_Drawing);
        sp_.runOnPainter([this](QPainter& p) { st_.layers->textInsertionMark(p); });
        if (!st_.printing() && st_.inLineSymmetryMode)
            symmetryCaption();
        if (st_.showStitchPattern || (st_.document && st_.document->NumAlwaysShowStitchSimulator() > 0))
            sp_.runOnPainter([this](QPainter& p) { st_.layers->drawStitchSimulation(p); });
        messageBoxes();
        pointerRing();
        sp_.runOnPainter([this](QPainter& p) { st_.layers->paintTangentScenes(p); });
        // Comes after pointerRing, which may move mouse_ when it takes a new sticky point; the
        // notch step then starts from the moved position.
        if (st_.isNotchMode && !st_.clickedPoints.empty()) {
            const TPointF at = screenToRealSnapped(st_, mouse_);
            sp_.runOnPainter([&](QPainter& p) { st_.layers->notchToolStep(p, at); });
        }
        if (!st_.printing())
            sp_.runOnPainter([this](QPainter& p) { st_.layers->drawScaleBar(p); });
    }

    void background() {
        const TAlphaColor c = canvasClearColour(st_.printing(), st_.scheme.FIsBlackBackgroundMode, st_.whiteBGColor);
        p_.fillRect(QRectF(QPointF(0, 0), st_.canvasSize), QColor::fromRgba(c));
    }

    // Looks the entry up by index first and by the shape itself second; a shape with no entry
    // counts as visible.
    bool paletteVisible(const TVek_Path& s) {
        const TPalletList& pal = *st_.palette;
        const TDrawPallet* entry = pal.find(s.PalletIndex());
        if (!entry)
            entry = pal.getPalletOfPath(s);
        if (!entry || entry->FIsVisible)
            return true;
        // A shape with a catalog material stays visible under a hidden entry while the simulator
        // and its fill are both on.
        return !s.CatalogGUID().isNull() && st_.simulatorOn && st_.fillOn;
    }

    // Holes are drawn after all other shapes, and each group keeps the document's order: line,
    // hole, rectangle is drawn as line, rectangle, hole. A hole thus lies over shapes that follow
    // it in the document.
    void shapePass(const TRectF& visible) {
        const TShapeList& doc = *st_.document;
        const TShapeCull cull = shapeCull(visible);
        LayerVisibility layerVisible(doc);
        auto one = [&](int i) {
            const TVek_Path& s = doc.at(i);
            // Comes before the tests that return early, so a shape without an ID is reported even
            // when it is hidden, unselected or outside the area.
            if (s.ID() < 0)
                out_.shapesNeedingId.push_back(doc.keyAt(i));
            const bool selected = st_.isSelected(doc.keyAt(i));
            if (st_.printOrPreview() && st_.print.selectedShapesOnly && !selected)
                return;
            // Selected shapes are exempt from the cull and are drawn wherever they lie.
            if (cull.active && !selected && cull.misses(s))
                return;
            if (!paletteVisible(s) || !layerVisible(s.LayerID()))
                return;
            sp_.setStrokeDash(TStrokeDash::Solid);
            sp_.drawShape(s, false, selected);
        };
        const int n = doc.count();
        std::vector<int> holes;
        for (int i = 0; i < n; ++i) {
            if (doc.at(i).ShapeType() == shape_kind::Hole)
                holes.push_back(i);
            else
                one(i);
        }
        for (int i : holes)
            one(i);
        sp_.flush();
    }

    // On screen the visible model rectangle; for paper and the preview the
    // device area, per axis (a calibrated printer scales the axes apart).
    // Marks of fixed pixel size reach 16 pixels past a shape's box at most.
    TShapeCull shapeCull(const TRectF& visible) const {
        TShapeCull c;
        const TViewTransform& v = st_.view;
        const float sx = std::fabs(v.FScale.x), sy = std::fabs(v.FScale.y);
        // Written as a negated comparison so that a scale that is not a number also returns here,
        // with the cull off, before the divisions below.
        if (!(sx > 0.0f) || !(sy > 0.0f))
            return c;
        // The smaller scale gives the larger distance per pixel, so the growth is enough on both
        // axes. At 10 and 8 pixels per mm it is 0.125 mm, and the margin of 16 pixels becomes 2
        // mm.
        c.mmPerPixel = 1.0f / std::min(sx, sy);
        TRectF r = visible;
        if (st_.printOrPreview()) {
            if (!p_.transform().isIdentity())
                return c;  // the device area is not the canvas's
            const float w = float(st_.canvasSize.width()), h = float(st_.canvasSize.height());
            // Solves screen = model × scale + offset for the canvas edges: with offset 50 and
            // scale 10 the left edge, pixel 0, lies at -5 mm.
            r = TRectF(-v.FOffset.x / v.FScale.x, -v.FOffset.y / v.FScale.y, (w - v.FOffset.x) / v.FScale.x,
                       (h - v.FOffset.y) / v.FScale.y);
            c.pixelsPerThickness = std::max(st_.print.lineFactor, 0.0f);
        }
        const float margin = 16.0f * c.mmPerPixel;
        // A negative scale swaps the sides, so they are sorted before the margin is added
        // outwards.
        c.area = TRectF(std::min(r.left, r.right) - margin, std::min(r.top, r.bottom) - margin,
                        std::max(r.left, r.right) + margin, std::max(r.top, r.bottom) + margin);
        c.bezierOffsetMm = std::fabs(st_.bezierOffsetDistMm);
        // One bound that is not finite would make the comparisons in misses() meaningless, so the
        // cull stays off and everything is drawn.
        c.active = std::isfinite(c.area.left) && std::isfinite(c.area.right) && std::isfinite(c.area.top) &&
                   std::isfinite(c.area.bottom) && std::isfinite(c.pixelsPerThickness);
        return c;
    }

    void intersections() {
        const TShapeList& doc = *st_.document;
        const TPalletList& pal = *st_.palette;
        // A key of 0, or one that finds no shape, does not hide the point. The palette is looked
        // up by index only, without the fallback and the simulator exception of paletteVisible.
        auto hidden = [&](std::uint64_t key) {
            const TVek_Path* s = key ? doc.findPathByKey(key) : nullptr;
            if (!s)
                return false;
            if (!doc.GetlayerVisible(s->LayerID()))
                return true;
            const TDrawPallet* e = pal.find(s->PalletIndex());
            return e && !e->FIsVisible;
        };
        for (const TIntersection& ict : *st_.intersections) {
            // One hidden shape of the two is enough to leave the point out.
            if (hidden(ict.Key1) || hidden(ict.Key2))
                continue;
            // Real crossings are red, other meeting points blue.
            const TAlphaColor c = ict.IsCrossing ? kRed : kBlue;
            sp_.setStrokeColor(c);
            sp_.setFillColor(c);
            sp_.fillEllipse(discAbout(sp_.toScreen(ict.Point), 3.0), 1.0f);
        }
    }

    void snapPoints() {
        for (TPointF pt : st_.snapPoints) {
            const QPointF c = sp_.toScreen(pt);
            sp_.setStrokeColor(kBlue);
            sp_.setFillColor(kBlue);
            sp_.fillEllipse(discAbout(c, 3.0), 1.0f);
            // A ring of radius 4 and width 2 covers 3 to 5 pixels from the centre, so it begins
            // where the blue disc ends. The colours are set inside the loop because this line
            // changes them for the next point.
            sp_.setStroke({kRed, 2.0f, TStrokeDash::Solid, kBlue});
            sp_.strokeRing(c, 4.0, 1.0f);
        }
    }

    void stickyMarker() {
        // Holding Ctrl hides the marker, and its mandala images with it.
        if (!st_.stickyExists || st_.ctrlHeld)
            return;
        sp_.setStrokeColor(st_.scheme.FHandleColor);
        sp_.setFillColor(st_.scheme.FHandleColor);
        sp_.fillEllipse(discAbout(sp_.toScreen(st_.stickyPoint), 4.0), 0.8f);
        if (!st_.isMandalaMode)
            return;
        for (TPointF q : st_.layers->mandalaStickyImages(st_.stickyPoint)) {
            sp_.fillEllipse(discAbout(sp_.toScreen(q), 4.0), 0.8f);
            // The colour changes after a disc is drawn, so the first image still has the handle
            // colour and the later ones take the centre-line colour.
            sp_.setFillColor(st_.scheme.FColor_Centerline);
        }
    }

    void clickedPoints() {
        for (TPointF pt : st_.clickedPoints) {
            sp_.setStrokeColor(kYellow);
            sp_.setStrokeDash(TStrokeDash::Solid);
            sp_.strokeRing(sp_.toScreen(pt), 1.0, 1.0f);
        }
    }

    // The caption and the message boxes, laid out together so that neither
    // meets the other nor the scale bar.
    const std::vector<TCanvasTextBox>& canvasTexts() {
        // Laid out at the first call with the font the painter has then, and reused, so the
        // caption and the boxes come from one layout within a band.
        if (!texts_)
            texts_ = layoutCanvasTexts(st_, p_.font());
        return *texts_;
    }

    void symmetryCaption() {
        // Relies on the layout holding at least one text and putting the caption first while line
        // symmetry is on; front() of an empty list is undefined.
        const TCanvasTextBox& caption = canvasTexts().front();
        sp_.setStroke({caption.colour, 1.0f, TStrokeDash::Solid, caption.colour});
        writeText(caption);
    }

    // A laid-out text in the fill colour.
    void writeText(const TCanvasTextBox& t) {
        // Pending shapes go out first, so that a box's ground lies under its text. The pen takes
        // the current fill colour, so callers must set that before the call.
        sp_.flush();
        p_.save();
        p_.setFont(t.font);
        p_.setOpacity(1.0);
        p_.setPen(QColor::fromRgba(sp_.stroke().fill));
        p_.drawText(t.textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, t.text);
        p_.restore();
    }

    void messageBoxes() {
        for (const TCanvasTextBox& t : canvasTexts()) {
            if (t.ground.isEmpty())
                continue;  // the caption, written before
            // The same fill colour serves twice: the box's own colour for the ground, then white,
            // which writeText picks up for the letters.
            sp_.setFillColor(t.colour);
            sp_.fillRect(t.ground, 1.0f);
            sp_.setFillColor(kWhite);
            writeText(t);
        }
    }
    bool drawingToolActive() const {
        // While a shape is dragged the chosen tool does not count, so the tool alone brings up no
        // ring.
        if (st_.isShapeDragging)
            return false;
        switch (st_.tool) {
        case TCanvasTool::Line: case TCanvasTool::Dot: case TCanvasTool::Bezier: case TCanvasTool::Circle:
        case TCanvasTool::Rect: case TCanvasTool::Arc: case TCanvasTool::DimensionLine: case TCanvasTool::CenterLine:
        case TCanvasTool::Tangent:
            return true;
        default: return false;
        }
    }

    TPointF snapped(TPointF screen) const {
        return screenToRealSnapped(st_, screen);
    }

    // Picks one reference point, then rings the control points near it. A dragged edge decides
    // first, using the sticky point if there is one; next comes the snapped pointer, and the
    // rotation centre serves only when neither applies.
    void pointerRing() {
        const bool tool = drawingToolActive();
        const bool pointing = !st_.clickedPoints.empty() || st_.showRuler || tool;
        if (!(st_.isRotationCenterSpecified || st_.isEdgeDragging || pointing))
            return;
        TPointF ref;
        if (st_.isEdgeDragging)
            ref = st_.stickyExists ? st_.stickyPoint : snapped(mouse_);
        else if (pointing)
            ref = snapped(mouse_);
        else
            ref = st_.rotationCenter;
        sp_.setStroke({kBlue, 3.0f, TStrokeDash::Solid, kBlue});
        const QPointF refScreen = sp_.toScreen(ref);
        if (st_.isShapeDragging)
            sp_.strokeRing(refScreen, 10.0, 1.0f);
        if (!st_.highlightSnapTargets || st_.tangentCircleMode)
            return;
        const THoverPoints hover = st_.layers->hoverControlPoints(ref);
        bool near = false;
        for (TPointF q : hover.points) {
            const QPointF d = sp_.toScreen(q) - refScreen;
            // One point closer than 150 pixels is enough to ring all of them, even those further
            // off. An offset of (90, 120) is exactly 150 and does not count.
            if (std::hypot(d.x(), d.y()) < 150.0)
                near = true;
        }
        if (!near || st_.ctrlHeld)
            return;
        bool sticky = st_.stickyExists;
        for (TPointF q : hover.points) {
            if (hover.single) {
                const TPointF s = st_.view.realToScreen(q);
                const TPointF m = snapped(s);
                // Applies only if a sticky point already exists, snapping really moves the point,
                // and the pointer is within 2 pixels of it.
                if (sticky && !(m == q) && distanceBetween(s, mouse_) < 2.0f) {
                    // The window takes this over: the painter only reports it.
                    out_.stickyMoved = true;
                    out_.stickyPoint = m;
                    // Shifts the pointer by as much as snapping moved the point on screen: from
                    // 100 to 103 takes a pointer at 101 to 104. Later points in the loop are
                    // measured from there.
                    mouse_ = mouse_ + st_.view.realToScreen(m) - s;
                    out_.lastMousePos = mouse_;
                    sticky = true;
                    q = m;
                }
            }
            // An exact comparison, made after q may have been replaced by its snapped position;
            // only the point that is the reference itself gets the bright colour.
            const TAlphaColor c = (q == ref) ? (st_.scheme.FIsBlackBackgroundMode ? kYellow : kOrange) : kDarkGreen;
            sp_.setStroke({c, 2.0f, TStrokeDash::Solid, c});
            sp_.strokeRing(sp_.toScreen(q), 7.0, 1.0f);
        }
    }

    QPainter& p_;
    const TCanvasState& st_;
    TShapePainter sp_;
    TPaintOutcome out_;
    // A working copy, as the state is constant.
    TPointF mouse_;
    std::optional<std::vector<TCanvasTextBox>> texts_;
};

}  // namespace

void paintCanvasBand(QPainter& painter, const TCanvasState& state, TCanvasBand band, TCanvasBandEnd& carry) {
    CanvasPaint paint(painter, state);
    paint.runBand(band, carry);
}

// One carry serves all three bands, so each continues from the settings of the one below.
TPaintOutcome paintCanvas(QPainter& painter, const TCanvasState& state) {
    TCanvasBandEnd carry;
    for (TCanvasBand band : {TCanvasBand::Ground, TCanvasBand::Drawing, TCanvasBand::Live})
        paintCanvasBand(painter, state, band, carry);
    // The outcome is a member of carry, which a plain return would copy; the move avoids that.
    return std::move(carry.outcome);
}
