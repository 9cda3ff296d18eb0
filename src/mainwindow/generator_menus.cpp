/*
 * Resolves the generators' action names into menu entries and panel buttons. The rows come from
 * the tables that standard() builds; both menu fillers hand theirs to addRows, while the button
 * filler creates a tool button for each of its rows. Names are looked up through
 * TWindowActions::require when a filler runs, so the actions must have been made by then.
 */
#include "mainwindow/generator_menus.h"

#include "mainwindow/window_actions.h"

#include <QLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

TGeneratorTables TGeneratorTables::standard() {
    TGeneratorTables tables;
    // One row per generator in each table.
    tables.menu = {
        "actBoxJoint",
        "actJigSaw",
        "actMakeCapPattern",
        "actWatchBand",
        "actMakeDiceCup",
        "actLetterStampSimulator",
    };
    tables.tools = {
        "",
        "actDesignHelper_GoldenRatio",
        "actDesignHelper_WhiteSilverRatio",
    };
    tables.buttons = {
        {"actBoxJoint", "btnBoxJoint"},
        {"actJigSaw", "btnJigSaw"},
        {"actWatchBand", "btnWatchBand"},
        {"actLetterStampSimulator", "btnLetterStampSim"},
        {"actDesignHelper_GoldenRatio", "btnDesignHelper_GoldenRatio"},
        {"actDesignHelper_WhiteSilverRatio", "btnDesignHelper_WhiteSilverRatio"},
    };
    return tables;
}

namespace {

void addRows(QMenu& menu, const std::vector<const char*>& rows, const TWindowActions& actions) {
    for (const char* name : rows) {
        // Only the first character is read, so a row has to point at a string; a null pointer
        // would be dereferenced here.
        if (*name)
            menu.addAction(actions.require(name));
        else
            menu.addSeparator();
    }
}

}  // namespace

void fillGeneratorMenu(QMenu& menu, const TGeneratorTables& tables, const TWindowActions& actions) {
    addRows(menu, tables.menu, actions);
}

void fillGeneratorToolsMenu(QMenu& tools, const TGeneratorTables& tables, const TWindowActions& actions) {
    addRows(tools, tables.tools, actions);
}

void fillGeneratorButtons(QWidget& panel, const TGeneratorTables& tables, const TWindowActions& actions) {
    QLayout* layout = panel.layout();
    // An existing layout is kept and the buttons follow what it already holds. A new one belongs
    // to the panel.
    if (!layout)
        layout = new QVBoxLayout(&panel);
    for (const TGeneratorButton& row : tables.buttons) {
        QAction* action = actions.require(row.action);
        // The panel owns the buttons. Nothing removes earlier ones, so a second call adds a second
        // set.
        auto* button = new QToolButton(&panel);
        button->setObjectName(QString::fromLatin1(row.button));
        // The button shows the action's text, follows its state and runs it.
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(button);
    }
}
