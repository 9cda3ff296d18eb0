/*
 * Strokes tool previews on a borrowed painter, converting model points to canvas pixels through
 * its own copy of the view. The painter must outlive the object, whose destructor restores the
 * state saved at construction. A pen stays in force for later strokes until it is changed.
 */
#include "tools/preview_strokes.h"

#include "geometry/geometry_routines.h"
#include "geometry/path_data.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

TPreviewStrokes::TPreviewStrokes(QPainter& painter, const TPointerView& view) : FPainter(painter), FView(view) {
    FPainter.save();
    FPainter.setRenderHint(QPainter::Antialiasing, true);
    FPainter.setBrush(Qt::NoBrush);
    FPainter.setOpacity(1.0);
}

TPreviewStrokes::~TPreviewStrokes() { FPainter.restore(); }

void TPreviewStrokes::setPen(TAlphaColor colour, float widthPx, TStrokeDash dash) {
    QPen pen(QColor::fromRgba(colour));
    pen.setWidthF(std::max(1.0f, widthPx));
    pen.setStyle(toPenStyle(dash));
    FPainter.setPen(pen);
}

void TPreviewStrokes::setDash(TStrokeDash dash) {
    QPen pen = FPainter.pen();
    pen.setStyle(toPenStyle(dash));
    FPainter.setPen(pen);
}

void TPreviewStrokes::line(TPointF from, TPointF to) {
    FPainter.drawLine(FView.realToScreen(from).toQPointF(), FView.realToScreen(to).toQPointF());
}

void TPreviewStrokes::circleAround(TPointF centre, float radiusPx) {
    FPainter.drawEllipse(FView.realToScreen(centre).toQPointF(), radiusPx, radiusPx);
}

// The length is in model units, so the head grows with the zoom, unlike the pixel radius of
// circleAround. At 150 degrees both strokes point back along the direction.
void TPreviewStrokes::arrowHead(TPointF tip, TPointF direction, float angleDeg, float lengthMm) {
    line(tip, tip + rotatedUnitVector(direction, angleDeg) * lengthMm);
    line(tip, tip + rotatedUnitVector(direction, -angleDeg) * lengthMm);
}

void TPreviewStrokes::outline(const TPathData& data) {
    // The matrix is applied to a copy, so the caller's outline stays in model coordinates.
    TPathData screen = data;
    screen.applyMatrix(TMatrix::scaling(FView.FScale.x, FView.FScale.y) *
                       TMatrix::translation(FView.FOffset.x, FView.FOffset.y));
    FPainter.drawPath(screen.toPainterPath());
}
