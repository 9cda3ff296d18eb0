/*
 * Builds and looks up the list of tool rows that ties each tool kind to its caption, key,
 * switching flags and state factory. The order of the rows in standard() is the order of the
 * buttons. A kind is meant to occur once: add() replaces a row that already has the kind, and
 * find() and setStateFactory() look rows up by it.
 */
#include "tools/tool_table.h"

#include "tools/construction_tools.h"
#include "tools/corner_tool.h"
#include "tools/dimension_tool.h"
#include "tools/drawing_tools.h"
#include "tools/stitch_tool.h"
#include "tools/offset_tool.h"
#include "tools/select_tool.h"
#include "tools/tangent_tool.h"

#include <algorithm>

// Flags left out at the end of a row take the defaults of TToolRow, so Dot neither selects by
// dragging nor goes off in the mandala mode. Line and Rect share TLineTool and differ only in its
// constructor argument. Backdrop and Mandala keep an empty factory.
TToolTable TToolTable::standard() {
    TToolTable table;
    // kind, caption, state, clears the selection, hides intersection markers,
    // key, a drag selects, off in the mandala mode.
    table.FRows = {
        {TToolKind::Select, "Select", {}, false, true, 'A', true},
        {TToolKind::Dot, "Dot", [] { return std::make_unique<TDotTool>(); }, false, false, 'D'},
        {TToolKind::Line, "Line", [] { return std::make_unique<TLineTool>(false); }, false, false, 'L'},
        {TToolKind::Bezier, "Bezier", [] { return std::make_unique<TBezierTool>(); }, false, false, 'B'},
        {TToolKind::Circle, "Ellipse", [] { return std::make_unique<TEllipseTool>(); }, false, false, 'E'},
        {TToolKind::Rect, "Rectangle", [] { return std::make_unique<TLineTool>(true); }, false, false, 'R'},
        {TToolKind::Stitch, "Stitch", [] { return std::make_unique<TStitchTool>(); }, true, false, 'P', false, true},
        {TToolKind::Mentori, "Corner", [] { return std::make_unique<TCornerTool>(); }, false, false, 'X', true, true},
        {TToolKind::Offset, "Offset", [] { return std::make_unique<TOffsetTool>(); }, true, false, 'O'},
        {TToolKind::Backdrop, "Backdrop", {}, true, true, 'W'},
        {TToolKind::CenterLine, "Center Line", [] { return std::make_unique<TCenterLineTool>(); }, true, false, 'C', false, true},
        {TToolKind::DistMarkLine, "Marking", [] { return std::make_unique<TDistanceMarkTool>(); }, true, false, 'M', false, true},
        {TToolKind::Text, "Text", [] { return std::make_unique<TTextTool>(); }, true, true, 'T', false, true},
        {TToolKind::Arc, "Arc", [] { return std::make_unique<TArcTool>(); }, false, false, 'V'},
        {TToolKind::Trimming, "Trim", [] { return std::make_unique<TTrimmingTool>(); }, true, false, '!'},
        {TToolKind::DimensionLine, "Dimension", [] { return std::make_unique<TDimensionTool>(); }, true, false, '#', false, true},
        {TToolKind::Mandala, "Mandala", {}, true, false, 'Q', false, false},
        {TToolKind::LeatherSimulator, "Leather", {}, false, true, 'U', true, false},
        // No button: the ellipse page's "Tangent Circle Mode" box chooses it.
        {TToolKind::Tangent, "Tangent", [] { return std::make_unique<TTangentTool>(); }},
    };
    // Tools whose state only answers the pick of a click.
    table.setStateFactory(TToolKind::Select, [] { return std::make_unique<TSelectTool>(); });
    table.setStateFactory(TToolKind::LeatherSimulator, [] { return std::make_unique<TLeatherTool>(); });
    return table;
}

// The pointer leads into the vector itself, so a later add() that makes the vector grow leaves it
// dangling. A kind without a row gives null.
const TToolRow* TToolTable::find(TToolKind kind) const {
    auto it = std::find_if(FRows.begin(), FRows.end(), [kind](const TToolRow& row) { return row.kind == kind; });
    return it == FRows.end() ? nullptr : &*it;
}

void TToolTable::add(TToolRow row) {
    auto it = std::find_if(FRows.begin(), FRows.end(), [&](const TToolRow& r) { return r.kind == row.kind; });
    if (it == FRows.end())
        FRows.push_back(std::move(row));
    else
        *it = std::move(row);
}

// A kind without a row changes nothing. The factory is moved into the matching row, which relies
// on there being one row per kind.
void TToolTable::setStateFactory(TToolKind kind, std::function<std::unique_ptr<TTool>()> makeState) {
    for (TToolRow& row : FRows)
        if (row.kind == kind)
            row.makeState = std::move(makeState);
}
