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

TToolTable TToolTable::standard() {
    TToolTable table;
    // kind, button, caption, options page, state, clears the selection,
    // hides intersection markers, key, a drag selects, off in the mandala mode,
    // side bar page.
    table.FRows = {
        {TToolKind::Select, "sbSelect", "Select", "tabTop_Home", {}, false, true, 'A', true},
        {TToolKind::Dot, "sbDot", "Dot", nullptr, [] { return std::make_unique<TDotTool>(); }, false, false, 'D'},
        {TToolKind::Line, "sbLine", "Line", "tabTop_Line", [] { return std::make_unique<TLineTool>(false); }, false, false, 'L'},
        {TToolKind::Bezier, "sbBezier", "Bezier", nullptr, [] { return std::make_unique<TBezierTool>(); }, false, false, 'B'},
        {TToolKind::Circle, "sbCircle", "Ellipse", "tabTop_Ellipse", [] { return std::make_unique<TEllipseTool>(); }, false, false, 'E'},
        {TToolKind::Rect, "sbRect", "Rectangle", "tabTop_Rect", [] { return std::make_unique<TLineTool>(true); }, false, false, 'R'},
        {TToolKind::Stitch, "sbStitch", "Stitch", "tabTop_Pricking", [] { return std::make_unique<TStitchTool>(); }, true, false, 'P', false, true, "tvPrickingIrons"},
        {TToolKind::Mentori, "sbMentori", "Corner", "tabTop_Mentori", [] { return std::make_unique<TCornerTool>(); }, false, false, 'X', true, true},
        {TToolKind::Offset, "sbOffset", "Offset", "tabTop_Offset", [] { return std::make_unique<TOffsetTool>(); }, true, false, 'O'},
        {TToolKind::Backdrop, "sbBackdrop", "Backdrop", "tabTop_Backdrop", {}, true, true, 'W'},
        {TToolKind::CenterLine, "sbCenterLine", "Center Line", "tabTop_CenterLine", [] { return std::make_unique<TCenterLineTool>(); }, true, false, 'C', false, true},
        {TToolKind::DistMarkLine, "sbDistMarkLine", "Marking", "tabTop_DistMarking", [] { return std::make_unique<TDistanceMarkTool>(); }, true, false, 'M', false, true},
        {TToolKind::Text, "sbText", "Text", "tabTop_Text", [] { return std::make_unique<TTextTool>(); }, true, true, 'T', false, true},
        {TToolKind::Arc, "sbArc", "Arc", "tabTop_Arc", [] { return std::make_unique<TArcTool>(); }, false, false, 'V'},
        {TToolKind::Trimming, "sbTrimming", "Trim", "tabTop_Trimming", [] { return std::make_unique<TTrimmingTool>(); }, true, false, '!'},
        {TToolKind::DimensionLine, "sbDimensionLine", "Dimension", "tabTop_Dimension", [] { return std::make_unique<TDimensionTool>(); }, true, false, '#', false, true},
        {TToolKind::Mandala, "sbMandala", "Mandala", "tabTop_Mandara", {}, true, false, 'Q', false, false, "tabTop_Mandara"},
        {TToolKind::LeatherSimulator, "sbLeatherSimulator", "Leather", "tabTop_Leather", {}, false, true, 'U', true, false, "tabTop_Leather"},
        // No button: the ellipse page's "Tangent Circle Mode" box chooses it.
        {TToolKind::Tangent, nullptr, "Tangent", "tabTop_Ellipse", [] { return std::make_unique<TTangentTool>(); }},
    };
    // Tools whose state only answers the pick of a click.
    table.setStateFactory(TToolKind::Select, [] { return std::make_unique<TSelectTool>(); });
    table.setStateFactory(TToolKind::LeatherSimulator, [] { return std::make_unique<TLeatherTool>(); });
    return table;
}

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

void TToolTable::setStateFactory(TToolKind kind, std::function<std::unique_ptr<TTool>()> makeState) {
    for (TToolRow& row : FRows)
        if (row.kind == kind)
            row.makeState = std::move(makeState);
}
