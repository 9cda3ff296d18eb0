/*
 * Answers the painters' questions about a running drag from the editor core, computing afresh at
 * each call and keeping nothing. Each query first tests its own drag flag in the pointer state and
 * gives an empty answer when it is off. The edge and neighbour queries recognise a shape by its
 * address in the document; the circle query also draws, through the guide routine.
 */
#include "canvas/drag_painting.h"

#include "canvas/canvas_state.h"
#include "geometry/geometry_routines.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/bezier_handles.h"
#include "tools/edge_drag.h"
#include "tools/editor_core.h"
#include "tools/shape_drag.h"

#include <QPainter>
#include <QPen>

namespace {

// The document index of the shape the painter holds (a reference into the
// document); -1 for a shape of its own, such as a preview.
int documentIndexOf(const TShapeList& doc, const TVek_Path& shape) {
    // Compares addresses, not contents: a copy with the same points and ID still gives -1.
    for (int i = 0; i < doc.count(); ++i)
        if (&doc.at(i) == &shape)
            return i;
    return -1;
}

}  // namespace

void drawCircleTangentGuides(QPainter& painter, const TCircleTangentSnap& snap) {
    if (snap.guides.empty())
        return;
    painter.save();
    QPen pen(QColor::fromRgba(0xFFFF0000), 1.5, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const TCircleTangentSnap::TGuide& g : snap.guides)
        painter.drawLine(QPointF(g.from.x, g.from.y), QPointF(g.foot.x, g.foot.y));
    // The discs are painted in a second pass so that they lie over the dotted lines.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFFEE82EE));
    for (const TCircleTangentSnap::TGuide& g : snap.guides)
        if (g.touching)
            painter.drawEllipse(QPointF(g.foot.x, g.foot.y), 4.0, 4.0);
    painter.restore();
}

std::optional<TEdgeDragGeometry> edgeDragGeometry(const TEditorCore& core, const TVek_Path& shape) {
    if (!core.pointer().FIsEdgeDragging)
        return std::nullopt;
    const TShapeList& doc = core.document();
    // Each entry's key is resolved in the document and must lead to this very object. The first
    // match decides: if its geometry cannot be worked out, the shape counts as not moved and no
    // later entry is tried.
    for (const TEdgeDraggingInfo& c : core.pointer().FDraggingEdges)
        if (doc.findPathByKey(c.FVekPath) == &shape) {
            const auto g = calcEdgeDragGeometry(core.pointer(), edgeDragPointer(core), shape, c.FVekPath);
            if (!g)
                return std::nullopt;
            return TEdgeDragGeometry{g->modelStart, g->modelEnd, g->sweep};
        }
    return std::nullopt;
}

std::optional<TPointF> snapDraggedCircle(const TEditorCore& core, const TVek_Path& circle, QPainter& painter) {
    if (!core.pointer().FIsShapeDragging)
        return std::nullopt;
    const TCircleTangentSnap snap = snapCircleTangentToLines(core.document(), core.selection(), circle, core.view());
    // Drawn before the snap is tested, so guides that come without a snap are still shown.
    drawCircleTangentGuides(painter, snap);
    if (!snap.snapped)
        return std::nullopt;
    return snap.modelOffset;
}

const TVek_Path* joinedNeighbourOf(const TEditorCore& core, const TVek_Path& shape, TPointF anchor) {
    if (!core.pointer().FBezierEditInfo.IsBezierEditing)
        return nullptr;
    const TShapeList& doc = core.document();
    const int index = documentIndexOf(doc, shape);
    if (index < 0)
        return nullptr;
    // The anchor tells which end of the shape is meant: with a start at (0, 0), an anchor at (10,
    // 0) passes false, and the far end is taken.
    const auto n = findJoinedNeighbour(doc, core.selection(), index, isSamePoint(shape.StartPt(), anchor), false);
    return n ? &doc.at(n->index) : nullptr;
}
