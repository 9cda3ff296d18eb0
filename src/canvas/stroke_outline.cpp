#include "canvas/stroke_outline.h"

#include <QPainterPath>
#include <QRectF>

#include <algorithm>
#include <cmath>

void strokeOutline(const QPointF* points, int count, double width, std::vector<QPointF>& out) {
    out.clear();
    if (!(width > 0.0) || count < 2)
        return;
    // Distinct points and, per piece between them, the offset to the left
    // side: half the width across the direction of travel.
    thread_local std::vector<QPointF> pts, side;
    pts.clear();
    side.clear();
    const double half = width / 2.0;
    pts.push_back(points[0]);
    for (int i = 1; i < count; ++i) {
        const QPointF d = points[i] - pts.back();
        const double len2 = d.x() * d.x() + d.y() * d.y();
        if (!(len2 >= 1e-12))
            continue;  // also drops non-finite points
        const double k = half / std::sqrt(len2);
        side.push_back(QPointF(-d.y() * k, d.x() * k));
        pts.push_back(points[i]);
    }
    const std::size_t pieces = side.size();
    if (pieces == 0)
        return;
    out.reserve(4 * pieces + 2);
    // How far the next piece heads toward the left side of this one: above
    // zero the left side is the inner side of the turn.
    auto turn = [&](std::size_t i) {
        const QPointF next = pts[i + 2] - pts[i + 1];
        return next.x() * side[i].x() + next.y() * side[i].y();
    };
    out.push_back(pts[0] + side[0]);
    for (std::size_t i = 0; i < pieces; ++i) {
        out.push_back(pts[i + 1] + side[i]);
        if (i + 1 == pieces)
            break;
        if (turn(i) > 0.0)
            out.push_back(pts[i + 1]);
        out.push_back(pts[i + 1] + side[i + 1]);
    }
    out.push_back(pts[pieces] - side[pieces - 1]);
    for (std::size_t i = pieces; i-- > 0;) {
        out.push_back(pts[i] - side[i]);
        if (i == 0)
            break;
        if (turn(i - 1) < 0.0)
            out.push_back(pts[i]);
        out.push_back(pts[i] - side[i - 1]);
    }
}

bool dashedStrokeOutline(const QPointF* points, int count, double width, const QList<qreal>& pattern,
                         const QRectF& visible, QPainterPath& out) {
    constexpr int kMostDashes = 20000;
    const int dashCount = int(std::min<qsizetype>(pattern.size(), 32)) & ~1;
    if (!(width > 0.0) || count < 2 || dashCount == 0)
        return true;
    double dashes[32];
    double period = 0.0;
    for (int i = 0; i < dashCount; ++i) {
        dashes[i] = std::max(pattern[i], qreal(0)) * width;
        period += dashes[i];
    }
    if (!(period > 1e-9) || !std::isfinite(period))
        return true;  // nothing but zero-length pieces: no ink
    const double pad = width + 1.0;
    const QRectF area = visible.adjusted(-pad, -pad, pad, pad);

    thread_local std::vector<QPointF> run, outline;
    run.clear();
    int made = 0;
    int dash = 0;              // even: a dash, odd: a gap
    double left = dashes[0];   // of the current dash or gap
    auto inked = [&] { return (dash & 1) == 0; };
    auto nextPiece = [&] {
        dash = dash + 1 == dashCount ? 0 : dash + 1;
        left = dashes[dash];
    };
    auto finishRun = [&] {
        if (run.size() >= 2) {
            strokeOutline(run.data(), int(run.size()), width, outline);
            if (!outline.empty()) {
                out.moveTo(outline[0]);
                for (std::size_t k = 1; k < outline.size(); ++k)
                    out.lineTo(outline[k]);
                out.closeSubpath();
            }
            ++made;
        }
        run.clear();
    };

    QPointF prev = points[0];
    if (inked())
        run.push_back(prev);
    for (int i = 1; i < count; ++i) {
        const QPointF next = points[i];
        const QPointF d = next - prev;
        const double len = std::hypot(d.x(), d.y());
        if (!std::isfinite(len))
            continue;  // a broken point is passed over
        if (len == 0.0)
            continue;
        const bool shown = std::max(prev.x(), next.x()) >= area.left() &&
                           std::min(prev.x(), next.x()) <= area.right() &&
                           std::max(prev.y(), next.y()) >= area.top() && std::min(prev.y(), next.y()) <= area.bottom();
        if (!shown) {
            // Off screen by more than the pen reaches: end the dash here and
            // carry the pattern's phase across the piece.
            finishRun();
            if (len < left) {
                left -= len;
            } else {
                double rest = std::fmod(len - left, period);
                nextPiece();
                while (rest >= left) {
                    rest -= left;
                    nextPiece();
                }
                left -= rest;
            }
            if (inked())
                run.push_back(next);
        } else {
            double along = 0.0;
            while (len - along > left) {  // the current dash or gap ends on this piece
                along += left;
                const QPointF at = prev + d * (along / len);
                if (inked()) {
                    run.push_back(at);
                    finishRun();
                    if (made > kMostDashes)
                        return false;
                }
                nextPiece();
                if (inked())
                    run.push_back(at);
            }
            left -= len - along;
            if (inked())
                run.push_back(next);
        }
        prev = next;
    }
    finishRun();
    return true;
}
