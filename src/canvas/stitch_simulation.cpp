#include "canvas/stitch_simulation.h"

#include "canvas/view_transform.h"
#include "model/shape_list.h"

#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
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

TThreadSource threadSourceOf(const TShapeList& doc, const TThreadSimulationSettings& settings) {
    TThreadSource source;
    source.document = &doc;
    source.revision = doc.revision();
    source.layers.reserve(doc.Layers().size());
    for (int id : doc.Layers())
        source.layers.emplace_back(id, doc.GetlayerVisible(id));
    source.settings = settings;
    return source;
}

namespace {

// The painter's device transform when the lines' image can stand in for
// them: a whole scale (the screen's pixel ratio) and a shift by whole
// device pixels, so the image's pixels are the device's.
std::optional<QTransform> keepableDeviceTransform(const QPainter& p) {
    if (!p.worldTransform().isIdentity() || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    const QPaintDevice* device = p.device();
    if (!device)
        return std::nullopt;
    const int type = device->devType();
    if (type != QInternal::Widget && type != QInternal::Image && type != QInternal::Pixmap)
        return std::nullopt;
    const QTransform t = p.deviceTransform();
    const auto whole = [](qreal v) { return v == std::round(v); };
    // Scales of 1 and 2 divide exactly, so a line lands on the same pixels.
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || (t.m11() != 1.0 && t.m11() != 2.0) ||
        !whole(t.dx()) || !whole(t.dy()))
        return std::nullopt;
    return t;
}

}  // namespace

void TThreadPicture::paint(QPainter& p, const TViewTransform& view, QSizeF canvas, const TThreadSource& source,
                           TFunctionRef<std::vector<TThreadSegment>()> segments) {
    const std::optional<QTransform> device = keepableDeviceTransform(p);
    if (!device) {
        ++linePaints_;
        paintThreadSegments(p, view, segments());
        return;
    }
    Key key{source, view, canvas, *device, int(p.renderHints())};
    if (key_ != key) {
        // Changed since the last paint: painted directly, kept from the next.
        key_ = std::move(key);
        kept_ = false;
        image_ = QImage();
        ++linePaints_;
        paintThreadSegments(p, view, segments());
        return;
    }
    if (!kept_) {
        ++linePaints_;
        keep(*key_, p, segments());
        kept_ = true;
    }
    if (image_.isNull())
        return;
    const qreal scale = key_->device.m11();
    p.save();
    p.setOpacity(1.0);
    p.drawImage(QPointF(at_.x() / scale, at_.y() / scale), image_);
    p.restore();
}

void TThreadPicture::keep(const Key& key, const QPainter& p, std::span<const TThreadSegment> segments) {
    image_ = QImage();
    if (segments.empty())
        return;
    // The canvas pixels the lines touch: their ends and arms, widened by
    // half the widest line and the antialiasing's pixel.
    float left = 0, right = 0, top = 0, bottom = 0, widest = 0;
    auto take = [&](TPointF model) {
        const TPointF s = key.view.realToScreen(model);
        left = std::min(left, s.x);
        right = std::max(right, s.x);
        top = std::min(top, s.y);
        bottom = std::max(bottom, s.y);
    };
    left = right = key.view.realToScreen(segments.front().from).x;
    top = bottom = key.view.realToScreen(segments.front().from).y;
    for (const TThreadSegment& s : segments) {
        take(s.from);
        take(s.to);
        if (s.arrowArms)
            for (const TPointF arm : *s.arrowArms)
                take(arm);
        widest = std::max(widest, s.width);
    }
    const qreal margin = qreal(widest) / 2 + 2;
    const QRectF touched = QRectF(QPointF(left - margin, top - margin), QPointF(right + margin, bottom + margin))
                               .intersected(QRectF(QPointF(0, 0), key.canvas));
    if (touched.isEmpty())
        return;
    const qreal scale = key.device.m11();
    const QRect pixels(QPoint(int(std::floor(touched.left() * scale)), int(std::floor(touched.top() * scale))),
                       QPoint(int(std::ceil(touched.right() * scale)) - 1, int(std::ceil(touched.bottom() * scale)) - 1));
    image_ = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(scale);
    image_.fill(Qt::transparent);
    at_ = pixels.topLeft();
    QPainter ip(&image_);
    ip.setRenderHints(p.renderHints());
    ip.translate(-at_.x() / scale, -at_.y() / scale);
    paintThreadSegments(ip, key.view, segments);
}
