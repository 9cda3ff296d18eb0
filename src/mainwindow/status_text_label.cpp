#include "mainwindow/status_text_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

bool printableAscii(QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }

}  // namespace

bool TStatusTextLabel::isPlainLine(const QString& t) const {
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
        FLineHeight = -1;
        FAdvances.reset();
    }
    QLabel::changeEvent(event);
}
