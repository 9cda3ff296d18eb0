#pragma once

#include <QSizeF>
#include <QWidget>

#include <functional>

class QPainter;

// One of the two rulers beside the canvas: a strip 25 pixels broad whose
// picture comes wholly from its paint function (the canvas's ruler painter
// over the window's state), so it shows whatever the state says at the moment
// it repaints. The window repaints both rulers with the canvas.
class TRulerWidget : public QWidget {
public:
    static constexpr int kBreadth = 25;
    using PaintFunction = std::function<void(QPainter&, QSizeF size)>;

    // Horizontal: above the canvas, fixed height; vertical: at its left, fixed width.
    explicit TRulerWidget(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setPaintFunction(PaintFunction paint) { paint_ = std::move(paint); }
    Qt::Orientation orientation() const { return orientation_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
    PaintFunction paint_;
};
