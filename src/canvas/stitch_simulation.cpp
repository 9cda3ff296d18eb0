#include "canvas/stitch_simulation.h"

#include "canvas/view_transform.h"

#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPen>

#include <vector>

namespace {

QPointF threadScreenPoint(const TViewTransform& view, TPointF model) {
    const TPointF s = view.realToScreen(model);
    return {s.x, s.y};
}

bool sameThreadStroke(const TThreadSegment& a, const TThreadSegment& b) {
    return a.colour == b.colour && a.width == b.width && a.opacity == b.opacity;
}

}  // namespace

void paintThreadSegments(QPainter& p, const TViewTransform& view, std::span<const TThreadSegment> segments) {
    if (segments.empty())
        return;
    p.save();
    p.setBrush(Qt::NoBrush);
    // Runs of lines of one stroke go to the painter together: a chain of
    // one colour is one call, not one per stitch.
    std::vector<QLineF> lines, arms;
    std::size_t begin = 0;
    while (begin < segments.size()) {
        const TThreadSegment& first = segments[begin];
        std::size_t end = begin;
        lines.clear();
        arms.clear();
        for (; end < segments.size() && sameThreadStroke(segments[end], first); ++end) {
            const TThreadSegment& s = segments[end];
            const QPointF to = threadScreenPoint(view, s.to);
            lines.emplace_back(threadScreenPoint(view, s.from), to);
            if (s.arrowArms)
                for (const TPointF arm : *s.arrowArms)
                    arms.emplace_back(to, threadScreenPoint(view, arm));
        }
        // The width is in screen pixels, whatever the painter's transform;
        // flat ends, since round ones cost the painter six times the lines.
        QPen pen(QColor::fromRgba(first.colour), qreal(first.width), Qt::SolidLine, Qt::FlatCap);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setOpacity(qreal(first.opacity));
        p.drawLines(lines.data(), int(lines.size()));
        if (!arms.empty()) {
            p.setOpacity(1.0);
            p.drawLines(arms.data(), int(arms.size()));
        }
        begin = end;
    }
    p.restore();
}
