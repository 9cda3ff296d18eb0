#include "canvas/ring_stamp.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <unordered_map>

namespace {

// Sub-pixel steps a ring's centre is kept at.
constexpr int kPhases = 8;

struct StampKey {
    QRgb colour = 0;
    double width = 0.0;
    double radius = 0.0;
    int phaseX = 0, phaseY = 0;
    bool operator==(const StampKey&) const = default;
};

struct StampKeyHash {
    size_t operator()(const StampKey& k) const {
        return qHashMulti(0, k.colour, k.width, k.radius, k.phaseX, k.phaseY);
    }
};

// Half the side of a ring's image: the ring with its pen and the
// antialiased fringe, the centre one pixel further in at most.
int halfSide(double radius, double width) { return int(std::ceil(radius + width / 2.0 + 2.0)); }

const QImage& stampFor(const StampKey& key, const QPen& pen) {
    // Painted on whichever thread paints; a handful of colours and sizes.
    thread_local std::unordered_map<StampKey, QImage, StampKeyHash> stamps;
    if (const auto found = stamps.find(key); found != stamps.end())
        return found->second;
    if (stamps.size() >= 4096)
        stamps.clear();
    const int half = halfSide(key.radius, key.width);
    QImage image(2 * half + 2, 2 * half + 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF centre(half + double(key.phaseX) / kPhases, half + double(key.phaseY) / kPhases);
    p.drawEllipse(centre, key.radius, key.radius);
    p.end();
    return stamps.emplace(key, std::move(image)).first->second;
}

}  // namespace

bool drawRingStamp(QPainter& painter, QPointF centre, double radius) {
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    if (!painter.testRenderHint(QPainter::Antialiasing) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.brush().style() != Qt::NoBrush)
        return false;
    const QPen& pen = painter.pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.widthF() <= 0.0 ||
        pen.widthF() > 8.0)
        return false;
    if (!(radius > 0.0 && radius <= 32.0))
        return false;
    const QTransform& t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate)
        return false;
    const QPointF d = t.map(centre);
    if (!std::isfinite(d.x()) || !std::isfinite(d.y()) || std::abs(d.x()) > 1e7 || std::abs(d.y()) > 1e7)
        return false;
    // The device pixel the ring's image starts in, and the centre's place
    // in its pixel to the nearest step.
    const auto split = [](double v, int& pixel, int& phase) {
        const double whole = std::floor(v);
        pixel = int(whole);
        phase = int(std::lround((v - whole) * kPhases));
        if (phase == kPhases) {
            ++pixel;
            phase = 0;
        }
    };
    StampKey key{pen.color().rgba(), pen.widthF(), radius, 0, 0};
    int px = 0, py = 0;
    split(d.x(), px, key.phaseX);
    split(d.y(), py, key.phaseY);
    const QImage& stamp = stampFor(key, pen);
    const int half = halfSide(radius, key.width);
    // Back through the move: the image lands on whole device pixels.
    painter.drawImage(QPointF(px - half - t.dx(), py - half - t.dy()), stamp);
    return true;
}
