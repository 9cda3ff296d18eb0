#include "canvas/paint_bounds.h"

#include <QImage>
#include <QLine>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Antialiased edges and smoothly scaled images reach a pixel past the
// geometry; two keep rounding on the safe side.
constexpr double kAntialiasMargin = 2.0;

// An extent in doubles: unlike QRectF, a line's zero height stays a box.
struct BoundsExtent {
    double left = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();

    void add(double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    void add(QPointF p) { add(p.x(), p.y()); }
    bool isEmpty() const { return !(left <= right && top <= bottom); }
    bool isFinite() const {
        return std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom);
    }
    BoundsExtent grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
};

BoundsExtent boundsExtentOf(const QRectF& r) {
    BoundsExtent e;
    e.add(r.left(), r.top());
    e.add(r.right(), r.bottom());
    return e;
}

long long boxArea(const QRect& r) { return r.isEmpty() ? 0 : (long long)r.width() * r.height(); }

// What joining two boxes adds to the area repainted.
long long boxJoinCost(const QRect& a, const QRect& b) { return boxArea(a.united(b)) - boxArea(a) - boxArea(b); }

}  // namespace

// Applies the painter's transform itself (it claims every feature), so
// every call arrives as drawn, with the pen that strokes it.
class TPaintBoundsDevice::Engine : public QPaintEngine {
public:
    explicit Engine(const TPaintBoundsDevice& device) : QPaintEngine(QPaintEngine::AllFeatures), device_(device) {}

    std::vector<QRect> boxes;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const QPaintEngine::DirtyFlags dirty = state.state();
        if (dirty & DirtyPen)
            pen_ = state.pen();
        if (dirty & DirtyTransform)
            transform_ = state.transform();
    }

    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i)
            stroked(boundsExtentOf(QRectF(rects[i]).adjusted(0, 0, 1, 1)));
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i)
            stroked(boundsExtentOf(rects[i]));
    }
    void drawLines(const QLine* lines, int count) override { strokedLines(lines, count); }
    void drawLines(const QLineF* lines, int count) override { strokedLines(lines, count); }
    void drawEllipse(const QRectF& r) override { stroked(boundsExtentOf(r)); }
    void drawEllipse(const QRect& r) override { stroked(boundsExtentOf(QRectF(r).adjusted(0, 0, 1, 1))); }
    void drawPath(const QPainterPath& path) override {
        if (path.elementCount() > 0)
            stroked(boundsExtentOf(path.controlPointRect()));  // holds every curve it steers
    }
    void drawPoints(const QPointF* points, int count) override {
        if (pen_.style() != Qt::NoPen)
            stroked(extentOfPoints(points, count));
    }
    void drawPoints(const QPoint* points, int count) override {
        if (pen_.style() != Qt::NoPen)
            stroked(extentOfPoints(points, count));
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        stroked(extentOfPoints(points, count));
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode) override {
        stroked(extentOfPoints(points, count));
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { add(boundsExtentOf(r), 0.0, 0.0); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
        add(boundsExtentOf(r), 0.0, 0.0);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override { add(boundsExtentOf(r), 0.0, 0.0); }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const double ascent = std::max(0.0, double(item.ascent()));
        const double height = ascent + std::max(0.0, double(item.descent()));
        textLine(QRectF(p.x(), p.y() - ascent, double(item.width()), height), transform_);
    }

    // Glyphs overhang their advance (italics, bearings, marks above the
    // ascent, fallback fonts): a line's height all round holds them.
    void textLine(const QRectF& box, const QTransform& transform) {
        add(boundsExtentOf(box), std::max(box.height(), 4.0), 0.0, transform);
    }

private:
    template <typename Line>
    void strokedLines(const Line* lines, int count) {
        for (int i = 0; i < count; ++i) {
            BoundsExtent e;
            e.add(QPointF(lines[i].p1()));
            e.add(QPointF(lines[i].p2()));
            stroked(e);
        }
    }

    template <typename Point>
    static BoundsExtent extentOfPoints(const Point* points, int count) {
        BoundsExtent e;
        for (int i = 0; i < count; ++i)
            e.add(QPointF(points[i]));
        return e;
    }

    // An extent drawn with the current pen: grown by how far its stroke may
    // reach out of the geometry (half the width, a miter join up to its
    // limit times the width, square caps by the diagonal).
    void stroked(const BoundsExtent& e) {
        if (pen_.style() == Qt::NoPen) {
            add(e, 0.0, 0.0);
            return;
        }
        const double width = pen_.widthF();
        const bool miter = pen_.joinStyle() == Qt::MiterJoin || pen_.joinStyle() == Qt::SvgMiterJoin;
        const double reach = std::max(std::numbers::sqrt2 / 2.0, miter ? std::max(1.0, pen_.miterLimit()) : 0.0);
        if (pen_.isCosmetic() || width <= 0.0)
            add(e, 0.0, std::max(width, 1.0) * reach);
        else
            add(e, width * reach, 0.0);
    }

    // Keeps the device box of an extent grown by logicalGrow before the
    // transform and by deviceGrow plus the antialiasing margin after it.
    void add(const BoundsExtent& e, double logicalGrow, double deviceGrow) {
        add(e, logicalGrow, deviceGrow, transform_);
    }
    void add(const BoundsExtent& e, double logicalGrow, double deviceGrow, const QTransform& transform) {
        if (e.isEmpty())
            return;
        const QRect whole(0, 0, device_.width_ > 0 ? int(std::ceil(device_.width_ * device_.dpr_)) : 0,
                          device_.height_ > 0 ? int(std::ceil(device_.height_ * device_.dpr_)) : 0);
        const BoundsExtent g = e.grown(logicalGrow);
        if (!g.isFinite() || !std::isfinite(deviceGrow) || transform.type() == QTransform::TxProject) {
            boxes.push_back(whole);
            return;
        }
        BoundsExtent d;
        for (QPointF corner : {QPointF(g.left, g.top), QPointF(g.right, g.top), QPointF(g.left, g.bottom),
                               QPointF(g.right, g.bottom)})
            d.add(transform.map(corner));
        d = d.grown(deviceGrow + kAntialiasMargin);
        if (!d.isFinite()) {
            boxes.push_back(whole);
            return;
        }
        // Clamped in doubles first: far-off geometry must not overflow an int.
        const auto clampX = [&](double x) { return std::clamp(x, 0.0, double(whole.width())); };
        const auto clampY = [&](double y) { return std::clamp(y, 0.0, double(whole.height())); };
        const int x0 = int(std::floor(clampX(d.left))), x1 = int(std::ceil(clampX(d.right)));
        const int y0 = int(std::floor(clampY(d.top))), y1 = int(std::ceil(clampY(d.bottom)));
        if (x1 > x0 && y1 > y0)
            boxes.push_back(QRect(x0, y0, x1 - x0, y1 - y0));
    }

    const TPaintBoundsDevice& device_;
    QPen pen_;
    QTransform transform_;
};

