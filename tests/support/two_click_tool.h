// A pointer tool that exists only in tests: two clicks make a line in the
// current style, added in one change as a drawing tool adds it; the first
// keeps its point among the clicks. Every click it is handed is recorded.
#pragma once

#include "model/vek_path.h"
#include "tools/editor_core.h"

#include <vector>

class TwoClickLine : public TTool {
public:
    // A kind no button of the program has.
    static constexpr auto kKind = TToolKind(100);

    // record, when given, receives every click the tool is handed.
    static TToolRow row(std::vector<TToolClick>* record = nullptr) {
        return {kKind, "Two clicks", [record] {
                    auto tool = std::make_unique<TwoClickLine>();
                    tool->record = record;
                    return tool;
                }};
    }

    std::vector<TToolClick>* record = nullptr;

    bool click(TEditorCore& core, const TToolClick& click) override {
        if (record)
            record->push_back(click);
        QList<TPointF>& clicks = core.pointer().Clicked_Points;
        clicks.append(click.point);
        if (clicks.size() < 2)
            return true;
        const TDrawingStyle& style = core.style();
        TVek_Path line(0, style.FCurrentColor, style.FCurrentThickness, style.FCurrentDash, -1);
        line.drawLinePath(clicks.at(0), clicks.at(1));
        clicks.clear();
        TChange change = core.change();
        const int i = change.add(std::move(line));
        change.commit(std::vector<int>{change.document().at(i).ID()});
        return true;
    }
};
