#pragma once

#include <QLabel>
#include <QRawFont>

#include <array>
#include <optional>

// The label of the pointer's status text, which changes on every pointer
// move. A label lays each new text out twice: to learn its size, and again
// to paint it. While a plain line of printable ASCII surely fits in this
// label's minimum width, neither is needed: its size is the minimum width
// and the height the last text laid out took, and it is painted from the
// font's glyphs of those characters, kept. Any other text is measured and
// painted as any label's is.
class TStatusTextLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // One line of printable ASCII, shown as plain text.
    bool isPlainLine(const QString& text) const;
    // The size of a text that surely fits, or an invalid size.
    QSize fittingSize() const;
    // Paints a text that surely fits from the kept glyphs; false where the
    // label paints it itself (another alignment, a frame, a glyph the font
    // lacks).
    bool paintFittingLine();

    // A line's height as the label measured it, and the advance of each
    // printable ASCII character; none yet after a change of font or style.
    mutable int FLineHeight = -1;
    mutable std::optional<std::array<qreal, 95>> FAdvances;
    // The font's glyph of each printable ASCII character: none yet after a
    // change of font or style; none kept where the font lacks one.
    struct TGlyphs {
        QRawFont font;
        std::array<quint32, 95> indexes{};
    };
    std::optional<std::optional<TGlyphs>> FGlyphs;
};
