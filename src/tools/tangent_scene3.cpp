#include "tools/tangent_scene3.h"

#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace tangent3 {

namespace {

constexpr TAlphaColor kTangentColor1 = 0xFF1565C0;
constexpr TAlphaColor kTangentColor2 = 0xFFC62828;
constexpr TAlphaColor kTangentColor3 = 0xFF2E8B57;

double lineCandidateScore(const TGeomCommonTangentSolution& s, TPointF m) {
    return std::abs(lineEqOfLine(s.line).signedDistance(m));
}

bool finitePoint(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Strokes in canvas pixels; anything not finite is left out rather than
// handed to the painter.
class TSceneStrokes {
public:
    explicit TSceneStrokes(QPainter& painter) : FPainter(painter) {
        FPainter.save();
        FPainter.setOpacity(1.0);
    }
    ~TSceneStrokes() { FPainter.restore(); }
    TSceneStrokes(const TSceneStrokes&) = delete;
    TSceneStrokes& operator=(const TSceneStrokes&) = delete;

    void pen(TAlphaColor colour, float width, TStrokeDash dash) {
        QPen p(QColor::fromRgba(colour));
        p.setWidthF(width);
        p.setStyle(toPenStyle(dash));
        FPainter.setPen(p);
        FPainter.setBrush(Qt::NoBrush);
    }
    void circle(QPointF c, double r) {
        if (finitePoint(c) && std::isfinite(r) && r > 0.0)
            FPainter.drawEllipse(c, r, r);
    }
    // Angles in degrees from +x toward +y, which is clockwise on a canvas
    // whose y grows downward; Qt counts counter-clockwise, hence the minus.
    void arc(QPointF c, double r, double startDeg, double sweepDeg) {
        if (!finitePoint(c) || !std::isfinite(r) || r <= 0.0 || !std::isfinite(startDeg) || !std::isfinite(sweepDeg))
            return;
        FPainter.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), static_cast<int>(std::lround(-startDeg * 16)),
                         static_cast<int>(std::lround(-sweepDeg * 16)));
    }
    void segment(QPointF a, QPointF b) {
        if (finitePoint(a) && finitePoint(b))
            FPainter.drawLine(a, b);
    }
    void dot(QPointF c, double r, TAlphaColor colour) {
        if (!finitePoint(c))
            return;
        FPainter.save();
        FPainter.setPen(Qt::NoPen);
        FPainter.setBrush(QColor::fromRgba(colour));
        FPainter.drawEllipse(c, r, r);
        FPainter.restore();
    }

private:
    QPainter& FPainter;
};

QPointF q(TPointF p) { return p.toQPointF(); }

}  // namespace

double circleCandidateScore(const TGeomCircle& c, TPointF m) {
    const TPointF d = m - c.center;  // single precision, as the records are
    const double dist = std::sqrt(double(d.x) * d.x + double(d.y) * d.y);
    return std::abs(dist - c.radius) + 0.03 * dist;
}

int selectThreePrimitiveCandidate(const TGeomTangentCircleSolution3Array& candidates, TPointF m) {
    if (candidates.empty())
        return -1;
    int choice = 0;
    double best = circleCandidateScore(candidates[0].circle, m);
    for (int i = 1; i < candidates.count(); ++i) {
        const double score = circleCandidateScore(candidates[i].circle, m);
        if (score < best - 0.75) {
            choice = i;
            best = score;
        }
    }
    return choice;
}

void TGeomTangentScene3::dropSolutions() {
    FCandidates.clear();
    FSelectedIndex = -1;
    FLineCandidates.clear();
    FSelectedLineIndex = -1;
    FThreePrimCandidates.clear();
    FSelectedThreePrimIndex = -1;
    FThreePrimSolved = false;
    FCircleSol = {};
    FCircleSol3 = {};
    FLineSol = {};
}

void TGeomTangentScene3::clear() {
    FHasMouse = false;
    FHasPrimitives = false;
    FHasThreePrimitives = false;
    dropSolutions();
}

void TGeomTangentScene3::resetTracking() {
    FHasMouse = false;
    dropSolutions();
}

