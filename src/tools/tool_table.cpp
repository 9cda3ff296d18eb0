#include "tools/tool_table.h"

#include "tools/construction_tools.h"

#include <algorithm>

TToolTable TToolTable::standard() {
    TToolTable table;
    // kind, button, caption, options page, state, clears the selection,
    // hides intersection markers, key.
    table.FRows = {
        {TToolKind::Select, "sbSelect", "Select", "tabTop_Home", {}, false, true, 'A'},
        {TToolKind::Dot, "sbDot", "Dot", nullptr, {}, false, false, 'D'},
        {TToolKind::Line, "sbLine", "Line", "tabTop_Line", {}, false, false, 'L'},
        {TToolKind::Bezier, "sbBezier", "Bezier", nullptr, {}, false, false, 'B'},
        {TToolKind::Circle, "sbCircle", "Ellipse", "tabTop_Ellipse", {}, false, false, 'E'},
        {TToolKind::Rect, "sbRect", "Rectangle", "tabTop_Rect", {}, false, false, 'R'},
        {TToolKind::Stitch, "sbStitch", "Stitch", "tabTop_Pricking", {}, true, false, 'P'},
        {TToolKind::Mentori, "sbMentori", "Corner", "tabTop_Mentori", {}, false, false, 'X'},
        {TToolKind::Offset, "sbOffset", "Offset", "tabTop_Offset", {}, true, false, 'O'},
        {TToolKind::Backdrop, "sbBackdrop", "Backdrop", "tabTop_Backdrop", {}, true, true, 'W'},
        {TToolKind::CenterLine, "sbCenterLine", "Center Line", "tabTop_CenterLine", [] { return std::make_unique<TCenterLineTool>(); }, true, false, 'C'},
        {TToolKind::DistMarkLine, "sbDistMarkLine", "Marking", "tabTop_DistMarking", [] { return std::make_unique<TDistanceMarkTool>(); }, true, false, 'M'},
        {TToolKind::Text, "sbText", "Text", "tabTop_Text", {}, true, true, 'T'},
        {TToolKind::Arc, "sbArc", "Arc", "tabTop_Arc", {}, false, false, 'V'},
        {TToolKind::Trimming, "sbTrimming", "Trim", "tabTop_Trimming", [] { return std::make_unique<TTrimmingTool>(); }, true, false, '!'},
        {TToolKind::DimensionLine, "sbDimensionLine", "Dimension", "tabTop_Dimension", [] { return std::make_unique<TDimensionTool>(); }, true, false, '#'},
        {TToolKind::Mandala, "sbMandala", "Mandala", "tabTop_Mandara", {}, true, false, 'Q'},
        {TToolKind::LeatherSimulator, "sbLeatherSimulator", "Leather", "tabTop_Leather", {}, false, true, 'U'},
    };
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
