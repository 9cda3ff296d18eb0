#pragma once

#include <QPaintDevice>
#include <QRect>

#include <memory>
#include <vector>

class QPainter;

// A paint device that draws nothing and keeps, for every draw call, a box
// of the device pixels the call may touch: the call's extent under the
// painter's transform, grown by the pen and a margin for antialiasing (text
// by a generous share of its height). The boxes never fall short of what a
// raster paint of the same calls covers, so repainting them erases all it
// drew. Size, pixel ratio and dots per inch are those of the device it
// stands in for, so painters lay out texts and marks as they would there.
class TPaintBoundsDevice : public QPaintDevice {
public:
    explicit TPaintBoundsDevice(const QPaintDevice& like);
    ~TPaintBoundsDevice() override;

    QPaintEngine* paintEngine() const override;

    // The boxes so far, device pixels, clipped to the device.
    const std::vector<QRect>& boxes() const;
    // The boxes merged into few: near boxes join, and at most maxBoxes are
    // left (the ones that cost the least area when joined go first).
    std::vector<QRect> mergedBoxes(int maxBoxes) const;
    void clear();

    // A line of text whose box (painter coordinates, a line high and as
    // wide as its advance) is known, kept as its drawn glyphs would be,
    // without laying them out; false, keeping nothing, when the painter
    // does not paint on a bounds device.
    static bool takeText(QPainter& painter, const QRectF& lineBox);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
    int width_ = 0, height_ = 0, widthMM_ = 0, heightMM_ = 0, depth_ = 32;
    int dpiX_ = 96, dpiY_ = 96, physicalDpiX_ = 96, physicalDpiY_ = 96;
    qreal dpr_ = 1.0;
};