void TGeomTangentScene3::setThreePrimitives(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2,
                                            const TGeomPrimitive& prim3) {
    FPrim1 = prim1;
    FPrim2 = prim2;
    FPrim3 = prim3;
    FHasPrimitives = false;
    FHasThreePrimitives = true;
    FThreePrimSolved = false;
    // What two primitives offered is no longer on offer.
    FCandidates.clear();
    FSelectedIndex = -1;
    FCircleSol = {};
    FLineCandidates.clear();
    FSelectedLineIndex = -1;
    FLineSol = {};
    if (FMode == TTangentMode::TangentCircle) {
        rebuildThreePrimitive();
        selectThreePrimitive();
    }
}

void TGeomTangentScene3::setThreeLines(const TGeomLine& l1, const TGeomLine& l2, const TGeomLine& l3) {
    setThreePrimitives(TGeomPrimitive::fromLine(l1), TGeomPrimitive::fromLine(l2), TGeomPrimitive::fromLine(l3));
}

void TGeomTangentScene3::setPrimitives(const TGeomPrimitive& prim1, const TGeomPrimitive& prim2) {
    FPrim1 = prim1;
    FPrim2 = prim2;
    FHasPrimitives = true;
    FHasThreePrimitives = false;
    FThreePrimCandidates.clear();
    FSelectedThreePrimIndex = -1;
    FThreePrimSolved = false;
    FCircleSol3 = {};
    rebuildTwoPrimitive();
    selectTwoPrimitive();
}

void TGeomTangentScene3::setCircles(const TGeomCircle& c1, const TGeomCircle& c2) {
    setPrimitives(TGeomPrimitive::fromCircle(c1), TGeomPrimitive::fromCircle(c2));
}

void TGeomTangentScene3::setMode(TTangentMode mode) {
    if (mode == FMode)
        return;
    FMode = mode;
    // The candidates of three primitives stay solved: they do not depend on
    // the mode. What was highlighted does.
    FSelectedThreePrimIndex = -1;
    FCircleSol3 = {};
    FCandidates.clear();
    FSelectedIndex = -1;
    FCircleSol = {};
    FLineCandidates.clear();
    FSelectedLineIndex = -1;
    FLineSol = {};
}

void TGeomTangentScene3::trackPointer(TPointF canvas) {
    FMouseVirtual = canvas;
    FMouseReal = virtualToReal(canvas);
    FSmoothedMouseReal = FMouseReal;  // this scene does not smooth
    FHasMouse = true;
}

void TGeomTangentScene3::mouseMove(TPointF canvas) {
    trackPointer(canvas);
    if (FMode == TTangentMode::TangentCircle && FHasThreePrimitives) {
        rebuildThreePrimitive();
        selectThreePrimitive();
    } else {
        rebuildTwoPrimitive();
        selectTwoPrimitive();
    }
}

std::optional<TGeomResolvedTangentCircle> TGeomTangentScene3::mouseUp(TPointF canvas) {
    trackPointer(canvas);
    if (FMode != TTangentMode::TangentCircle || !FHasThreePrimitives || !FCircleSol3.valid)
        return std::nullopt;
    return resolveTangentCircle3(FCircleSol3, FPrim1, FPrim2, FPrim3);
}

TGeomResolvedResult3 TGeomTangentScene3::buildResolvedResult() const {
    TGeomResolvedResult3 res;
    if (FHasThreePrimitives && FCircleSol3.valid) {
        res.kind = TGeomResolvedKind::TangentCircle3;
        res.circleRes3 = resolveTangentCircle3(FCircleSol3, FPrim1, FPrim2, FPrim3);
    } else if (FCircleSol.valid) {
        res.kind = TGeomResolvedKind::TangentCircle;
        res.circleRes = resolveTangentCircle2(FCircleSol, FPrim1, FPrim2, FSmoothedMouseReal);
    } else if (FLineSol.valid) {
        res.kind = TGeomResolvedKind::CommonTangent;
        res.lineRes = resolveCommonTangent3(FLineSol);
    }
    return res;
}

void TGeomTangentScene3::rebuildThreePrimitive() {
    FSelectedThreePrimIndex = -1;
    FCircleSol3 = {};
    if (!FHasThreePrimitives || !FHasMouse || FMode != TTangentMode::TangentCircle) {
        FThreePrimCandidates.clear();
        FThreePrimSolved = false;
        return;
    }
    if (!FThreePrimSolved) {
        FThreePrimCandidates = solveThreePrimitiveTangentCircles(FPrim1, FPrim2, FPrim3);
        FThreePrimSolved = true;
    }
}

