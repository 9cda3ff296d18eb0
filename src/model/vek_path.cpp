/*
 * Builds and maintains the outline of a shape together with the parameters it comes from. Each
 * builder drops the caches, stores kind and parameters, and writes fresh path data; arcs, ellipses
 * and Béziers are then flattened to straight pieces, while dots and texts are not. Text is laid
 * out from a glyph source and, when straight, turned about its own box centre. Fields that few
 * shapes change sit in a shared block that is copied on the first differing store.
 */
#include "model/vek_path.h"

#include "geometry/geometry_routines.h"
#include "geometry/glyph_layout.h"

#include <cmath>
#include <numbers>

namespace {

QString guidText(const QUuid& id) { return id.toString(QUuid::WithBraces).toUpper(); }

// Flatness of an arc's pieces: small arcs get finer pieces so they keep
// their shape; flattening itself never goes below 0.05.
float arcFlatness(float r) {
    // Given that floor, radii up to 2.5 all end at 0.05 (1.5 / 40 = 0.0375 is raised), radius 4
    // gets 4 / 50 = 0.08, and from 5 on the value is 0.3.
    if (r < 0.5f)
        return r / 20.0f;
    if (r < 1.0f)
        return r / 30.0f;
    if (r < 2.0f)
        return r / 40.0f;
    if (r < 5.0f)
        return r / 50.0f;
    return 0.3f;
}

}  // namespace

TVek_Path::TVek_Path(int APalletIdx, TAlphaColor AColor, float AThickness, TStrokeDash ADash, int ID)
    : FRare(defaultRareFields()),
      FShapeType(shape_kind::Other),
      FGUID(QUuid::createUuid()),
      FColor(AColor),
      FThickness(AThickness),
      FID(ID),
      FPalletIndex(APalletIdx),
      FDash(ADash) {}

TVek_Path TVek_Path::createCopy() const {
    TVek_Path copy(*this);
    // What a copy does not carry over: session state of the tools and caches.
    copy.setArrowLen(1.0f);
    copy.FExportStrokeDashToSVG = false;
    copy.resetBoundary();
    return copy;
}

QString TVek_Path::GUIDText() const { return guidText(FGUID); }

QString TVek_Path::CatalogGUIDText() const { return guidText(CatalogGUID()); }

const QSharedDataPointer<TVek_Path::TRareFields>& TVek_Path::defaultRareFields() {
    // The static pointer holds a reference for the whole run, so a shape that writes finds the
    // block shared and detaches to a copy; the start values themselves are never altered.
    static const QSharedDataPointer<TRareFields> shared(new TRareFields);
    return shared;
}

void TVek_Path::setLineParams(float a, float b, bool isVertical, bool isHorizontal) {
    FLine_param_a = a;
    FLine_param_b = b;
    FIsVerticalLine = isVertical;
    FIsHorizontalLine = isHorizontal;
}

void TVek_Path::setData(const TPathData& data) {
    FData = data;
    resetBoundary();
}

void TVek_Path::setPathText(const QString& text) {
    // Text goes in first: if it throws, the caches are kept and still match the unchanged outline.
    FData.setText(text);
    resetBoundary();
}

// None of these four values is part of the outline, so the caches stay valid.
void TVek_Path::copyPalletValuesFrom(const TVek_Path& src) {
    FPalletIndex = src.FPalletIndex;
    FColor = src.FColor;
    FThickness = src.FThickness;
    FDash = src.FDash;
}

void TVek_Path::resetBoundary() {
    // Only the flags are cleared; the old box, extent and length remain in their fields and mean
    // nothing until the flag is set again.
    FIsBoundaryCalculated = false;
    FControlPointsCache.reset();
    FIsExtentCached = false;
    FIsLengthCached = false;
}

// ---- Builders ---------------------------------------------------------------

void TVek_Path::drawLinePath(TPointF st, TPointF ep) {
    resetBoundary();
    FStartPt = st;
    FEndPt = ep;
    FShapeType = shape_kind::Line;
    FData.clear();
    FData.moveTo(st);
    FData.lineTo(ep);
    // Slope and intercept derive from the ends, which have to be stored by now.
    calcLineParam();
}

void TVek_Path::drawArcPath(TPointF center, TPointF radius, TPointF startPt, TPointF endPt, float SweepAngle) {
    resetBoundary();
    FCenter = center;
    FStartPt = startPt;
    FEndPt = endPt;
    // An arc keeps its radii in width and height, whereas ellipses and dots keep full diameters.
    FWidth = radius.x;
    FHeight = radius.y;
    FShapeType = shape_kind::Arc;
    FStartAngle = angleOnCircle(center, startPt, radius);
    if (!std::isfinite(FStartAngle))
        FStartAngle = 0.0f;  // a start point that gives no direction
    FSweepAngle = SweepAngle;
    // One turn is taken off in either direction, so −400 becomes −40 and exactly 360 becomes 0.
    // The field and the outline use the same reduced sweep.
    if (FSweepAngle >= 360.0f)
        FSweepAngle -= 360.0f;
    else if (FSweepAngle <= -360.0f)
        FSweepAngle += 360.0f;
    FData.clear();
    FData.addArc(center, radius, FStartAngle, FSweepAngle);
    flattenAndClean(arcFlatness(radius.x));
}

