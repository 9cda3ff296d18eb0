// A started window shown on the screen, and the Edit menu's entries as a
// user finds them.
#pragma once

#include "main_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>

class ShownWindowTest : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }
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
};