void TGeomTangentScene3::selectThreePrimitive() {
    FSelectedThreePrimIndex = selectThreePrimitiveCandidate(FThreePrimCandidates, FSmoothedMouseReal);
    FCircleSol3 = FSelectedThreePrimIndex < 0 ? TGeomTangentCircleSolution3{}
                                              : FThreePrimCandidates[FSelectedThreePrimIndex];
}

void TGeomTangentScene3::rebuildTwoPrimitive() {
    FCandidates.clear();
    FSelectedIndex = -1;
    FLineCandidates.clear();
    FSelectedLineIndex = -1;
    FCircleSol = {};
    FLineSol = {};
    if (!FHasPrimitives || !FHasMouse)
        return;
    if (FMode == TTangentMode::CommonTangent) {
        FLineCandidates = commonTangentSegments(FPrim1, FPrim2);
        return;
    }
    const auto found = throughPointTangentCircles3(FPrim1, FPrim2, FSmoothedMouseReal);
    const bool twoCircles = FPrim1.kind == TGeomPrimitiveKind::Circle && FPrim2.kind == TGeomPrimitiveKind::Circle;
    for (const auto& s : found)
        if (!twoCircles || passesCircleFilter(s.sign1, s.sign2, circleFilter))
            FCandidates.append(s);
}

void TGeomTangentScene3::selectTwoPrimitive() {
    const TPointF m = FSmoothedMouseReal;
    if (FMode == TTangentMode::TangentCircle && !FCandidates.empty()) {
        FSelectedIndex = 0;
        for (int i = 1; i < FCandidates.count(); ++i) {
            const double score = circleCandidateScore(FCandidates[i].circle, m);
            if (score < circleCandidateScore(FCandidates[FSelectedIndex].circle, m))
                FSelectedIndex = i;
        }
        FCircleSol = FCandidates[FSelectedIndex];
    } else if (FMode == TTangentMode::CommonTangent && !FLineCandidates.empty()) {
        FSelectedLineIndex = 0;
        for (int i = 1; i < FLineCandidates.count(); ++i)
            if (lineCandidateScore(FLineCandidates[i], m) < lineCandidateScore(FLineCandidates[FSelectedLineIndex], m))
                FSelectedLineIndex = i;
        FLineSol = FLineCandidates[FSelectedLineIndex];
    }
}

float TGeomTangentScene3::realLenToVirtual(TPointF p, double len) const {
    const TPointF a = realToVirtual(p);
    const TPointF b = realToVirtual({static_cast<float>(p.x + len), p.y});
    return static_cast<float>(std::hypot(double(b.x) - a.x, double(b.y) - a.y));
}

TPointF TGeomTangentScene3::mirrored(TPointF p) const {
    const TPointF a1 = primitiveAnchor3(FPrim1), a2 = primitiveAnchor3(FPrim2);
    const double dx = double(a2.x) - a1.x, dy = double(a2.y) - a1.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 < 1e-18)
        return p;
    const double t = ((double(p.x) - a1.x) * dx + (double(p.y) - a1.y) * dy) / len2;
    const double fx = a1.x + t * dx, fy = a1.y + t * dy;
    return {static_cast<float>(2 * fx - p.x), static_cast<float>(2 * fy - p.y)};
}

