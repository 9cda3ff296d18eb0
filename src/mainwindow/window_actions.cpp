#include "mainwindow/window_actions.h"

QAction* TWindowActions::make(const char* name, const QString& text, const QKeySequence& shortcut) {
    auto* action = new QAction(text, &FWindow);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    FWindow.addAction(action);  // shortcuts work while the menus are closed
    return action;
}

QAction* TWindowActions::find(const char* name) const {
    return FWindow.findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}
