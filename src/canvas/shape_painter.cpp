/*
 * Draws model shapes through a QPainter: drawShape picks the stroke for a shape, then hands it to
 * the painter of its kind, which maps the geometry to screen pixels and uses the stroke and fill
 * primitives. The pen, brush and opacity last set are remembered in mode_, applied_ and opacity_,
 * so code that touches the painter directly must reset them to Unknown and -1. Tiny holes are not
 * drawn at once but gathered in batchPoints_; the primitives flush them before drawing, which
 * keeps the paint order, and the destructor flushes the rest. scratch_, poly_, outline_ and
 * dashes_ are buffers reused from call to call, so their contents last only until the next call
 * that fills them.
 */
#include "canvas/shape_painter.h"

#include "canvas/drawing_routines.h"
#include "canvas/ring_stamp.h"
#include "canvas/stroke_outline.h"
#include "model/draw_pallet.h"
#include "geometry/geometry_routines.h"
#include "model/vek_path.h"

#include <QPaintEngine>
#include <QPainter>
#include <QStaticText>
#include <QImage>
#include <QPainterPath>

#include <cstdint>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr TAlphaColor kShapeBlack = 0xFF000000;
constexpr TAlphaColor kShapeWhite = 0xFFFFFFFF;
constexpr TAlphaColor kShapeYellow = 0xFFFFFF00;
// A stored thickness above zero never turns into an invisible (or, for Qt,
// undefined negative) pen when the view is zoomed far out.
constexpr float kMinScreenThickness = 0.25f;
// Holes whose box is smaller than this on screen, or hardly larger than their
// centre dot, are drawn as marks, not outlines: at that size the dot covers
// what the outline would show.
constexpr float kTinyHolePixels = 3.0f;
// How far, in pixels, a polyline drawn for a curve may stray from it: what
// the painter's stroker allows itself when it flattens curves.
constexpr double kFlatness = 0.25;
// From this many marks on they are stamped into one image, drawn once.
constexpr std::size_t kStampFrom = 32;

// fromRgba keeps the alpha byte; building a QColor straight from the number would make it opaque.
QColor qcolor(TAlphaColor c) { return QColor::fromRgba(c); }

QRectF squareAbout(QPointF p, double half) { return QRectF(p.x() - half, p.y() - half, 2 * half, 2 * half); }

// The value a paint keeps under a key, made on first use; past 64 values the
// oldest is dropped.
template <typename Key, typename Value, typename Make>
const Value& kept(std::vector<std::pair<Key, Value>>& cache, const Key& key, Make make) {
    const auto found = std::find_if(cache.begin(), cache.end(), [&](const auto& e) { return e.first == key; });
    if (found != cache.end())
        return found->second;
    // A hit does not move its entry, so the oldest is the first made, not the least used. Erasing
    // and appending move the elements: a returned reference holds only until the next miss on the
    // same cache.
    if (cache.size() >= 64)
        cache.erase(cache.begin());
    cache.emplace_back(key, make());
    return cache.back().second;
}

}  // namespace

float screenThickness(float stored, float pixelsPerMm) {
    return screenThicknessFromLog(stored, std::log10(pixelsPerMm));
}

// Works on the logarithm so that a paint over many shapes takes it once. The pen grows by half a
// pixel for each tenfold zoom: a stored 1.0 gives 0.5 at 1 pixel per mm, 1.0 at 10 and 1.5 at 100.
float screenThicknessFromLog(float stored, float logPixelsPerMm) {
    // Written as a negation so that NaN, too, ends as 0, which the stroke primitives take as
    // nothing to draw.
    if (!(stored > 0.0f))
        return 0.0f;
    const float t = stored - 0.5f + logPixelsPerMm / 2.0f;
    // A zero or negative scale has no finite logarithm; the stored thickness is used unscaled
    // then.
    return std::isfinite(t) ? std::max(t, kMinScreenThickness) : stored;
}

// The zoom's logarithm is taken once here, so thicknesses follow the scale the view had at
// construction. The palette's entries left out of printing are gathered for isNotForPrint to
// compare with; without a palette the list stays empty.
TShapePainter::TShapePainter(QPainter& painter, const TCanvasState& state)
    : p_(painter), st_(state), logScale_(std::log10(state.view.FScale.x)) {
    if (st_.palette)
        for (int i = 0; i < TPalletList::count(); ++i) {
            const TDrawPallet& e = st_.palette->at(i);
            if (e.FIgnoreInPrinting)
                notForPrint_.push_back({e.GetColor(), e.FThickness, e.FDash});
        }
}

// Marks still batched would be lost without this, so the QPainter must still be active when this
// object goes.
TShapePainter::~TShapePainter() { flush(); }

// ---- Primitives ------------------------------------------------------------------

QPointF TShapePainter::toScreen(TPointF model) const {
    // Computed in double so that far-off points at a high zoom keep their fraction of a pixel.
    // With scale 10 and offset 5, a model x of 2 lands at 25.
    const TViewTransform& v = st_.view;
    return QPointF(double(model.x) * v.FScale.x + v.FOffset.x, double(model.y) * v.FScale.y + v.FOffset.y);
}

// Returns scratch_ itself: the next call overwrites it, so a caller must be done with one path
// before asking for another. The extra shift is in screen pixels and moves the whole path.
const QPainterPath& TShapePainter::screenPath(const TVek_Path& shape, QPointF extra) {
    const TPointF off = st_.view.FOffset + TPointF(float(extra.x()), float(extra.y()));
    scratch_.clear();
    st_.view.appendScreenPath(scratch_, shape.Data(), off);
    return scratch_;
}

