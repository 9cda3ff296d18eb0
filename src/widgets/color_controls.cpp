/*
 * Paints three colour controls and turns mouse positions into hue, saturation and luminance. A
 * pick on the strip goes to the square through pickHue; the square rebuilds its colour, updates
 * the swatch and only then emits colorEdited, so a listener can already read the new colour from
 * the swatch. The links are plain pointers that may be null, and a control without its partner
 * still works alone.
 */
#include "widgets/color_controls.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

float clamp01(double v) {
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

}  // namespace

TColorBox::TColorBox(QWidget* parent) : QWidget(parent) {
    setMinimumSize(24, 24);
}

void TColorBox::setColor(TAlphaColor color) {
    if (color == color_)
        return;
    color_ = color;
    update();
}

void TColorBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The colour's alpha is kept, so a translucent one blends with what lies behind the widget.
    p.fillRect(rect(), QColor::fromRgba(color_));
    p.setPen(QColor(Qt::gray));
    // A one-pixel outline is drawn one pixel past the rectangle's right and bottom, so it is
    // shrunk to stay visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TColorQuad::TColorQuad(QWidget* parent) : QWidget(parent) {
    setMinimumSize(64, 64);
    setCursor(Qt::CrossCursor);
}

void TColorQuad::setColorBox(TColorBox* box) {
    box_ = box;
    if (box_)
        box_->setColor(color_);
}

void TColorQuad::setColor(TAlphaColor color) {
    const QColor c = QColor::fromRgba(color);
    float h = 0, s = 0, l = 0;
    c.getHslF(&h, &s, &l);
    if (h >= 0)  // greys have no hue: the square stays on the one in force
        hue_ = h;
    saturation_ = s;
    luminance_ = l;
    // Stored as given, not rebuilt from the three floats, so rounding cannot shift it.
    color_ = color;
    if (box_)
        box_->setColor(color_);
    update();
}

// The signal is sent even when the colour stays the same, as it does for a grey, whose saturation
// is 0.
void TColorQuad::pickHue(float hue) {
    hue_ = clamp01(hue);
    recompute();
    Q_EMIT colorEdited(color_);
}

void TColorQuad::recompute() {
    // Picking changes no alpha: the old colour's is carried over.
    const float alpha = static_cast<float>(qAlpha(color_)) / 255.0f;
    color_ = QColor::fromHslF(std::min(hue_, 1.0f), saturation_, luminance_, alpha).rgba();
    if (box_)
        box_->setColor(color_);
    update();
}

void TColorQuad::pickAt(QPointF pos) {
    // Dividing by the width less one lets the last pixel reach 1: at width 200, x = 199 gives
    // 199/199. The lower bound of 1 avoids a division by zero, and clamping covers drags that
    // leave the widget.
    const double w = std::max(1, width() - 1);
    const double h = std::max(1, height() - 1);
    saturation_ = clamp01(pos.x() / w);
    luminance_ = clamp01(1.0 - pos.y() / h);
    recompute();
    Q_EMIT colorEdited(color_);
}

void TColorQuad::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pickAt(event->position());
}

void TColorQuad::mouseMoveEvent(QMouseEvent* event) {
    // For a move event button() is empty; the held buttons are in buttons().
    if (event->buttons() & Qt::LeftButton)
        pickAt(event->position());
}

void TColorQuad::paintEvent(QPaintEvent*) {
    const int w = std::max(1, width());
    const int h = std::max(1, height());
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const float l = clamp01(1.0 - double(y) / std::max(1, h - 1));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float s = clamp01(double(x) / std::max(1, w - 1));
            line[x] = QColor::fromHslF(std::min(hue_, 1.0f), s, l).rgb();
        }
    }
    QPainter p(this);
    p.drawImage(0, 0, image);
    // The reverse of pickAt, so the ring sits where the user pressed.
    const QPointF mark(saturation_ * (w - 1), (1.0f - luminance_) * (h - 1));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(luminance_ > 0.5f ? Qt::black : Qt::white, 1.5));
    p.drawEllipse(mark, 4, 4);
}

THueStrip::THueStrip(QWidget* parent) : QWidget(parent) {
    setMinimumSize(16, 64);
}

void THueStrip::setColorQuad(TColorQuad* quad) {
    quad_ = quad;
}

void THueStrip::setColor(TAlphaColor color) {
    if (quad_)
        quad_->setColor(color);
    float h = 0, s = 0, l = 0;
    QColor::fromRgba(color).getHslF(&h, &s, &l);
    // Qt reports a negative hue for greys; the line then stays where it was.
    if (h >= 0)
        hue_ = h;
    update();
}

void THueStrip::pickAt(QPointF pos) {
    hue_ = clamp01(pos.y() / std::max(1, height() - 1));
    update();
    if (quad_)
        quad_->pickHue(hue_);
}

void THueStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pickAt(event->position());
}

void THueStrip::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        pickAt(event->position());
}

void THueStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    // Seven stops suffice: between neighbouring sixths only one RGB channel changes, so linear
    // blending gives the true hues. Both ends are red.
    for (int i = 0; i <= 6; ++i)
        g.setColorAt(i / 6.0, QColor::fromHslF(std::min(i / 6.0f, 1.0f), 1.0f, 0.5f));
    p.fillRect(rect(), g);
    const int y = static_cast<int>(hue_ * std::max(1, height() - 1));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(0, y, width(), y);
}
