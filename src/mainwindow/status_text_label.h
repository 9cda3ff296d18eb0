#pragma once

#include <QLabel>

#include <array>
#include <optional>

// The label of the pointer's status text, which changes on every pointer
// move. A label lays each new text out just to learn its size; while a
// plain line of printable ASCII surely fits in this label's minimum width,
// its size is known without that: the minimum width, and the height the
// last text laid out took. Any other text is measured as any label's is.
class TStatusTextLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // One line of printable ASCII, shown as plain text.
    bool isPlainLine(const QString& text) const;
    // The size of a text that surely fits, or an invalid size.
    QSize fittingSize() const;
    // A line's height as the label measured it, and the advance of each
    // printable ASCII character; none yet after a change of font or style.
    mutable int FLineHeight = -1;
    mutable std::optional<std::array<qreal, 95>> FAdvances;
};