bool TShapePainter::arcPolyline(const TVek_Path& shape) {
    // Stored arcs are flattened finely enough for the largest zoom; drawn
    // small, most of their points lie a fraction of a pixel apart and cost the
    // stroker a join (and the dasher a piece) each. A point closer to the last
    // one kept than a chord that strays kFlatness from a circle of the arc's
    // smaller radius is left out: no coarser than the stroker flattens curves.
    const QList<TPathPoint>& pts = shape.Data().points();
    // Only one move followed by lines qualifies. On false nothing has been put in poly_, and
    // strokeArcOutline strokes the path as it stands.
    const qsizetype n = pts.size();
    if (n < 2 || pts[0].kind != TPathPointKind::MoveTo)
        return false;
    for (qsizetype i = 1; i < n; ++i)
        if (pts[i].kind != TPathPointKind::LineTo)
            return false;
    const TViewTransform& v = st_.view;
    const double radiusPx = std::min(std::fabs(shape.Width() * v.FScale.x), std::fabs(shape.Height() * v.FScale.y));
    // A chord of length c strays c²/(8r) from a circle of radius r, solved here for c. A radius of
    // 50 pixels gives sqrt(8 · 50 · 0.25) = 10 pixels between kept points.
    double minStep = std::sqrt(8.0 * radiusPx * kFlatness);
    if (!std::isfinite(minStep))
        minStep = 0.0;
    // Never under half a pixel, and squared so that the loop compares distances without a root.
    const double step2 = std::max(0.5, minStep) * std::max(0.5, minStep);
    const double sx = v.FScale.x, sy = v.FScale.y, ox = v.FOffset.x, oy = v.FOffset.y;
    auto map = [&](TPointF p) { return QPointF(p.x * sx + ox, p.y * sy + oy); };
    poly_.clear();
    poly_.push_back(map(pts[0].point));
    QPointF last = poly_.back();
    for (qsizetype i = 1; i < n; ++i) {
        const QPointF q = map(pts[i].point);
        const QPointF d = q - last;
        // The distance is taken from the last point kept, not the last one seen, so short steps
        // add up until one is long enough.
        if (d.x() * d.x() + d.y() * d.y() >= step2 || i + 1 == n) {
            poly_.push_back(q);  // the end point is always kept
            last = q;
        }
    }
    return true;
}

void TShapePainter::flattenCubic(QPointF a, QPointF c1, QPointF c2, QPointF b) {
    // Stroking a curve makes the stroker offset it piece by piece, and the
    // dasher flattens it in tiny steps; a polyline as close to the curve as
    // the stroker's own flattening looks the same and costs a fraction. The
    // step count comes from the bound on a cubic's deviation from its chords:
    // |B''| / (8 n²).
    constexpr double kTolerance = kFlatness;
    // Caps what a hugely magnified curve costs. It is reached when the larger second difference is
    // about 21800 pixels; past that the polyline may stray further than kTolerance.
    constexpr int kMaxSteps = 256;
    // The second derivative of a cubic is 6·d1 at its start and 6·d2 at its end and runs linearly
    // between, so the larger of the two bounds it.
    const QPointF d1 = a - 2 * c1 + c2, d2 = c1 - 2 * c2 + b;
    const double m = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
    // 0.75 is the 6 of the derivative over the 8 of the bound. With m = 100 this is sqrt(75 /
    // 0.25) = 17.3, so 18 steps; a straight, evenly spaced cubic has m = 0 and is clamped to one
    // step.
    const double want = std::ceil(std::sqrt(0.75 * m / kTolerance));
    const int steps = std::isfinite(want) ? std::clamp(int(want), 1, kMaxSteps) : 1;
    poly_.clear();
    poly_.reserve(std::size_t(steps) + 1);
    poly_.push_back(a);
    for (int i = 1; i < steps; ++i) {
        const double t = double(i) / steps, u = 1.0 - t;
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        poly_.push_back(w0 * a + w1 * c1 + w2 * c2 + w3 * b);
    }
    // The ends are pushed as given, not evaluated, so the curve meets its handles and neighbours
    // without rounding.
    poly_.push_back(b);
}

// False means nothing was drawn, and paintEllipse then calls strokeEllipse.
bool TShapePainter::strokeThinEllipse(const QRectF& box, float opacity) {
    // A pen of a pixel or less goes to the painter's thin-line stroker; an
    // ellipse handed over as one would first be cut into four cubics and
    // those flattened again. A closed polyline within the stroker's own
    // flatness of the ellipse is drawn instead.
    if (!(stroke_.thickness > 0.0f && stroke_.thickness <= 1.0f) || stroke_.dash != TStrokeDash::Solid)
        return false;
    const QRectF n = box.normalized();
    const double a = n.width() / 2.0, b = n.height() / 2.0;
    const double r = std::max(a, b);
    // The radius must exceed kFlatness, or the arc cosine below would leave its quarter turn and
    // the number of sides lose its meaning.
    if (!std::isfinite(r) || r > 1e6 || !(r > kFlatness))
        return false;
    // A side spanning the angle 2·acos(1 - f/r) strays f from a circle of radius r. For r = 100
    // and f = 0.25 that is about 0.1414 radians, so 44.4 sides, rounded up to 45.
    const double wanted = std::ceil(2.0 * std::numbers::pi / (2.0 * std::acos(1.0 - kFlatness / r)));
    if (!(wanted <= 1024.0))
        return false;  // the painter's own curves then
    const int sides = std::max(8, int(wanted));
    const QPointF c = n.center();
    flush();
    poly_.clear();
    for (int k = 0; k < sides; ++k) {
        const double t = 2.0 * std::numbers::pi * k / sides;
        poly_.push_back(c + QPointF(a * std::cos(t), b * std::sin(t)));
    }
    // Must follow the flush above, which may leave another pen on the painter. It also clears the
    // brush, so the closed polygon stays hollow.
    preparePen();
    setOpacity(opacity);
    p_.drawPolygon(poly_.data(), int(poly_.size()));
    return true;
}

// Draws what arcPolyline or flattenCubic left in poly_; nothing that refills poly_ may run between
// them and this call.
void TShapePainter::strokePolyline(float opacity) {
    flush();
    if (stroke_.thickness <= 0.0f || poly_.size() < 2)
        return;
    strokePoints(poly_.data(), int(poly_.size()), opacity);
}

void TShapePainter::setOpacity(float opacity) {
    // Elsewhere opacity_ is set to -1, which equals no real opacity and so forces the next call
    // through to the painter.
    if (opacity_ != opacity) {
        opacity_ = opacity;
        p_.setOpacity(opacity);
    }
}

