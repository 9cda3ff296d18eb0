#pragma once

#include "core/geometry_types.h"

#include <QWidget>

// Three linked colour controls: a hue strip drives a saturation/luminance
// square, the square drives a swatch, and the swatch holds the chosen colour.
// Setting a colour from code moves all three without signals; only the
// user's own picking on the strip or the square emits colorEdited, so a form
// that fills the controls from data does not write them back.

// The swatch: shows one colour.
class TColorBox : public QWidget {
    Q_OBJECT
public:
    explicit TColorBox(QWidget* parent = nullptr);
    TAlphaColor color() const { return color_; }
    void setColor(TAlphaColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TAlphaColor color_ = 0xFFFFFFFF;
};

// Saturation grows to the right, luminance upward, for the current hue.
class TColorQuad : public QWidget {
    Q_OBJECT
public:
    explicit TColorQuad(QWidget* parent = nullptr);

    void setColorBox(TColorBox* box);
    // The exact colour, with hue, saturation and luminance taken from it
    // (a grey keeps the hue in force). Passed on to the swatch; no signal.
    void setColor(TAlphaColor color);
    TAlphaColor color() const { return color_; }
    float hue() const { return hue_; }
    // The hue strip's pick: keeps saturation and luminance, emits colorEdited.
    void pickHue(float hue);

Q_SIGNALS:
    void colorEdited(TAlphaColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pickAt(QPointF pos);
    void recompute();

    TColorBox* box_ = nullptr;
    float hue_ = 0.0f;
    float saturation_ = 0.0f;
    float luminance_ = 1.0f;
    TAlphaColor color_ = 0xFFFFFFFF;
};

// Vertical strip of hues, 0 at the top to 1 at the bottom.
class THueStrip : public QWidget {
    Q_OBJECT
public:
    explicit THueStrip(QWidget* parent = nullptr);

    void setColorQuad(TColorQuad* quad);
    // The colour moves the strip's hue and the square (and so the swatch) to it.
    void setColor(TAlphaColor color);
    float hue() const { return hue_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pickAt(QPointF pos);

    TColorQuad* quad_ = nullptr;
    float hue_ = 0.0f;
};
