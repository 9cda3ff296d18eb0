#pragma once

// Parallel copies of lines, arcs, circles and ellipses and Béziers at a
// fixed distance, on the side of the pointer. The copies are one pure
// function of the selection, the pointer (a model point) and the distance:
// the preview draws what it returns and the click adds the same shapes.

#include "core/geometry_types.h"
#include "model/groups.h"
#include "model/vek_path.h"
#include "tools/tool_table.h"

#include <optional>
#include <utility>
#include <vector>

class TShapeList;

// The offset distance in millimetres, as the tool's page holds it.
struct TOffsetOptions {
    float distanceMm = 3.0f;
};

// Each returns the copy (identifier -1, the source's style; the caller
// restyles it) or nothing for a degenerate shape or a radius or axis that
// would not be positive.
// A line moved square to itself toward the pointer (a pointer on its line
// moves it down, or right when it is vertical).
std::optional<TVek_Path> offsetLine(const TVek_Path& line, TPointF pointer, float distance);
// An arc grows by the distance when the pointer lies beyond it within its
// sweep, else shrinks; same centre and sweep.
std::optional<TVek_Path> offsetArc(const TVek_Path& arc, TPointF pointer, float distance);
// Both axes grow by twice the distance with the pointer outside the
// ellipse's half width from the centre, else shrink.
std::optional<TVek_Path> offsetEllipse(const TVek_Path& ellipse, TPointF pointer, float distance);
// A straight vertical or horizontal Bézier is shifted sideways toward the
// pointer (one shape); a curved one becomes the parallel curve on the
// pointer's side of the curve's point nearest to it, as a chain of Bézier
// shapes, start to end, within kBezierOffsetTolerance of the true parallel
// curve. Empty for a degenerate curve.
inline constexpr double kBezierOffsetTolerance = 0.01;  // mm
std::vector<TVek_Path> offsetBezier(const TVek_Path& bezier, TPointF pointer, float distance);

// The copies of the shapes at these document indices, in their order, in
// the given style; other kinds give none.
std::vector<TVek_Path> offsetShapes(const TShapeList& doc, const std::vector<int>& indices, TPointF pointer,
                                    float distance, const TShapeStyle& style);

// The arcs and Béziers whose ends lie closer than 0.1 mm to a line's end
// (and not on it), reshaped so the ends meet: their new forms by document
// index. Line ends are found through a grid of small cells, not by
// walking every pair.
std::vector<std::pair<int, TVek_Path>> snapNearEndPoints(const TShapeList& doc);

// The copies of the selection (one shape per mandala set) toward the model
// point, added in the current style (as new mandala sets in the mandala
// mode), gaps to line ends closed, the selection cleared: one step. False
// when nothing was made.
bool createOffsetShapes(TEditorCore& core, TPointF pointer);

// The copies follow the pointer; a click on an empty spot makes them, a
// click on a shape picks it and keeps the selection.
class TOffsetTool : public TTool {
public:
    void chosen(TEditorCore& core) override;
    bool repaintsOnMove(const TEditorCore& core) const override;
    bool keepsSelectionOnClick(const TEditorCore& core) const override;
    bool click(TEditorCore& core, const TToolClick& click) override;
    // Texts and free outlines have no offset; shapes of every layer are picked.
    bool mayPick(const TVek_Path& shape) const override;
    bool picksOnAnyLayer() const override { return true; }
    void pickedNothing(TEditorCore& core, std::uint32_t shift) override;
    // The copies, with a Bézier copy's handles; reads only.
    void paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const override;
};
