#pragma once

#include <vector>

class QMenu;
class QWidget;
class TWindowActions;

// Where the pattern generators are offered: the Pattern Generators menu, the
// Tools menu (the design aids) and the buttons of the right panel, all by
// action name. A generator takes its place with one row in each table it is
// offered in (its action is made with the others).
struct TGeneratorButton {
    const char* action;  // the button runs it and shows its text
    const char* button;  // the button's object name
};

struct TGeneratorTables {
    std::vector<const char*> menu;  // "" is a separator
    std::vector<const char*> tools;  // appended to the Tools menu; "" is a separator
    std::vector<TGeneratorButton> buttons;

    // The program's generators.
    static TGeneratorTables standard();
};

// The menu's entries and the panel's buttons, in table order. A name the
// window never made throws std::logic_error, so a row without its action
// fails at start-up.
void fillGeneratorMenu(QMenu& menu, const TGeneratorTables& tables, const TWindowActions& actions);
// The design aids' rows at the end of the Tools menu.
void fillGeneratorToolsMenu(QMenu& tools, const TGeneratorTables& tables, const TWindowActions& actions);
void fillGeneratorButtons(QWidget& panel, const TGeneratorTables& tables, const TWindowActions& actions);