const QPen& TShapePainter::currentPen() {
    TCanvasStroke key = stroke_;
    // The fill has no part in the pen, so strokes that differ only in fill share one entry.
    key.fill = 0;
    return kept(pens_, key, [&] {
        QPen pen(qcolor(stroke_.color), stroke_.thickness, toPenStyle(stroke_.dash), Qt::FlatCap, Qt::BevelJoin);
        if (stroke_.thickness < 1.0f && pen.style() != Qt::SolidLine) {
            // Dashes are measured in pen widths: below one pixel they would
            // shrink into a haze of sub-pixel pieces (and cost a stroke each).
            QList<qreal> pattern = pen.dashPattern();
            // Dividing by the width cancels Qt's multiplication by it: at thickness 0.5 a dash of
            // 3 becomes 6 widths, which is 3 pixels again, as a one-pixel pen would draw it.
            for (qreal& v : pattern)
                v /= stroke_.thickness;
            pen.setDashPattern(pattern);
        }
        return pen;
    });
}

// Leaves the painter with the current stroke's pen and no brush, and does nothing when it already
// has them. The fill is not compared, since no pen depends on it.
void TShapePainter::preparePen() {
    if (mode_ == Applied::Pen && applied_.color == stroke_.color && applied_.thickness == stroke_.thickness &&
        applied_.dash == stroke_.dash)
        return;
    // Zero must become NoPen, because Qt draws a pen of width 0 as a one-pixel line.
    if (stroke_.thickness > 0.0f)
        p_.setPen(currentPen());
    else
        p_.setPen(Qt::NoPen);
    if (p_.brush().style() != Qt::NoBrush)
        p_.setBrush(Qt::NoBrush);
    applied_ = stroke_;
    mode_ = Applied::Pen;
}

// Sets the painter up to fill a stroke's outline: the brush takes the stroke colour, not the fill
// colour. Comparing the colour is enough, as width and dashes are already in the outline's
// geometry.
void TShapePainter::prepareOutlineFill() {
    if (mode_ == Applied::Fill && applied_.color == stroke_.color)
        return;
    const QBrush& brush = kept(brushes_, stroke_.color, [&] { return QBrush(qcolor(stroke_.color)); });
    // With a pen left on, the outline would be stroked along its own edge and come out too wide.
    if (p_.pen().style() != Qt::NoPen)
        p_.setPen(Qt::NoPen);
    p_.setBrush(brush);
    applied_ = stroke_;
    mode_ = Applied::Fill;
}

bool TShapePainter::outlineFillable() const {
    // Up to a pixel the painter strokes with its fast thin-line path; above,
    // its general stroker measures two angles at every corner on each side.
    // The outline built here and filled covers the same pixels. Printers and
    // other vector devices keep real strokes.
    const QPaintEngine* engine = p_.paintEngine();
    return stroke_.thickness > 1.0f && engine && engine->type() == QPaintEngine::Raster &&
           p_.testRenderHint(QPainter::Antialiasing) && p_.transform().type() <= QTransform::TxTranslate;
}

// Fills a ready-made outline where outlineFillable allows it and otherwise strokes with a real
// pen. It does not flush or check the thickness; strokePolyline has done both.
void TShapePainter::strokePoints(const QPointF* points, int count, float opacity) {
    if (outlineFillable()) {
        if (stroke_.dash == TStrokeDash::Solid) {
            strokeOutline(points, count, stroke_.thickness, outline_);
            if (outline_.empty())
                return;
            prepareOutlineFill();
            setOpacity(opacity);
            // The outline may cross itself at corners; winding fill keeps such overlaps solid
            // where odd-even filling would leave holes.
            p_.drawPolygon(outline_.data(), int(outline_.size()), Qt::WindingFill);
            return;
        }
        dashes_.clear();
        dashes_.setFillRule(Qt::WindingFill);
        // When this returns false the dashes are dropped and the real pen below draws the line.
        if (dashedStrokeOutline(points, count, stroke_.thickness, currentPen().dashPattern(), visibleArea(),
                                dashes_)) {
            prepareOutlineFill();
            setOpacity(opacity);
            p_.drawPath(dashes_);
            return;
        }
    }
    preparePen();
    setOpacity(opacity);
    p_.drawPolyline(points, count);
}

// The device's rectangle in painter coordinates. Only a translation is undone, which suffices
// because strokePoints asks for it only after outlineFillable has ruled out scaling and rotation.
QRectF TShapePainter::visibleArea() const {
    const QPaintDevice* device = p_.device();
    // Without a device there is no size to go by, so a square reaching 1e9 pixels each way from
    // the origin is taken as visible.
    if (!device)
        return QRectF(-1e9, -1e9, 2e9, 2e9);
    const QTransform& t = p_.transform();
    return QRectF(-t.dx(), -t.dy(), device->width(), device->height());
}

// Overwrites the shape's own stroke, so the outline must be drawn before its handles. The
// thickness is in pixels and does not follow the zoom; the fill is left alone.
void TShapePainter::setHandleStroke(TAlphaColor c) {
    stroke_.color = c;
    stroke_.thickness = 1.0f;
    stroke_.dash = TStrokeDash::Solid;
}

void TShapePainter::strokePath(const QPainterPath& path, float opacity) {
    if (readyToStroke(opacity))
        p_.drawPath(path);
}

void TShapePainter::fillPath(const QPainterPath& path, float opacity) {
    flush();
    // QPainter::fillPath takes its own brush and leaves the painter's pen and brush as they were,
    // so mode_ stays valid here.
    setOpacity(opacity);
    p_.fillPath(path, qcolor(stroke_.fill));
}

void TShapePainter::fillText(QPointF topLeft, const QStaticText& text, float opacity) {
    flush();
    setOpacity(opacity);
    // Text is drawn in the pen's colour, so the fill colour goes into the pen. That pen is not the
    // one applied_ describes, hence Unknown.
    p_.setPen(qcolor(stroke_.fill));
    mode_ = Applied::Unknown;
    p_.drawStaticText(topLeft, text);
}

