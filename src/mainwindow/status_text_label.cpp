/*
 * Sizes and paints a status text without a text layout where it can, and falls back to QLabel
 * where it cannot. fittingSize decides: it needs a line height, which sizeHint records from the
 * first plain line that QLabel measures, and a cautious width estimate. Painting asks fittingSize
 * again and then draws kept glyphs. A change of font or style drops all that was kept, so the next
 * plain line is measured anew.
 */
#include "mainwindow/status_text_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool printableAscii(QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }

}  // namespace

bool TStatusTextLabel::isPlainLine(const QString& t) const {
    // Line breaks and tabs lie below 0x20, so the last test rules them out too.
    if (t.isEmpty() || wordWrap() || textFormat() == Qt::RichText || !pixmap().isNull() ||
        (textFormat() == Qt::AutoText && Qt::mightBeRichText(t)))
        return false;
    return std::all_of(t.begin(), t.end(), printableAscii);
}

QSize TStatusTextLabel::fittingSize() const {
    const QString t = text();
    if (FLineHeight < 0 || !isPlainLine(t))
        return {};
    if (!FAdvances) {
        const QFontMetricsF fm(font());
        std::array<qreal, 95>& advances = FAdvances.emplace();
        for (std::size_t i = 0; i < advances.size(); ++i)
            advances[i] = fm.horizontalAdvance(QChar(char16_t(0x20 + i)));
    }
    // Kerning and rounding move a line of these letters by a small part of
    // a pixel a letter.
    qreal width = 2.0;
    // The estimate errs on the wide side: 20 letters of 7 pixels count as 2 + 20 * 7.1 = 144, so
    // they need a room of 144. Without a minimum width the room is not above zero and no text
    // fits.
    for (QChar c : t)
        width += (*FAdvances)[std::size_t(c.unicode() - 0x20)] + 0.1;
    const QMargins m = contentsMargins();
    const int room = minimumWidth() - m.left() - m.right() - 2 * margin() - 2 * frameWidth();
    if (std::ceil(width) > room)
        return {};
    return {minimumWidth(), FLineHeight};
}

QSize TStatusTextLabel::sizeHint() const {
    if (const QSize fits = fittingSize(); fits.isValid())
        return fits;
    const QSize measured = QLabel::sizeHint();
    // A plain line sets the height of those that fit.
    if (isPlainLine(text()))
        FLineHeight = measured.height();
    return measured;
}

QSize TStatusTextLabel::minimumSizeHint() const {
    if (const QSize fits = fittingSize(); fits.isValid())
        return fits;
    return QLabel::minimumSizeHint();
}

void TStatusTextLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Cleared before QLabel handles the event, so a size asked for meanwhile cannot come from
        // the old font.
        FLineHeight = -1;
        FAdvances.reset();
        FGlyphs.reset();
    }
    QLabel::changeEvent(event);
}

void TStatusTextLabel::paintEvent(QPaintEvent* event) {
    if (!paintFittingLine())
        QLabel::paintEvent(event);
}

bool TStatusTextLabel::paintFittingLine() {
    // As the label would place it: left, in the middle line, no indent.
    if (!fittingSize().isValid() || frameWidth() > 0 || indent() > 0 || margin() != 0 ||
        layoutDirection() != Qt::LeftToRight || alignment() != (Qt::AlignLeft | Qt::AlignVCenter))
        return false;
    if (!FGlyphs) {
        // The outer optional says the font was looked up, the inner one whether its glyphs are
        // complete. A failed lookup leaves the inner one empty and is not repeated on each paint.
        std::optional<TGlyphs>& kept = FGlyphs.emplace();
        TGlyphs g;
        g.font = QRawFont::fromFont(font());
        QString ascii;
        for (char16_t c = 0x20; c < 0x7F; ++c)
            ascii.append(QChar(c));
        const QList<quint32> indexes = g.font.isValid() ? g.font.glyphIndexesForString(ascii) : QList<quint32>();
        if (indexes.size() == qsizetype(g.indexes.size())) {
            // The space may have no outline, but every character needs a glyph.
            bool complete = true;
            for (std::size_t i = 0; complete && i < g.indexes.size(); ++i) {
                g.indexes[i] = indexes[qsizetype(i)];
                // Index 0 is the font's missing glyph.
                complete = g.indexes[i] != 0;
            }
            if (complete)
                kept = std::move(g);
        }
    }
    if (!*FGlyphs)
        return false;
    const TGlyphs& g = **FGlyphs;
    const QString t = text();
    QList<quint32> indexes;
    indexes.reserve(t.size());
    // A valid fittingSize means a plain line, so each index lies within 0 to 94.
    for (QChar c : t)
        indexes.append(g.indexes[std::size_t(c.unicode() - 0x20)]);
    // Kerned as a laid out line is.
    QList<QPointF> positions = g.font.advancesForGlyphIndexes(indexes, QRawFont::KernedAdvances);
    if (positions.size() != indexes.size())
        return false;
    qreal x = 0;
    // Turns advances into starting points: 7, 6 and 8 become 0, 7 and 13.
    for (QPointF& p : positions)
        x += std::exchange(p, QPointF(x, 0)).x();
    QGlyphRun run;
    run.setRawFont(g.font);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    const QRect r = contentsRect();
    const qreal ascent = g.font.ascent();
    const qreal height = ascent + g.font.descent();
    QPainter painter(this);
    painter.setPen(QPen(palette().brush(foregroundRole()), 1));
    // The glyph run is placed by its baseline. With a top of 0, a height of 20, an ascent of 11
    // and a descent of 3, it lies at (20 - 14) / 2 + 11 = 14, rounded to a whole pixel.
    painter.drawGlyphRun(QPointF(r.left(), std::round(r.top() + (r.height() - height) / 2 + ascent)), run);
    return true;
}
