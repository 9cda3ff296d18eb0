// Stitching holes: the cut one blade of a pricking iron leaves in the leather,
// built as an ordinary shape of kind "S_HOLE".
#include "model/stitch_hole.h"

#include "model/shape_list.h"
#include "model/vek_path.h"

#include <numbers>

namespace {

TMatrix turnDegrees(float degrees) { return TMatrix::rotation(degrees * std::numbers::pi / 180.0); }

// The blade turn of a slanted blade: the iron's angle mirrored for an inverted stitch.
float bladeTurn(float rotation, float ironAngle, bool inverted) {
    return inverted ? rotation + ironAngle : rotation - ironAngle;
}

void addRulerCross(TPathData& path, float rulerLen) {
    if (rulerLen <= 0.0f)
        return;
    path.moveTo(TPointF(-rulerLen, 0.0f));
    path.lineTo(TPointF(rulerLen, 0.0f));
    path.moveTo(TPointF(0.0f, -rulerLen));
    path.lineTo(TPointF(0.0f, rulerLen));
}

// A w × h rectangle about the origin, or its long axis when the blade has no width.
void addRectangleBlade(TPathData& path, float w, float h) {
    if (w != 0.0f) {
        path.moveTo(TPointF(-w / 2.0f, -h / 2.0f));
        path.lineTo(TPointF(w / 2.0f, -h / 2.0f));
        path.lineTo(TPointF(w / 2.0f, h / 2.0f));
        path.lineTo(TPointF(-w / 2.0f, h / 2.0f));
        path.lineTo(TPointF(-w / 2.0f, -h / 2.0f));
    } else {
        path.moveTo(TPointF(0.0f, -h / 2.0f));
        path.lineTo(TPointF(0.0f, h / 2.0f));
    }
}

void placeBlade(TPathData& path, float turnDeg, TPointF center) {
    path.applyMatrix(turnDegrees(turnDeg));
    path.translate(center.x, center.y);
}

}  // namespace

void TVek_Path::createStichPath(TPointF center, bool IsInverted, TPrickingIronRef APrickingIron, float rotation,
                                float rulerLen) {
    FPrickingIron = std::move(APrickingIron);
    if (FPrickingIron) {
        const TPrickingIron& iron = *FPrickingIron;
        const QString& blade = iron.BladeType();
        if (blade == QLatin1String("D"))
            setAsDiamondHole(center, iron, IsInverted, rotation, rulerLen);
        else if (blade == QLatin1String("F"))
            setAsFrenchHole(center, iron, IsInverted, rotation, rulerLen);
        else if (blade == QLatin1String("L"))
            setAsFlatHole(center, iron, rotation, rulerLen);
        else if (blade == QLatin1String("R"))
            setAsRoundHole(center, iron, rotation, rulerLen);
        // Another letter builds no outline: the shape keeps the one it had.
    }
    FStartPt = center;
    FCenter = center;
    FThickness = 1.0f;
    FLine_param_a = 0.0f;
    FLine_param_b = 0.0f;
    FIsVerticalLine = false;
    FIsHorizontalLine = false;
    FRotation = rotation;
}

// What every blade builder does first: a solid hole of the given letter at
// pt, its outline cleared down to the ruler cross.
void TVek_Path::beginHoleOutline(TPointF pt, const QString& letter, float rotation, float rulerLen) {
    resetBoundary();
    FDash = TStrokeDash::Solid;
    FCenter = pt;
    FRotation = rotation;
    FShapeType = shape_kind::Hole;
    FStitchType = letter;
    FData.clear();
    addRulerCross(FData, rulerLen);
}

void TVek_Path::setAsDiamondHole(TPointF pt, const TPrickingIron& PrickingIron, bool IsInverted, float rotation,
                                 float rulerLen) {
    beginHoleOutline(pt, QStringLiteral("D"), rotation, rulerLen);
    FStitchInversed = IsInverted;
    FWidth = PrickingIron.Width();
    FHeight = PrickingIron.Height();
    const float w = FWidth;
    const float h = FHeight;
    FData.moveTo(TPointF(0.0f, -h / 2.0f));
    if (w != 0.0f) {
        FData.lineTo(TPointF(w / 2.0f, 0.0f));
        FData.lineTo(TPointF(0.0f, h / 2.0f));
        FData.lineTo(TPointF(-w / 2.0f, 0.0f));
        FData.lineTo(TPointF(0.0f, -h / 2.0f));
    } else {
        FData.lineTo(TPointF(0.0f, h / 2.0f));
    }
    placeBlade(FData, bladeTurn(rotation, PrickingIron.Angle(), IsInverted), FCenter);
    calcStitchInOutPos();
    resetBoundary();
}