// The common start of the simple strokes. Flushing comes first, both to keep pending marks
// underneath and because it may change the pen that preparePen then sets. False means a zero
// thickness, and the caller draws nothing.
bool TShapePainter::readyToStroke(float opacity) {
    flush();
    if (stroke_.thickness <= 0.0f)
        return false;
    preparePen();
    setOpacity(opacity);
    return true;
}

void TShapePainter::strokeLine(QPointF a, QPointF b, float opacity) {
    // A single piece has no corners: the painter's own line rasteriser is
    // quicker than any outline.
    if (readyToStroke(opacity))
        p_.drawLine(a, b);
}

void TShapePainter::strokeEllipse(const QRectF& rect, float opacity) {
    // Boxes built from two dragged points can have negative width or height; normalizing turns
    // them the right way round.
    if (readyToStroke(opacity))
        p_.drawEllipse(rect.normalized());
}

void TShapePainter::strokeRing(QPointF centre, double radius, float opacity) {
    // drawRingStamp draws nothing when it declines, so the ellipse is never laid over a stamped
    // ring.
    if (readyToStroke(opacity) && !drawRingStamp(p_, centre, radius))
        p_.drawEllipse(centre, radius, radius);
}

void TShapePainter::strokeRect(const QRectF& rect, float opacity) {
    if (readyToStroke(opacity))
        p_.drawRect(rect.normalized());
}

void TShapePainter::fillEllipse(const QRectF& rect, float opacity) {
    QPainterPath path;
    path.addEllipse(rect.normalized());
    fillPath(path, opacity);
}

void TShapePainter::fillRect(const QRectF& rect, float opacity) {
    flush();
    setOpacity(opacity);
    p_.fillRect(rect.normalized(), qcolor(stroke_.fill));
}

// Handles reach 3 pixels each way from their point, so they stay 6 pixels across at any zoom.
void TShapePainter::handleSquare(QPointF p, float opacity) { strokeRect(squareAbout(p, 3.0), opacity); }

void TShapePainter::handleCircle(QPointF p, float opacity) { strokeEllipse(squareAbout(p, 3.0), opacity); }

// Lends the painter out for free drawing. The flush puts pending marks below whatever draw adds,
// and dropping the remembered state makes the next primitive set pen and opacity afresh.
void TShapePainter::runOnPainter(TFunctionRef<void(QPainter&)> draw) {
    flush();
    p_.save();
    draw(p_);
    p_.restore();
    mode_ = Applied::Unknown;
    opacity_ = -1.0;
}

// ---- Stroke set-up -----------------------------------------------------------------

const TDrawPallet* TShapePainter::entryOf(const TVek_Path& shape) const {
    return st_.palette ? st_.palette->find(shape.PalletIndex()) : nullptr;
}

bool TShapePainter::isNotForPrint(const TVek_Path& shape) const {
    if (!st_.palette)
        return false;
    // The shape's own entry decides first: a recolour or a background switch
    // changes the colours but must not bring hidden lines onto paper.
    const TDrawPallet* own = entryOf(shape);
    if (!own)
        own = st_.palette->getPalletOfPath(shape);
    if (own && own->FIgnoreInPrinting)
        return true;
    // Last, the shape is compared by its looks: a stored colour, thickness and dash exactly equal
    // to those of an excluded entry keep it off paper too.
    for (const NotForPrint& e : notForPrint_)
        if (e.color == shape.Color() && e.thickness == shape.Thickness() && e.dash == shape.Dash())
            return true;
    return false;
}

// With layer highlighting on, shapes of other layers are drawn at half opacity. Print and preview
// get full opacity, so the editing aid never reaches paper.
float TShapePainter::highlightOpacity(const TVek_Path& shape) const {
    if (st_.printOrPreview() || !st_.layerHighlighting || st_.ignoreLayer || shape.LayerID() == st_.activeLayer)
        return 1.0f;
    return 0.5f;
}

// Sets stroke_ for one shape: the print rules come first, then the symmetry target, then the usual
// screen look, in which a palette entry overrides the shape's own colour and dash.
void TShapePainter::applyPathStroke(const TVek_Path& shape) {
    const TDrawPallet* entry = entryOf(shape);
    const TAlphaColor entryColour = entry ? entry->GetColor() : shape.Color();
    const TStrokeDash entryDash = entry ? entry->FDash : shape.Dash();
    if (st_.print.isPrinting) {
        stroke_.color = st_.print.printInColor ? entryColour : kShapeBlack;
        stroke_.fill = stroke_.color;
        // A hidden line gets thickness 0, which the stroke primitives skip. A preview may show it
        // when showNotForPrintLines is set; a real print may not.
        const bool hidden = isNotForPrint(shape) && !(st_.print.isPreviewing && st_.print.showNotForPrintLines);
        // On paper the stored thickness is scaled by a plain factor, without the logarithm and the
        // minimum used on screen.
        stroke_.thickness = hidden ? 0.0f : shape.Thickness() * st_.print.lineFactor;
        stroke_.dash = shape.Dash();
        return;
    }
    if (shape.IsSymmetryTarget()) {
        stroke_.color = st_.scheme.FColor_Centerline;
        stroke_.thickness = 2.5f;
        stroke_.dash = TStrokeDash::Dot;
        return;
    }
    stroke_.color = selected_ ? st_.scheme.FStrokeDefs.SelectionColor : entryColour;
    // The fill keeps the entry's colour even when the outline takes the selection colour.
    stroke_.fill = entryColour;
    stroke_.thickness = screenThicknessFromLog(shape.Thickness(), logScale_);
    stroke_.dash = entryDash;
}

// ---- Shape painters ----------------------------------------------------------------

TEdgeDragGeometry TShapePainter::edgeGeometry(const TVek_Path& shape) const {
    // The layers supply the ends and sweep when they have them for this shape; otherwise the
    // stored ones serve, so callers need not tell a dragged shape from one at rest.
    if (auto g = st_.layers->edgeDragGeometry(shape))
        return *g;
    return {shape.StartPt(), shape.EndPt(), shape.SweepAngle()};
}

bool TShapePainter::showsHandles(const TVek_Path& shape) const {
    return !st_.printOrPreview() && selected_ && shape.GroupID() == 0;
}