void TGeomTangentScene3::paint(QPainter& painter, bool doClear, TAlphaColor clearColor) const {
    if (!drawEnabled)
        return;
    if (doClear && painter.device()) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.resetTransform();
        painter.fillRect(QRect(0, 0, painter.device()->width(), painter.device()->height()),
                         QColor::fromRgba(clearColor));
        painter.restore();
    }
    TSceneStrokes strokes(painter);
    const float highlight = circleSelectedThickness * highlightThicknessScale;
    const auto circleOf = [&](const TGeomCircle& c) {
        strokes.circle(q(realToVirtual(c.center)), realLenToVirtual(c.center, c.radius));
    };
    const auto segmentOf = [&](TPointF a, TPointF b) { strokes.segment(q(realToVirtual(a)), q(realToVirtual(b))); };
    const auto dotAt = [&](TPointF p, double r, TAlphaColor colour) { strokes.dot(q(realToVirtual(p)), r, colour); };
    const auto arcOf = [&](const TGeomResolvedArc& a) {
        strokes.arc(q(realToVirtual(a.center)), realLenToVirtual(a.center, a.radius), a.startAngle, a.sweepAngle);
    };

    if (drawBaseCircles && (FHasPrimitives || FHasThreePrimitives)) {
        strokes.pen(basePrimitiveColor, basePrimitiveThickness, basePrimitiveDash);
        for (const TGeomPrimitive* prim : {&FPrim1, &FPrim2, &FPrim3}) {
            if (prim == &FPrim3 && !FHasThreePrimitives)
                break;
            if (prim->kind == TGeomPrimitiveKind::Circle)
                circleOf(prim->circle);
            else
                segmentOf(prim->line.startPoint, prim->line.endPoint);
        }
    }

    if (FMode == TTangentMode::TangentCircle && FHasThreePrimitives) {
        strokes.pen(circleCandidateColor, circleCandidateThickness, TStrokeDash::Solid);
        for (int i = 0; i < FThreePrimCandidates.count(); ++i)
            if (i != FSelectedThreePrimIndex)
                circleOf(FThreePrimCandidates[i].circle);
        if (FCircleSol3.valid) {
            const auto r = resolveTangentCircle3(FCircleSol3, FPrim1, FPrim2, FPrim3);
            strokes.pen(circleSelectedColor, highlight, circleSelectedDash);
            circleOf(r.circle);
            dotAt(r.circle.center, 3.5, circleSelectedColor);
            dotAt(r.tangentPoint1, 4, kTangentColor1);
            dotAt(r.tangentPoint2, 4, kTangentColor2);
            dotAt(r.tangentPoint3, 4, kTangentColor3);
            if (isSymmetryMode)
                circleOf({mirrored(r.circle.center), r.circle.radius});
        }
    } else if (FMode == TTangentMode::TangentCircle) {
        strokes.pen(circleCandidateColor, circleCandidateThickness, TStrokeDash::Solid);
        for (int i = 0; i < FCandidates.count(); ++i)
            if (i != FSelectedIndex)
                circleOf(FCandidates[i].circle);
        if (FCircleSol.valid) {
            const auto r = resolveTangentCircle2(FCircleSol, FPrim1, FPrim2, FSmoothedMouseReal);
            if (highlightArc && r.hasArc12 && r.arc12.valid) {
                strokes.pen(circleCandidateColor, circleCandidateThickness, TStrokeDash::Solid);
                circleOf(r.circle);
                strokes.pen(circleSelectedColor, highlight * arcThicknessScale, circleSelectedDash);
                arcOf(r.arc12);
                if (isSymmetryMode) {
                    // A mirror image turns the other way round.
                    TGeomResolvedArc m = r.arc12;
                    m.center = mirrored(m.center);
                    m.startPos = mirrored(r.arc12.startPos);
                    m.endPos = mirrored(r.arc12.endPos);
                    m.startAngle = normalizeDeg(vectorAngleDeg(m.startPos - m.center));
                    m.sweepAngle = -r.arc12.sweepAngle;
                    arcOf(m);
                }
            } else {
                strokes.pen(circleSelectedColor, highlight, circleSelectedDash);
                circleOf(r.circle);
                if (isSymmetryMode)
                    circleOf({mirrored(r.circle.center), r.circle.radius});
            }
            dotAt(r.tangentPoint1, 4, kTangentColor1);
            dotAt(r.tangentPoint2, 4, kTangentColor2);
        }
    } else {
        strokes.pen(circleCandidateColor, circleCandidateThickness, TStrokeDash::Solid);
        for (int i = 0; i < FLineCandidates.count(); ++i)
            if (i != FSelectedLineIndex)
                segmentOf(FLineCandidates[i].line.startPoint, FLineCandidates[i].line.endPoint);
        if (FLineSol.valid) {
            strokes.pen(circleSelectedColor, highlight, circleSelectedDash);
            segmentOf(FLineSol.line.startPoint, FLineSol.line.endPoint);
            dotAt(FLineSol.line.startPoint, 4, kTangentColor1);
            dotAt(FLineSol.line.endPoint, 4, kTangentColor2);
            if (isSymmetryMode)
                segmentOf(mirrored(FLineSol.line.startPoint), mirrored(FLineSol.line.endPoint));
        }
    }
}

}  // namespace tangent3
