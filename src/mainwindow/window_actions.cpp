#include "mainwindow/window_actions.h"

#include <QAbstractButton>

QAction* TWindowActions::make(const char* name, const QString& text, const QKeySequence& shortcut) {
    auto* action = new QAction(text, &FWindow);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    FWindow.addAction(action);  // shortcuts work while the menus are closed
    return action;
}

QAction* TWindowActions::find(const QString& name) const {
    return FWindow.findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

QAbstractButton* TWindowActions::findButton(const QString& name) const {
    return FWindow.findChild<QAbstractButton*>(name);
}