// With keepStroke the caller has set stroke_ beforehand and it is used as it stands. selected_
// holds for this one call: the painters below read it, and it is cleared at the end so it cannot
// leak into the next shape.
void TShapePainter::drawShape(const TVek_Path& shape, bool keepStroke, bool selected) {
    if (shape.IsDimensionLine() && !st_.showDimensionShapes)
        return;
    selected_ = selected;
    if (!keepStroke)
        applyPathStroke(shape);
    const QString& kind = shape.ShapeType();
    bool direction = false;
    if (kind == shape_kind::Hole || kind == shape_kind::Dot) {
        paintDotOrHole(shape);
    } else if (kind == shape_kind::Bezier) {
        paintBezier(shape, false);
        direction = true;
    } else if (kind == shape_kind::Line) {
        paintLine(shape);
        direction = true;
    } else if (kind == shape_kind::Ellipse) {
        paintEllipse(shape);
        direction = true;
    } else if (kind == shape_kind::Arc) {
        paintArc(shape);
        direction = true;
    } else if (kind == shape_kind::Text) {
        paintTextShape(shape, screenPath(shape));
    } else if (kind == shape_kind::Other) {
        paintShapeFill(shape, screenPath(shape));
    } else {
        // A kind not known here is drawn in its stored look, even when keepStroke was asked for.
        stroke_.color = shape.Color();
        stroke_.thickness = shape.Thickness() * st_.print.lineFactor;
        stroke_.dash = shape.Dash();
        strokePath(screenPath(shape), 1.0f);
    }
    if (direction && st_.showPathDirec)
        paintPathDirection(shape);
    selected_ = false;
}

void TShapePainter::paintLine(const TVek_Path& shape) {
    const TEdgeDragGeometry g = edgeGeometry(shape);
    const QPointF s = toScreen(g.startPt), e = toScreen(g.endPt);
    strokeLine(s, e, highlightOpacity(shape));
    if (showsHandles(shape)) {
        setHandleStroke(st_.scheme.FHandleColor);
        handleSquare(s, 1.0f);
        handleSquare(e, 1.0f);
    }
    if (shape.ShowArrowSt() || shape.ShowArrowEd()) {
        const TPointF dir = unitVector(shape.StartPt(), shape.EndPt());
        if (shape.ShowArrowSt())
            drawArrowHead(*this, shape.StartPt(), dir, 30.0f, shape.ArrowLen());
        // The end's head gets the opposite direction to the start's, so both open towards the
        // middle of the line.
        if (shape.ShowArrowEd())
            drawArrowHead(*this, shape.EndPt(), -dir, 30.0f, shape.ArrowLen());
    }
}

void TShapePainter::strokeArcOutline(const TVek_Path& arc, float opacity) {
    if (arcPolyline(arc))
        strokePolyline(opacity);
    else
        strokePath(screenPath(arc), opacity);
}

void TShapePainter::paintArc(const TVek_Path& shape) {
    const TEdgeDragGeometry g = edgeGeometry(shape);
    // Exact comparison works because edgeGeometry hands back the stored values themselves when
    // nothing is being dragged.
    const bool moved = g.sweep != shape.SweepAngle() || !(g.startPt == shape.StartPt()) || !(g.endPt == shape.EndPt());
    if (moved) {
        // The arc is rebuilt on a copy, so the shape itself does not change while one of its ends
        // is being moved.
        TVek_Path scratch = shape.createCopy();
        scratch.drawArcPath(shape.Center(), {shape.Width(), shape.Height()}, g.startPt, g.endPt, g.sweep);
        strokeArcOutline(scratch, highlightOpacity(shape));
    } else {
        // At rest the stored outline is that very arc: no rebuild per paint.
        strokeArcOutline(shape, highlightOpacity(shape));
    }
    // The group is not asked here as showsHandles does: a selected arc shows its handles inside a
    // group too.
    if (st_.printOrPreview() || !selected_)
        return;
    setHandleStroke(st_.scheme.FHandleColor);
    stroke_.dash = TStrokeDash::Dot;
    const QPointF c = toScreen(shape.Center()), s = toScreen(g.startPt), e = toScreen(g.endPt);
    handleCircle(c, 1.0f);
    handleCircle(s, 1.0f);
    handleCircle(e, 1.0f);
    strokeLine(s, c, 0.8f);
    strokeLine(e, c, 0.8f);
    if (moved) {
        const QString label = QString::asprintf("%.1f", double(std::fabs(g.sweep))) + QStringLiteral(" degree");
        stroke_.dash = TStrokeDash::Solid;
        stroke_.fill = stroke_.color;
        QFont font = p_.font();
        font.setPixelSize(15);
        p_.setFont(font);
        const QFontMetricsF fm(font);
        const double w = fm.horizontalAdvance(label);
        const QPointF topLeft(st_.lastMousePos.x - 3.0, st_.lastMousePos.y - w * 2.0 / 3.0);
        flush();
        setOpacity(1.0f);
        // Drawn straight on the painter, so the flush, the opacity and the reset of mode_ are done
        // by hand as in fillText.
        p_.setPen(qcolor(stroke_.fill));
        mode_ = Applied::Unknown;
        p_.drawText(QRectF(topLeft, QSizeF(w + 1, fm.height())), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    label);
    }
}

void TShapePainter::paintBezier(const TVek_Path& shape, bool forceHandles) {
    const TEdgeDragGeometry g = edgeGeometry(shape);
    const QPointF s = toScreen(g.startPt), e = toScreen(g.endPt);
    auto [c1, c2] = getBezierHandlePoints(*this, shape);
    // Each control point follows its end: a start dragged 12 pixels to the right takes c1 along by
    // 12. With shift held they stay put; at rest both shifts are zero.
    if (!st_.shiftHeld) {
        c1 += s - toScreen(shape.StartPt());
        c2 += e - toScreen(shape.EndPt());
    }
    flattenCubic(s, c1, c2, e);
    strokePolyline(highlightOpacity(shape));
    if (showsHandles(shape) || forceHandles) {
        setHandleStroke(st_.scheme.FHandleColor);
        strokeLine(s, c1, 0.7f);
        strokeLine(c2, e, 0.7f);
        for (QPointF h : {s, c1, c2, e})
            handleSquare(h, 0.7f);
    }
    if (shape.ShowBezierOffsetSupport())
        drawBezierOffsetSupport(*this, shape, st_.bezierOffsetDistMm, 0.5f);
}

