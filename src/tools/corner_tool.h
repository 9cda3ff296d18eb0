#pragma once

// Rounding the corner of two lines with an arc tangent to both, in the
// corner on the side where the user clicked them; the lines are cut back to
// where the arc touches them. The construction takes and returns values; the
// commands make one change of the core per corner.

#include "core/geometry_types.h"
#include "model/vek_path.h"
#include "tools/tool_table.h"

#include <optional>
#include <unordered_map>

// The bevel radius in millimetres, as the tool's page holds it.
struct TCornerOptions {
    float radiusMm = 5.0f;
};

// The corner made: the arc (identifier -1) and both lines cut back to its
// tangent points (their identifiers kept; a line whose ends now meet is to
// be removed).
struct TCorner {
    TVek_Path arc;
    TVek_Path line1, line2;
};

// Why a corner was not made.
enum class TCornerRefusal { NotMeeting, TooShort };

// The corner of line1 and line2 meeting (on their infinite lines) at
// crossing, with radius r. click1 and click2 are where each line was clicked
// (its midpoint when it was not); a line that ends at the corner counts as
// clicked a quarter of the way toward its far end. The arc lies in the
// quadrant the clicks point into (with clicks pointing opposite ways the
// first candidate), in the style of the vertical line when there is one,
// else of line1; its sweep turns from the tangent point on that line to the
// other. Refused when a tangent point lies beyond a line's far end.
struct TCornerOutcome {
    std::optional<TCorner> corner;
    TCornerRefusal refusal = TCornerRefusal::NotMeeting;
};
TCornerOutcome applyMentori(const TVek_Path& line1, const TVek_Path& line2, float r, TPointF crossing,
                            TPointF click1, TPointF click2);

// Where the user clicked each line, by shape identifier.
using TLineClicks = std::unordered_map<int, TPointF>;

// The first two selected ungrouped lines in document order: touching
// parallel lines are merged into each first (a step of its own), lines
// apart are extended to their crossing, then the corner is made (one step).
// "CantMentori" when they do not meet, one was merged away or they are
// parallel; a radius too long for a line refuses that corner with a
// message. Nothing changes on a refusal.
bool bevelTwoLines(TEditorCore& core, float radius, const TLineClicks& clicks);
// The selected lines (one per mandala set): two give their corner, more
// give every corner pair (all found first, a step each). False with fewer
// than two lines.
bool applyMentoriToSelectedLines(TEditorCore& core, float radius, const TLineClicks& clicks);

// Choosing the tool enters the corner mode (the selection is cleared, the
// corner page shown); a click keeps the selection when the window's option
// says so. Once a release (or a double click) has settled the selection,
// the selected lines are bevelled where they were clicked.
class TCornerTool : public TTool {
public:
    void chosen(TEditorCore& core) override;
    bool keepsSelectionOnClick(const TEditorCore& core) const override;
    bool click(TEditorCore& core, const TToolClick& click) override;
    void afterRelease(TEditorCore& core) override;
    // A click on empty canvas clears the selection.
    void pickedNothing(TEditorCore& core, std::uint32_t shift) override;

private:
    std::optional<TPointF> FLastClick;
    TLineClicks FClicks;
};
