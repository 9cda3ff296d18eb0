#include "model/pricking_iron_edit.h"

#include "model/pricking_iron.h"
#include "model/pricking_iron_group.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Optional sign, then ASCII digits only: no blanks, no other scripts' digits.
bool isWholeNumberText(const QString& part) {
    qsizetype i = 0;
    if (!part.isEmpty() && (part[0] == QLatin1Char('+') || part[0] == QLatin1Char('-')))
        i = 1;
    if (i >= part.size())
        return false;
    for (; i < part.size(); ++i)
        if (part[i] < QLatin1Char('0') || part[i] > QLatin1Char('9'))
            return false;
    return true;
}

}  // namespace

TBladeCounts parseBladeCounts(const QString& text) {
    TBladeCounts result;
    std::vector<int> typed;
    // Every blank and every comma separates, so two in a row leave an empty part.
    QString unified = text;
    unified.replace(QLatin1Char(','), QLatin1Char(' '));
    for (const QString& part : unified.split(QLatin1Char(' '), Qt::KeepEmptyParts)) {
        bool ok = false;
        const int n = isWholeNumberText(part) ? part.toInt(&ok, 10) : 0;
        if (!ok) {
            result.errorKey = QStringLiteral("bladeformaterror");
            return result;
        }
        if (n < 1) {
            result.errorKey = QStringLiteral("bladeformaterror2");
            return result;
        }
        if (n > kMaxIronBladeCount) {
            result.errorKey = QStringLiteral("bladeformaterror3");
            return result;
        }
        typed.push_back(n);
    }
    result.counts.push_back(1);
    for (int n : typed)
        if (std::find(result.counts.begin(), result.counts.end(), n) == result.counts.end())
            result.counts.push_back(n);
    return result;
}

void setBladeCounts(TPrickingIronGroup& group, const std::vector<int>& counts) {
    group.clearBladeCounts();
    for (int n : counts)
        group.appendBladeCount(n);
}

QString bladeCountsText(const TPrickingIronGroup& group) {
    QStringList parts;
    for (int n : group.AvailableBlades())
        parts << QString::number(n);
    return parts.join(QLatin1Char(' '));
}

TIronPreview ironPreview(TIronPreviewKind kind, const TPrickingIron& edited, float chosenPitch, float boxWidth,
                         float boxHeight, bool showAxis) {
    TIronPreview p;
    const float longest = std::max(edited.Width(), edited.Height());
    if (kind == TIronPreviewKind::Magnified) {
        p.rulerLen = showAxis ? 3.0f : 0.0f;
        const float extent = std::max(longest, p.rulerLen);
        if (!(extent > 0.0f) || !(boxWidth > 0.0f))
            return p;
        p.scale = 0.95f * boxWidth / extent;
        p.offset = TPointF(boxWidth / 2.0f, boxHeight / 2.0f);
        if (std::isfinite(p.scale))
            p.centres.push_back(TPointF(0.0f, 0.0f));
        return p;
    }
    const float pitch = edited.Pitch();
    if (!(chosenPitch > 0.0f) || !(pitch > 0.0f) || !(longest > 0.0f))
        return p;
    const bool row = kind == TIronPreviewKind::Row;
    const float across = row ? boxHeight : boxWidth;  // the strip's thickness sets the scale
    const float along = row ? boxWidth : boxHeight;
    p.scale = 0.8f * across / longest;
    if (!std::isfinite(p.scale) || !(p.scale > 0.0f))
        return p;
    p.rotation = row ? -90.0f : 0.0f;
    p.offset = row ? TPointF(boxHeight / 2.0f, boxHeight / 2.0f) : TPointF(boxWidth / 2.0f, 0.0f);
    const double start = row ? edited.Width() : longest;
    // Positions by count, not by adding the pitch up: a pitch too small to
    // move a float along would otherwise never reach the box's end. A
    // screen's worth of holes at least a pixel apart bounds the count.
    const int most = std::max(0, int(std::min(double(along) + 1.0, 100000.0)));
    for (int i = 0; i < most; ++i) {
        const double at = start + double(i) * pitch;
        if (!(double(along) > at * p.scale))
            break;
        p.centres.push_back(row ? TPointF(float(at), 0.0f) : TPointF(0.0f, float(at)));
    }
    return p;
}