void TVek_Path::drawEllipsePath(TPointF center, float width, float height) {
    resetBoundary();
    FCenter = center;
    FStartPt = center;
    FWidth = width;
    FHeight = height;
    const TPointF half(width / 2.0f, height / 2.0f);
    // The end point is a corner of the box, not a point on the curve: centre (10, 10) with width 4
    // and height 2 gives (12, 11).
    FEndPt = center + half;
    FShapeType = shape_kind::Ellipse;
    FData.clear();
    FData.moveTo(center);
    FData.addEllipse(TRectF(center - half, center + half));
    flattenAndClean(0.3f);
}

void TVek_Path::drawBezierPath(TPointF st, TPointF cp1, TPointF cp2, TPointF ep) {
    resetBoundary();
    FStartPt = st;
    FEndPt = ep;
    FBezierCp1 = cp1;
    FBezierCp2 = cp2;
    FShapeType = shape_kind::Bezier;
    FData.clear();
    FData.moveTo(st);
    FData.curveTo(cp1, cp2, ep);
    // Flattening leaves only straight pieces in the outline; the exact curve survives in the end
    // and control point fields.
    flattenAndClean(0.3f);
}

void TVek_Path::drawDotPath(TPointF center, float radius) {
    resetBoundary();
    FShapeType = shape_kind::Dot;
    FCenter = center;
    FStartPt = center;
    FWidth = FHeight = 2.0f * radius;
    FData.clear();
    // Unlike an ellipse, a dot is neither flattened nor cleaned, so this centre move stays even at
    // the origin.
    FData.moveTo(center);
    const TPointF r(radius, radius);
    FData.addEllipse(TRectF(center - r, center + r));
}

void TVek_Path::drawTextPath(const QString& tx, TPointF startPt, float AFontSize, float ARotation,
                             const QString& FontFamily, float radius, float stretch) {
    drawTextPath(tx, startPt, AFontSize, ARotation, FontFamily, radius, stretch, systemGlyphSource());
}

void TVek_Path::drawTextPath(const QString& tx, TPointF startPt, float AFontSize, float ARotation,
                             const QString& FontFamily, float radius, float stretch, const TGlyphSource& glyphs) {
    resetBoundary();
    FData.clear();
    setText(tx);
    setFontSize(AFontSize);
    setFontFamily(FontFamily);
    FShapeType = shape_kind::Text;
    FRotation = ARotation;
    setTextRadius(radius);
    setTextStretch(stretch);

    const TTextOutline laid =
        layoutTextOutline(glyphs, tx, startPt, AFontSize, ARotation, FontFamily, radius, stretch);
    FData = laid.outline;
    cleanPathData();

    // A bent text has its rotation in the glyph angles already; a negative
    // radius gives straight text that is not turned.
    if (FRotation != 0.0f && TextRadius() == 0.0f) {
        // The centre is taken once, before the outline moves: shifting it to the origin, turning
        // and shifting back by the same c keeps the text in place.
        const TPointF c = getMinMaxRect().center();
        FData.translate(-c.x, -c.y);
        FData.applyMatrix(TMatrix::rotation(FRotation * std::numbers::pi / 180.0));
        FData.translate(c.x, c.y);
    }

    // FData was assigned and turned directly, which drops no cache by itself.
    resetBoundary();
    FCenter = getMinMaxRect().center();
    // Width and height come from the layout, not from the box of the turned outline.
    FWidth = laid.totalWidth * TextStretch();
    FHeight = laid.height;
}

bool TVek_Path::fillPath() const {
    // The empty test has to come first, or the index would be −1.
    return !FData.isEmpty() && FData[FData.count() - 1].kind == TPathPointKind::Close;
}

// Drops no caches, nor does cleanPathData; the builders have done so before they call it.
void TVek_Path::flattenAndClean(float flatness) {
    FData.flatten(flatness);
    cleanPathData();
}

void TVek_Path::cleanPathData() {
    // Leading moves to the origin that another move follows draw nothing; they
    // come from the centre move of a shape centred on the origin.
    qsizetype skip = 0;
    const qsizetype n = FData.count();
    // The last point is never skipped, so a lone move to the origin stays. M0,0 M0,0 M5,5 L6,5
    // gives skip = 2 and an outline that starts at M5,5.
    while (skip + 1 < n && FData[skip].kind == TPathPointKind::MoveTo && FData[skip].point == TPointF() &&
           FData[skip + 1].kind == TPathPointKind::MoveTo)
        ++skip;
    if (skip == 0)
        return;
    TPathData cleaned;
    cleaned.reserve(n - skip);
    for (qsizetype i = skip; i < n; ++i) {
        const TPathPoint& p = FData[i];
        switch (p.kind) {
        case TPathPointKind::MoveTo:
            cleaned.moveTo(p.point);
            break;
        case TPathPointKind::LineTo:
            cleaned.lineTo(p.point);
            break;
        case TPathPointKind::CurveTo:
            // A curve fills three entries: two control points and its end. The index steps over
            // the other two and the loop adds the third step; a curve cut short by the end of the
            // data is left out instead of being read past it.
            if (i + 2 < n)
                cleaned.curveTo(p.point, FData[i + 1].point, FData[i + 2].point);
            i += 2;
            break;
        case TPathPointKind::Close:
            cleaned.closePath();
            break;
        }
    }
    FData = cleaned;
}
