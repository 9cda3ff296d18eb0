// A started window shown on the screen, and the Edit and generators menus'
// entries as a user finds them.
#pragma once

#include "main_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>

class ShownWindowTest : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }
    TEditorCore& core() { return w().editorCore(); }
    void SetUp() override {
        MainWindowTest::SetUp();
        start(quietServices());
        w().show();
        QApplication::processEvents();
    }
    QAction* editMenuEntry(const QString& text) {
        if (auto* edit = w().findChild<QMenu*>(QStringLiteral("miEdit")))
            for (QAction* a : edit->actions())
                if (a->text() == text)
                    return a;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    // The generators menu's entry of the action, shown and enabled.
    QAction* generatorsMenuEntry(const char* actionName) {
        if (auto* menu = w().findChild<QMenu*>(QStringLiteral("actGeneratorsMenu")))
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String(actionName)) {
                    EXPECT_TRUE(a->isVisible() && a->isEnabled()) << actionName;
                    return a;
                }
        ADD_FAILURE() << "no generators menu entry " << actionName;
        return nullptr;
    }
};
