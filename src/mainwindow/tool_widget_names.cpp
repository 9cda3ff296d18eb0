/*
 * Keeps a list of tool kinds with their widget names, searched from the front on each lookup.
 * standard fills it in one go, add changes or extends it, and of reads it.
 */
#include "mainwindow/tool_widget_names.h"

#include <algorithm>
#include <stdexcept>
#include <string>

TToolWidgetNameTable TToolWidgetNameTable::standard() {
    using K = TToolKind;
    // Names left out of a row stay null: K::Dot lists a button alone, so its page and sidePage are
    // null. Kinds must not repeat here, since a lookup stops at the first match.
    TToolWidgetNameTable table;
    // kind, button, options page, side bar page.
    table.FNames = {
        {K::Select, {"sbSelect", "tabTop_Home"}},
        {K::Dot, {"sbDot"}},
        {K::Line, {"sbLine", "tabTop_Line"}},
        {K::Bezier, {"sbBezier"}},
        {K::Circle, {"sbCircle", "tabTop_Ellipse"}},
        {K::Rect, {"sbRect", "tabTop_Rect"}},
        {K::Stitch, {"sbStitch", "tabTop_Pricking", "tvPrickingIrons"}},
        {K::Mentori, {"sbMentori", "tabTop_Mentori"}},
        {K::Offset, {"sbOffset", "tabTop_Offset"}},
        {K::Backdrop, {"sbBackdrop", "tabTop_Backdrop"}},
        {K::CenterLine, {"sbCenterLine", "tabTop_CenterLine"}},
        {K::DistMarkLine, {"sbDistMarkLine", "tabTop_DistMarking"}},
        {K::Text, {"sbText", "tabTop_Text"}},
        {K::Arc, {"sbArc", "tabTop_Arc"}},
        {K::Trimming, {"sbTrimming", "tabTop_Trimming"}},
        {K::DimensionLine, {"sbDimensionLine", "tabTop_Dimension"}},
        {K::Mandala, {"sbMandala", "tabTop_Mandara", "tabTop_Mandara"}},
        {K::LeatherSimulator, {"sbLeatherSimulator", "tabTop_Leather", "tabTop_Leather"}},
        // No button: the ellipse page's "Tangent Circle Mode" box chooses it.
        {K::Tangent, {nullptr, "tabTop_Ellipse"}},
    };
    return table;
}

void TToolWidgetNameTable::add(TToolKind kind, const TToolWidgetNames& names) {
    auto it = std::find_if(FNames.begin(), FNames.end(), [kind](const auto& entry) { return entry.first == kind; });
    if (it == FNames.end())
        FNames.emplace_back(kind, names);
    else
        it->second = names;
}

const TToolWidgetNames& TToolWidgetNameTable::of(TToolKind kind) const {
    auto it = std::find_if(FNames.begin(), FNames.end(), [kind](const auto& entry) { return entry.first == kind; });
    if (it == FNames.end())
        throw std::logic_error("no button named for the tool of kind " + std::to_string(int(kind)));
    // The reference points into the vector, so adding a new kind may invalidate it; copy the names
    // to keep them longer.
    return it->second;
}