void TShapePainter::paintEllipse(const TVek_Path& shape) {
    TPointF st = shape.StartPt(), ed = shape.EndPt();
    std::optional<TPointF> snap;
    // Snapping applies only while this is the one selected shape being dragged, and ctrl turns it
    // off. The layers receive the painter itself, so the remembered pen and opacity are dropped
    // afterwards.
    if (selected_ && st_.isShapeDragging && st_.selectionCount == 1 && !st_.ctrlHeld) {
        flush();
        snap = st_.layers->snapCircleTangentToLines(shape, p_);
        mode_ = Applied::Unknown;
        opacity_ = -1.0;
    }
    if (snap) {
        // One shift moves both points, so the ellipse keeps its size when it snaps.
        st += *snap;
        ed += *snap;
    } else {
        const TEdgeDragGeometry g = edgeGeometry(shape);
        st = g.startPt;
        ed = g.endPt;
    }
    const QPointF s = toScreen(st), e = toScreen(ed);
    // The start point is the centre and the end point a corner of the box. A centre at (50, 50)
    // with a corner at (80, 70) gives the box from (20, 30) to (80, 70).
    const QRectF box(s - (e - s), e);
    if (!strokeThinEllipse(box, highlightOpacity(shape)))
        strokeEllipse(box, highlightOpacity(shape));
    if (!showsHandles(shape))
        return;
    setHandleStroke(st_.scheme.FHandleColor);
    const QRectF n = box.normalized();
    handleSquare(s, 1.0f);
    for (QPointF c : {n.topLeft(), n.topRight(), n.bottomRight(), n.bottomLeft()})
        handleSquare(c, 1.0f);
    stroke_.dash = TStrokeDash::Dot;
    strokeRect(n, 0.7f);
}

// Takes a hole into the batch when it is small on screen, and returns false, leaving the batch
// alone, when it must be drawn in full.
bool TShapePainter::tryBatchTinyHole(const TVek_Path& shape, float outlineOpacity, float discRadius,
                                     float discOpacity) {
    const TRectF b = shape.getBoundary();
    const float sx = st_.view.FScale.x;
    // A disc of radius 2 covers 4 pixels, so boxes under 6 pixels are batched; a radius of 0.5
    // gives the lower limit of 3.
    const float limit = std::max(kTinyHolePixels, 2.0f * discRadius + 2.0f);
    if ((b.right - b.left) * sx >= limit || (b.bottom - b.top) * sx >= limit)
        return false;
    TinyBatch key{stroke_.color, std::max(stroke_.thickness, 1.0f), outlineOpacity,
                  stroke_.fill, discRadius, discOpacity};
    // Width 0 marks a hidden outline: flush then draws the dot alone.
    if (stroke_.thickness <= 0.0f)
        key.outlineWidth = 0.0f;
    // One batch has one look. A differing mark first sends the earlier ones to the painter, which
    // also keeps them below it.
    if (!batchPoints_.empty() && !(key == batchKey_))
        flush();
    batchKey_ = key;
    batchPoints_.push_back(toScreen(b.center()));
    return true;
}

// Must not use the stroke and fill primitives: they call flush themselves and would recurse, since
// the points are cleared only at the end.
void TShapePainter::flush() {
    if (batchPoints_.empty())
        return;
    const TinyBatch k = batchKey_;
    if (batchPoints_.size() < kStampFrom || !stampBatch()) {
        if (k.outlineWidth > 0.0f) {
            // A point drawn with a square cap is a filled square as wide as the pen; the round cap
            // below makes the dot a disc of radius discRadius.
            p_.setPen(QPen(qcolor(k.outline), k.outlineWidth, Qt::SolidLine, Qt::SquareCap));
            setOpacity(k.outlineOpacity);
            p_.drawPoints(batchPoints_.data(), int(batchPoints_.size()));
        }
        p_.setPen(QPen(qcolor(k.disc), 2.0 * k.discRadius, Qt::SolidLine, Qt::RoundCap));
        setOpacity(k.discOpacity);
        p_.drawPoints(batchPoints_.data(), int(batchPoints_.size()));
        // Set only on this path, because stamping changes the opacity through setOpacity and never
        // touches the pen.
        mode_ = Applied::Unknown;
    }
    batchPoints_.clear();
}

