#include "tools/tool_table.h"

#include <algorithm>

TToolTable TToolTable::standard() {
    TToolTable table;
    table.FRows = {
        {TToolKind::Select, "sbSelect", "Select", "tabTop_Home", {}},
        {TToolKind::Dot, "sbDot", "Dot", nullptr, {}},
        {TToolKind::Line, "sbLine", "Line", "tabTop_Line", {}},
        {TToolKind::Bezier, "sbBezier", "Bezier", nullptr, {}},
        {TToolKind::Circle, "sbCircle", "Ellipse", "tabTop_Ellipse", {}},
        {TToolKind::Rect, "sbRect", "Rectangle", "tabTop_Rect", {}},
        {TToolKind::Stitch, "sbStitch", "Stitch", "tabTop_Pricking", {}},
        {TToolKind::Mentori, "sbMentori", "Corner", "tabTop_Mentori", {}},
        {TToolKind::Offset, "sbOffset", "Offset", "tabTop_Offset", {}},
        {TToolKind::Backdrop, "sbBackdrop", "Backdrop", "tabTop_Backdrop", {}},
        {TToolKind::CenterLine, "sbCenterLine", "Center Line", "tabTop_CenterLine", {}},
        {TToolKind::DistMarkLine, "sbDistMarkLine", "Marking", "tabTop_DistMarking", {}},
        {TToolKind::Text, "sbText", "Text", "tabTop_Text", {}},
        {TToolKind::Arc, "sbArc", "Arc", "tabTop_Arc", {}},
        {TToolKind::Trimming, "sbTrimming", "Trim", "tabTop_Trimming", {}},
        {TToolKind::DimensionLine, "sbDimensionLine", "Dimension", "tabTop_Dimension", {}},
        {TToolKind::Mandala, "sbMandala", "Mandala", "tabTop_Mandara", {}},
        {TToolKind::LeatherSimulator, "sbLeatherSimulator", "Leather", "tabTop_Leather", {}},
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
