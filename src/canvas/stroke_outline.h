#pragma once

#include <QList>
#include <QPointF>

#include <vector>

// The outline a solid pen with flat caps and bevel joins covers along an open
// polyline, as one polygon to be filled with the non-zero (winding) rule:
// down one side, across the flat end cap, back up the other side. At a turn
// the outer side is cut straight across (the bevel); the inner side passes
// through the polyline's own corner, so the overlap of the two pieces still
// counts as inside. This is the outline a painter's own stroker builds, made
// without its per-corner angle measurements.
//
// Points closer than a millionth of a pixel to the previous one are passed
// over. Replaces `out`; leaves it empty when fewer than two distinct points
// remain or the width is not positive.
void strokeOutline(const QPointF* points, int count, double width, std::vector<QPointF>& out);

class QPainterPath;
class QRectF;

// The outlines of a dashed stroke along an open polyline, one closed subpath
// per dash, appended to `out` for filling with the non-zero rule. The pattern
// alternates dash and gap lengths in pen widths, as a pen's dash pattern
// does (a trailing odd entry is ignored); it starts afresh at the first
// point and runs on across the corners. Pieces whose stroke cannot reach
// `visible` are measured but not outlined. Returns false when more dashes
// than a drawing could ever show would be made; `out` is then of no use.
bool dashedStrokeOutline(const QPointF* points, int count, double width, const QList<qreal>& pattern,
                         const QRectF& visible, QPainterPath& out);
