#pragma once

// The object names the window gives each tool's widgets, by the tool's kind:
// its button (null: the window offers the tool otherwise), its page of options above the canvas (null: the Home page) and
// the page it brings to the front of the right-hand side bar (null: the side
// bar hides outside the mandala mode). The tools themselves name no widget.

#include "tools/tool_table.h"

#include <utility>
#include <vector>

struct TToolWidgetNames {
    const char* button = nullptr;
    const char* page = nullptr;
    const char* sidePage = nullptr;
};

class TToolWidgetNameTable {
public:
    // The program's own tools.
    static TToolWidgetNameTable standard();

    // The names of a tool, added or replaced.
    void add(TToolKind kind, const TToolWidgetNames& names);
    // A kind never named throws std::logic_error: a tool row without its
    // widgets fails at start-up, as a menu entry without its action does.
    const TToolWidgetNames& of(TToolKind kind) const;

private:
    std::vector<std::pair<TToolKind, TToolWidgetNames>> FNames;
};
