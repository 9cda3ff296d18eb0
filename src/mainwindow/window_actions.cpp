/*
 * Creates the window's actions as its direct children and finds them again by object name, the
 * link between an action and the menus that list it. An action must therefore be made before
 * addEntries() names it.
 */
#include "mainwindow/window_actions.h"

#include <QAbstractButton>
#include <QMenu>

#include <stdexcept>
#include <string>

QAction* TWindowActions::make(const char* name, const QString& text, const QKeySequence& shortcut) {
    auto* action = new QAction(text, &FWindow);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    FWindow.addAction(action);  // shortcuts work while the menus are closed
    return action;
}

QAction* TWindowActions::find(const QString& name) const {
    // make() gives each action the window as its parent, so its direct children are enough to
    // search.
    return FWindow.findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

QAbstractButton* TWindowActions::findButton(const QString& name) const {
    // Searches the whole widget tree, as a button may sit deep inside a panel.
    return FWindow.findChild<QAbstractButton*>(name);
}

QAction* TWindowActions::require(const char* name) const {
    QAction* action = find(name);
    if (!action)
        throw std::logic_error(std::string("no action ") + name + " for a menu entry or button");
    return action;
}

void TWindowActions::addEntries(QMenu* menu, std::initializer_list<const char*> names) const {
    for (const char* name : names) {
        if (*name)
            menu->addAction(require(name));
        else
            menu->addSeparator();
    }
}
