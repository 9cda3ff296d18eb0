// A paint device that draws nothing and records every call a painter makes
// on it, with the pen, brush and opacity of the moment, so that tests read
// what was drawn (lines, rectangles, ellipses, paths) instead of pixels.
// Its engine is no raster engine: painters stroke with real pens here.
#pragma once

#include <QBrush>
#include <QFont>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <vector>

// Keeps painting as a list of values to inspect. QPainter fetches the engine from PaintRecorder,
// reports state changes to updateState, then calls a draw method, which appends a PaintCall
// through add with the state kept so far. The recorder holds one engine for its whole life, so
// successive painters append to the same list in drawing order, and it stays readable after they
// end.
struct PaintCall {
    // The kind tells which geometry is set: Rect, Ellipse and Image fill rect, Polygon and Points
    // fill polygon, Text fills text and the corner of rect. The other geometry fields stay empty.
    enum Kind { Line, Rect, Ellipse, Path, Polygon, Points, Text, Image };
    Kind kind = Line;
    QLineF line;
    QRectF rect;
    QPainterPath path;
    QPolygonF polygon;
    QString text;
    QPen pen;
    QBrush brush;
    QFont font;
    qreal opacity = 1.0;
    QTransform transform;

    // Filled without a pen (the painters' texts and discs).
    bool filled() const { return pen.style() == Qt::NoPen && brush.style() != Qt::NoBrush; }
};

class PaintRecordingEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating them, so shapes arrive in the painter's
    // own coordinates, to be mapped through the recorded transform for device positions.
    PaintRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<PaintCall> calls;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // QPainter reports only what changed, and a state value is meant to be read only when its flag
    // is set; the members carry the rest over to later calls.
    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        if (f & DirtyPen)
            pen_ = s.pen();
        if (f & DirtyBrush)
            brush_ = s.brush();
        if (f & DirtyOpacity)
            opacity_ = s.opacity();
        if (f & DirtyFont)
            font_ = s.font();
        if (f & DirtyTransform)
            transform_ = s.transform();
    }

    // One entry per line: a call with three lines records three. Qt's integer overloads convert
    // and end up here too.
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i)
            add(PaintCall::Line).line = lines[i];
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i)
            add(PaintCall::Rect).rect = rects[i];
    }
    void drawEllipse(const QRectF& r) override { add(PaintCall::Ellipse).rect = r; }
    void drawPath(const QPainterPath& path) override { add(PaintCall::Path).path = path; }
    // The mode is dropped, so open polylines and closed polygons are recorded alike.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        add(PaintCall::Polygon).polygon = QPolygonF(QList<QPointF>(points, points + count));
    }
    // Unlike lines, all points of a call share one entry.
    void drawPoints(const QPointF* points, int count) override {
        add(PaintCall::Points).polygon = QPolygonF(QList<QPointF>(points, points + count));
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        PaintCall& c = add(PaintCall::Text);
        c.text = item.text();
        // Only the position means anything; a default QSizeF is invalid (-1 by -1).
        c.rect = QRectF(p, QSizeF());
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { add(PaintCall::Image).rect = r; }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
        add(PaintCall::Image).rect = r;
    }

private:
    // The reference points into calls and holds only until the next add, so callers fill it at
    // once.
    PaintCall& add(PaintCall::Kind kind) {
        PaintCall c;
        c.kind = kind;
        c.pen = pen_;
        c.brush = brush_;
        c.font = font_;
        c.opacity = opacity_;
        c.transform = transform_;
        calls.push_back(std::move(c));
        return calls.back();
    }

    QPen pen_;
    QBrush brush_;
    QFont font_;
    qreal opacity_ = 1.0;
    QTransform transform_;
};

// A canvas-sized device (96 dpi) whose painters record into engine.calls.
class PaintRecorder : public QPaintDevice {
public:
    explicit PaintRecorder(int width = 800, int height = 600) : width_(width), height_(height) {}
    ~PaintRecorder() override = default;

    QPaintEngine* paintEngine() const override { return engine_.get(); }
    std::vector<PaintCall>& calls() { return engine_->calls; }
    const std::vector<PaintCall>& calls() const { return engine_->calls; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return width_;
        case PdmHeight: return height_;
        // Multiplies before dividing, as 254 / 960 alone is 0 in integers: 800 pixels give 211 mm.
        case PdmWidthMM: return width_ * 254 / 960;
        case PdmHeightMM: return height_ * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // A ratio of 1 in Qt's fixed-point scale.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int width_;
    int height_;
    std::unique_ptr<PaintRecordingEngine> engine_ = std::make_unique<PaintRecordingEngine>();
};