void TVek_Path::setAsFrenchHole(TPointF pt, const TPrickingIron& PrickingIron, bool IsInverted, float rotation,
                                float rulerLen) {
    beginHoleOutline(pt, QStringLiteral("F"), rotation, rulerLen);
    FStitchInversed = IsInverted;
    FWidth = PrickingIron.Width();
    FHeight = PrickingIron.Height();
    addRectangleBlade(FData, FWidth, FHeight);
    placeBlade(FData, bladeTurn(rotation, PrickingIron.Angle(), IsInverted), FCenter);
    calcStitchInOutPos();
    resetBoundary();
}

void TVek_Path::setAsFlatHole(TPointF pt, const TPrickingIron& PrickingIron, float rotation, float rulerLen) {
    beginHoleOutline(pt, QStringLiteral("L"), rotation, rulerLen);
    FWidth = PrickingIron.Width();
    FHeight = PrickingIron.Height();
    addRectangleBlade(FData, FWidth, FHeight);
    placeBlade(FData, rotation, FCenter);  // a flat blade stands square to the stitch line
    calcStitchInOutPos();
    resetBoundary();
}

void TVek_Path::setAsRoundHole(TPointF pt, const TPrickingIron& PrickingIron, float rotation, float rulerLen) {
    // A circle needs no turning; the ruler cross (used only by the iron
    // editor's preview, built at the origin) stays on the model axes.
    beginHoleOutline(pt, QStringLiteral("R"), rotation, rulerLen);
    const float r = PrickingIron.Width() / 2.0f;
    FWidth = FHeight = 2.0f * r;
    const TPointF half(r, r);
    FData.addEllipse(TRectF(pt - half, pt + half));
    calcStitchInOutPos();
}

void TVek_Path::calcStitchInOutPos() {
    // Without an iron there is no blade angle: the hole's rotation alone.
    const float turn = FPrickingIron ? bladeTurn(FRotation, FPrickingIron->Angle(), FStitchInversed) : FRotation;
    const float w = FWidth;
    const float h = FHeight;
    TPointF a, b;
    if (FStitchType == QLatin1String("R")) {
        a = TPointF(0.0f, -0.375f * h);
        b = TPointF(0.0f, 0.375f * h);
    } else if (FStitchType == QLatin1String("D")) {
        a = TPointF(0.15f * w, -0.325f * h);
        b = TPointF(-0.15f * w, 0.325f * h);
    } else if (FStitchType == QLatin1String("F")) {
        a = TPointF(0.15f * w, -0.375f * h);
        b = TPointF(-0.15f * w, 0.375f * h);
    } else {
        a = TPointF(0.05f * w, -0.375f * h);
        b = TPointF(-0.05f * w, 0.375f * h);
    }
    const TMatrix m = turnDegrees(turn);
    FStitchIn = m.map(a) + FCenter;
    FStitchOut = m.map(b) + FCenter;
}

THoleSize getDefaultHoleSize(const QString& bladeType) {
    struct Row {
        const char* letter;
        THoleSize size;
    };
    static constexpr Row kSizes[] = {{"D", {0.8f, 2.2f, 32.0f}},
                                     {"F", {0.25f, 2.0f, 45.0f}},
                                     {"L", {0.3f, 2.0f, 0.0f}},
                                     {"R", {1.2f, 1.2f, 0.0f}}};
    for (const Row& row : kSizes)
        if (bladeType == QLatin1StringView(row.letter))
            return row.size;
    return {};
}

int rebuildStitchingHoleShapes(TShapeList& shapes) {
    int rebuilt = 0;
    for (int i = 0; i < shapes.count(); ++i) {
        if (shapes.at(i).ShapeType() != shape_kind::Hole)
            continue;
        TVek_Path& hole = shapes.edit(i);
        // Copies: createStichPath takes its iron by value and the centre may
        // be the field it writes.
        const TPointF centre = hole.StoredCenter();
        hole.createStichPath(centre, hole.StitchInversed(), hole.PrickingIron(), hole.Rotation(), 0.0f);
        ++rebuilt;
    }
    return rebuilt;
}