// Many marks at once: each mark's coverage goes into one alpha buffer (the
// larger value wins where marks overlap, as a stack of opaque marks would
// look), which becomes one image drawn in a single call. Only on a painter
// that maps straight to device pixels, and when outline and dot share a colour.
bool TShapePainter::stampBatch() {
    const TinyBatch k = batchKey_;
    // The buffer holds only alpha, so a batch can carry just one colour. A false from here means
    // nothing was drawn and flush draws the points instead.
    if (k.outline != k.disc && k.outlineWidth > 0.0f)
        return false;
    if (!p_.transform().isIdentity() || !p_.device())
        return false;
    const double r = k.discRadius;
    // Coverage reaches r + 0.5 from a centre that lies up to a pixel from
    // the pixel it is stamped at.
    const int pad = int(std::ceil(r + 0.5)) + 1;
    double minX = batchPoints_[0].x(), maxX = minX, minY = batchPoints_[0].y(), maxY = minY;
    for (const QPointF& q : batchPoints_) {
        minX = std::min(minX, q.x());
        maxX = std::max(maxX, q.x());
        minY = std::min(minY, q.y());
        maxY = std::max(maxY, q.y());
    }
    const int devW = p_.device()->width(), devH = p_.device()->height();
    // The buffer covers the marks and their padding, cut to the device, so marks far outside cost
    // no memory.
    const int x0 = std::max(0, int(std::floor(minX)) - pad), y0 = std::max(0, int(std::floor(minY)) - pad);
    const int x1 = std::min(devW, int(std::ceil(maxX)) + pad), y1 = std::min(devH, int(std::ceil(maxY)) + pad);
    if (x1 <= x0 || y1 <= y0)
        return true;  // every mark lies off the device
    const int w = x1 - x0, h = y1 - y0;

    // Coverage masks of the dot for centres on a quarter-pixel grid.
    constexpr int kSub = 4;
    const int size = 2 * pad + 1;
    // Sixteen masks, one for each quarter-pixel cell across and down. Each is drawn for the middle
    // of its cell, so a dot is off by at most an eighth of a pixel along each axis.
    std::vector<std::uint8_t> masks(std::size_t(kSub * kSub) * size * size);
    for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx)
            for (int j = 0; j < size; ++j)
                for (int i = 0; i < size; ++i) {
                    const double dx = (i - pad + 0.5) - (sx + 0.5) / kSub;
                    const double dy = (j - pad + 0.5) - (sy + 0.5) / kSub;
                    // Full coverage up to r - 0.5, none past r + 0.5 and a straight ramp between.
                    // For r = 2, distances of 1.5, 2 and 2.5 give 1, 0.5 and 0.
                    const double cover = std::clamp(r + 0.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
                    // The dot's opacity is already in the mask, which is why the image is later
                    // drawn at opacity 1.
                    masks[(std::size_t(sy * kSub + sx) * size + j) * size + i] =
                        std::uint8_t(std::lround(cover * k.discOpacity * 255.0));
                }
    // The outline's pixel carries the outline under the dot.
    const double o1 = k.outlineWidth > 0.0f ? k.outlineOpacity : 0.0;
    // Two layers let through the product of what each lets through. An outline at 0.5 under a dot
    // at 0.6 gives 1 - 0.5 · 0.4 = 0.8, stored as 204.
    const auto centreAlpha = std::uint8_t(std::lround((1.0 - (1.0 - o1) * (1.0 - k.discOpacity)) * 255.0));

    std::vector<std::uint8_t> alpha(std::size_t(w) * h, 0);
    // Marks are sparse over a whole view: only tiles some mark reaches are
    // turned into colour and drawn.
    constexpr int kTile = 32;
    const int tilesX = (w + kTile - 1) / kTile, tilesY = (h + kTile - 1) / kTile;
    std::vector<std::uint8_t> touched(std::size_t(tilesX) * tilesY, 0);
    // The far edges are exclusive, hence the -1: pixels 30 to 35 touch tiles 0 and 1, while 0 to
    // 32 touch tile 0 alone. The box must not be empty and must lie inside the buffer.
    auto touch = [&](int ax, int ay, int bx, int by) {  // pixels [ax, bx) × [ay, by)
        for (int ty = ay / kTile; ty <= (by - 1) / kTile; ++ty)
            for (int tx = ax / kTile; tx <= (bx - 1) / kTile; ++tx)
                touched[std::size_t(ty) * tilesX + tx] = 1;
    };
    for (const QPointF& q : batchPoints_) {
        const int px = int(std::floor(q.x())), py = int(std::floor(q.y()));
        // A centre at x = 10.6 lies in pixel 10 and, with int(0.6 · 4) = 2, in the third cell. The
        // clamp keeps rounding from picking a fifth.
        const int sx = std::clamp(int((q.x() - px) * kSub), 0, kSub - 1);
        const int sy = std::clamp(int((q.y() - py) * kSub), 0, kSub - 1);
        const std::uint8_t* m = &masks[std::size_t(sy * kSub + sx) * size * size];
        // Where the mask's corner falls in the buffer. It is negative for a dot hanging over the
        // left or top edge, and i0 and j0 then skip the part outside.
        const int left = px - pad - x0, top = py - pad - y0;
        const int i0 = std::max(0, -left), i1 = std::min(size, w - left);
        const int j0 = std::max(0, -top), j1 = std::min(size, h - top);
        for (int j = j0; j < j1; ++j) {
            std::uint8_t* row = &alpha[std::size_t(top + j) * w + left];
            const std::uint8_t* mrow = m + j * size;
            for (int i = i0; i < i1; ++i)
                row[i] = std::max(row[i], mrow[i]);
        }
        if (i0 < i1 && j0 < j1)
            touch(left + i0, top + j0, left + i1, top + j1);
        const int cx = px - x0, cy = py - y0;
        // A mark near the edge can have its centre pixel outside the buffer although its dot
        // reaches in, so the centre is checked separately.
        if (cx >= 0 && cx < w && cy >= 0 && cy < h) {
            alpha[std::size_t(cy) * w + cx] = std::max(alpha[std::size_t(cy) * w + cx], centreAlpha);
            touch(cx, cy, cx + 1, cy + 1);
        }
    }

    // One premultiplied colour per alpha value.
    std::array<QRgb, 256> lut;
    const QRgb c = k.disc;
    const unsigned ca = qAlpha(c), cr = qRed(c), cg = qGreen(c), cb = qBlue(c);
    for (unsigned v = 0; v < 256; ++v) {
        // The mark's alpha is scaled by the colour's own, and the channels by the result, as the
        // premultiplied format requires. Opaque red at v = 128 becomes red 128 with alpha 128.
        const unsigned a = v * ca / 255;
        lut[v] = qRgba(cr * a / 255, cg * a / 255, cb * a / 255, a);
    }
    // The image's pixels start undefined, so only those written below may be drawn: either the
    // whole image or just the touched tiles.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    setOpacity(1.0f);
    // Dense marks leave few tiles out: one piece then costs less than many.
    const auto used = std::size_t(std::count(touched.begin(), touched.end(), std::uint8_t(1)));
    // True from three quarters of the tiles on, for example 75 of 100.
    if (used * 4 >= touched.size() * 3) {
        for (int y = 0; y < h; ++y) {
            auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
            const std::uint8_t* row = &alpha[std::size_t(y) * w];
            for (int x = 0; x < w; ++x)
                out[x] = lut[row[x]];
        }
        p_.drawImage(QPointF(x0, y0), img);
        return true;
    }
    for (int ty = 0; ty < tilesY; ++ty) {
        const int ya = ty * kTile, yb = std::min(h, ya + kTile);
        for (int tx = 0; tx < tilesX;) {
            if (!touched[std::size_t(ty) * tilesX + tx]) {
                ++tx;
                continue;
            }
            int tEnd = tx + 1;  // a run of touched tiles goes as one piece
            while (tEnd < tilesX && touched[std::size_t(ty) * tilesX + tEnd])
                ++tEnd;
            const int xa = tx * kTile, xb = std::min(w, tEnd * kTile);
            for (int y = ya; y < yb; ++y) {
                auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
                const std::uint8_t* row = &alpha[std::size_t(y) * w];
                for (int x = xa; x < xb; ++x)
                    out[x] = lut[row[x]];
            }
            // Source and target have the same size, so the pixels are copied without scaling.
            p_.drawImage(QRectF(x0 + xa, y0 + ya, xb - xa, yb - ya), img, QRectF(xa, ya, xb - xa, yb - ya));
            tx = tEnd;
        }
    }
    return true;
}

