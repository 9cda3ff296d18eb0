#pragma once

// What the pricking-iron toolbox computes without its widgets: the blade
// counts typed for a group, and where the holes of its three previews stand.

#include "core/geometry_types.h"

#include <QString>

#include <vector>

class TPrickingIron;
class TPrickingIronGroup;

// What the iron editor takes, and so what the iron file may hold: lengths in
// millimetres, the angle in degrees, the name in characters.
struct TPrickingIronRange {
    float min;
    float max;
    bool contains(float v) const { return v >= min && v <= max; }
};
inline constexpr TPrickingIronRange kIronPitchRange{0.1f, 1000.0f};
inline constexpr TPrickingIronRange kIronWidthRange{0.0f, 10.0f};
inline constexpr TPrickingIronRange kIronHeightRange{0.1f, 10.0f};
inline constexpr TPrickingIronRange kIronAngleRange{-45.0f, 45.0f};
inline constexpr int kMaxIronNameLength = 200;

// The most blades an iron may have, in the editor and in the iron file.
inline constexpr int kMaxIronBladeCount = 100;

// What the iron file of the data folder may hold, read at every start-up: a
// set far beyond any workshop's irons. A larger file, or one of more irons,
// is set aside unread as an unreadable one (loadPrickingIronGroups); an iron
// beyond the ranges above, or a blade count beyond 1 to kMaxIronBladeCount,
// is left out as a malformed one.
inline constexpr int kMaxPrickingIronGroups = 1000;
inline constexpr qint64 kMaxPrickingIronFileBytes = qint64(2) << 20;

// The blade counts of a typed text: parts separated by single blanks or
// commas ("2,5 10"), each a whole number of at least 1.
struct TBladeCounts {
    // 1 first, then the typed counts in the typed order, each once ("10 5 2"
    // gives 1, 10, 5, 2).
    std::vector<int> counts;
    // Empty when the text is accepted; else the message key of the first
    // refused part: "bladeformaterror" for a part that is no whole number (an
    // empty part from two blanks in a row or ", " included, a number too
    // large for an integer), "bladeformaterror2" for one below 1,
    // "bladeformaterror3" (its %1 the limit) for one above kMaxIronBladeCount.
    QString errorKey;
    bool accepted() const { return errorKey.isEmpty(); }
};
TBladeCounts parseBladeCounts(const QString& text);

// The group's blade list becomes the accepted counts, in their order.
void setBladeCounts(TPrickingIronGroup& group, const std::vector<int>& counts);

// The blade counts of a group as the toolbox shows them: "1 2 5 10".
QString bladeCountsText(const TPrickingIronGroup& group);

// One preview of the toolbox: the holes of an iron drawn at a scale into a
// box of pixels. A pixel is offset + scale × a point in millimetres.
enum class TIronPreviewKind {
    Magnified,  // one hole in the middle, with the ruler cross when asked
    Row,        // a row of holes along the box, one pitch apart
    Column,     // a column of holes down the box, one pitch apart
};

struct TIronPreview {
    float scale = 0.0f;       // pixels per millimetre
    TPointF offset;           // pixels
    float rotation = 0.0f;    // degrees, every hole
    float rulerLen = 0.0f;    // half-length of the ruler cross, mm; 0 for none
    std::vector<TPointF> centres;  // hole centres, mm; none when nothing can be drawn
};

// edited: the iron with the values as typed; chosenPitch: the pitch of the
// group's iron as applied. A pitch of 0 or less, a blade of no size or a
// box of no size gives no holes, never an endless row.
TIronPreview ironPreview(TIronPreviewKind kind, const TPrickingIron& edited, float chosenPitch, float boxWidth,
                         float boxHeight, bool showAxis);