TPaintBoundsDevice::TPaintBoundsDevice(const QPaintDevice& like)
    : engine_(std::make_unique<Engine>(*this)),
      width_(like.width()),
      height_(like.height()),
      widthMM_(like.widthMM()),
      heightMM_(like.heightMM()),
      depth_(like.depth()),
      dpiX_(like.logicalDpiX()),
      dpiY_(like.logicalDpiY()),
      physicalDpiX_(like.physicalDpiX()),
      physicalDpiY_(like.physicalDpiY()),
      dpr_(like.devicePixelRatioF()) {}

TPaintBoundsDevice::~TPaintBoundsDevice() = default;

QPaintEngine* TPaintBoundsDevice::paintEngine() const { return engine_.get(); }

const std::vector<QRect>& TPaintBoundsDevice::boxes() const { return engine_->boxes; }

void TPaintBoundsDevice::clear() { engine_->boxes.clear(); }

bool TPaintBoundsDevice::takeText(QPainter& painter, const QRectF& lineBox) {
    auto* device = dynamic_cast<TPaintBoundsDevice*>(painter.device());
    if (!device)
        return false;
    // The engine hears of the painter's transform only at its next call;
    // the device transform is the one it will hear of.
    device->engine_->textLine(lineBox, painter.deviceTransform());
    return true;
}

std::vector<QRect> TPaintBoundsDevice::mergedBoxes(int maxBoxes) const {
    // Boxes whose union costs no more than a small square of extra pixels
    // join: one rect repaints cheaper than two that nearly touch.
    constexpr long long kFreeJoin = 32 * 32;
    std::vector<QRect> out;
    for (const QRect& box : engine_->boxes) {
        if (box.isEmpty())
            continue;
        QRect joined = box;
        for (bool merged = true; merged;) {
            merged = false;
            for (std::size_t i = 0; i < out.size(); ++i)
                if (boxJoinCost(out[i], joined) <= kFreeJoin) {
                    joined = joined.united(out[i]);
                    out.erase(out.begin() + std::ptrdiff_t(i));
                    merged = true;
                    break;
                }
        }
        out.push_back(joined);
    }
    while (int(out.size()) > std::max(maxBoxes, 1)) {
        std::size_t bi = 0, bj = 1;
        long long best = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < out.size(); ++i)
            for (std::size_t j = i + 1; j < out.size(); ++j)
                if (const long long c = boxJoinCost(out[i], out[j]); c < best) {
                    best = c;
                    bi = i;
                    bj = j;
                }
        out[bi] = out[bi].united(out[bj]);
        out.erase(out.begin() + std::ptrdiff_t(bj));
    }
    return out;
}

int TPaintBoundsDevice::metric(PaintDeviceMetric m) const {
    switch (m) {
    case PdmWidth: return width_;
    case PdmHeight: return height_;
    case PdmWidthMM: return widthMM_;
    case PdmHeightMM: return heightMM_;
    case PdmNumColors: return depth_ >= 32 ? std::numeric_limits<int>::max() : 1 << std::min(depth_, 30);
    case PdmDepth: return depth_;
    case PdmDpiX: return dpiX_;
    case PdmDpiY: return dpiY_;
    case PdmPhysicalDpiX: return physicalDpiX_;
    case PdmPhysicalDpiY: return physicalDpiY_;
    case PdmDevicePixelRatio: return int(std::ceil(dpr_));
    case PdmDevicePixelRatioScaled: return int(std::lround(dpr_ * devicePixelRatioFScale()));
    }
    return QPaintDevice::metric(m);
}