void TShapePainter::paintDotOrHole(const TVek_Path& shape) {
    const bool isHole = shape.ShapeType() == shape_kind::Hole;
    const TEdgeDragGeometry g = edgeGeometry(shape);
    const QPointF s = toScreen(g.startPt);
    // How far a drag has moved the hole, in pixels; the outline is shifted by it as a whole, not
    // rebuilt.
    const QPointF d = s - toScreen(shape.StartPt());
    const float logScale = logScale_;
    const bool stitchShown = isHole && (st_.showStitchPattern || shape.AlwaysShowStitchSimulator()) &&
                             !st_.selectNextStitchingHoleMode;
    // At 10 pixels per mm the radius is 2 with the stitches shown and 3 without; at 100 it is 2.1
    // and 4.
    float discRadius = stitchShown ? (logScale - 1.0f) / 10.0f + 2.0f : logScale + 2.0f;
    // The logarithm goes far below zero when zoomed out and is not finite for a zero scale; half a
    // pixel keeps the dot visible.
    if (!std::isfinite(discRadius) || discRadius < 0.5f)
        discRadius = 0.5f;
    const float discOpacity = stitchShown ? 0.1f : 0.6f;

    if (st_.print.isPrinting && st_.print.holesAsDots) {
        const QPointF c = toScreen(shape.Center());
        // A quarter of a millimetre at the view's scale, so the printed circle does not depend on
        // the hole's own size.
        const double r = 0.25 * st_.view.FScale.x;
        strokeEllipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 1.0f);
    } else {
        float opacity = (stitchShown && !selected_) ? 0.1f : highlightOpacity(shape);
        // Shapes with a negative ID stand out in solid yellow, two pixels wide. They are never
        // batched and pay no heed to layer highlighting.
        if (shape.ID() < 0) {
            opacity = 1.0f;
            stroke_.color = kShapeYellow;
            stroke_.dash = TStrokeDash::Solid;
            stroke_.thickness = 2.0f;
        } else if ((!st_.print.isPrinting || st_.print.isPreviewing) && !selected_ && d.isNull() &&
                   tryBatchTinyHole(shape, opacity, discRadius, discOpacity)) {
            // Returns early because flush draws the dot along with the outline. Selected or
            // dragged holes never get here, nor do any on a real print.
            return;
        }
        strokePath(screenPath(shape, d), opacity);
    }
    fillEllipse(squareAbout(s, discRadius), discOpacity);

    if (!st_.printOrPreview() && selected_ && shape.GroupID() == 0) {
        setHandleStroke(st_.scheme.FIsBlackBackgroundMode ? kShapeWhite : kShapeBlack);
        handleSquare(s, 0.7f);
    }
}

void TShapePainter::paintTextShape(const TVek_Path& shape, const QPainterPath& screen) {
    if (shape.TextFill())
        fillPath(screen, highlightOpacity(shape));
    else
        strokePath(screen, highlightOpacity(shape));
    if (!showsHandles(shape))
        return;
    setHandleStroke(st_.scheme.FHandleColor);
    // The box includes curve control points, so it may be somewhat larger than the visible
    // letters.
    const QRectF box = screen.controlPointRect();
    for (QPointF c : {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()})
        handleSquare(c, 1.0f);
    stroke_.dash = TStrokeDash::Dot;
    strokeRect(box, 0.7f);
    if (shape.TextRadius() > 0.0f) {
        stroke_.dash = TStrokeDash::Solid;
        // This handle sits to the right of the start point by the text radius in model units, so
        // its distance on screen grows with the zoom.
        handleSquare(toScreen(shape.StartPt() + TPointF(shape.TextRadius(), 0.0f)), 1.0f);
    }
}

void TShapePainter::paintShapeFill(const TVek_Path& shape, const QPainterPath& screen) {
    // The layers may fill it; a pen they set is forgotten either way.
    flush();
    // Hands the layers a painter that already has this shape's pen and no brush.
    preparePen();
    const bool filled = st_.layers->paintShapeFill(p_, shape, selected_, screen, highlightOpacity(shape));
    mode_ = Applied::Unknown;
    opacity_ = -1.0;
    // Reached with the remembered state already dropped, so strokePath sets pen and opacity again
    // after whatever the layers did.
    if (!filled)
        strokePath(screen, highlightOpacity(shape));
}

// Draws an arrowhead at the path's last point from the direction back to the point before it, so
// it shows which way the path runs.
void TShapePainter::paintPathDirection(const TVek_Path& shape) {
    const QList<TPathPoint>& pts = shape.Data().points();
    if (pts.size() < 2)
        return;
    const QPointF P = toScreen(pts[pts.size() - 1].point);
    const QPointF Q = toScreen(pts[pts.size() - 2].point);
    const TPointF u = unitVector(TPointF(float(P.x()), float(P.y())), TPointF(float(Q.x()), float(Q.y())));
    // Two barbs of 10 pixels, turned 30 degrees to either side of the line back, keep their size
    // at any zoom. They use whatever stroke the shape's painter left behind.
    for (float a : {30.0f, -30.0f}) {
        const TPointF r = rotatedUnitVector(u, a);
        strokeLine(P, P + QPointF(10.0 * r.x, 10.0 * r.y), 1.0f);
    }
}
