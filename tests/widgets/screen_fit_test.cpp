// Windows shown while the fitter watches the application end up on the screen.
#include "widgets/screen_fit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QScreen>

TEST(ScreenFitter, WindowsLargerThanTheScreenOrBesideItComeOntoIt) {
    TScreenFitter fitter;
    qApp->installEventFilter(&fitter);
    QDialog placed;
    placed.resize(3000, 2000);
    placed.move(200, 300);
    QMainWindow below;
    below.resize(500, 400);
    below.move(100, 5000);
    for (QWidget* w : std::initializer_list<QWidget*>{&placed, &below}) {
        w->show();
        const QRect available = w->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(w->frameGeometry())) << w->metaObject()->className();
        EXPECT_TRUE(available.contains(w->geometry())) << w->metaObject()->className();
    }
    EXPECT_EQ(below.size(), QSize(500, 400));

    // A dialog the program did not place keeps centring itself over its owner.
    QDialog free(&below);
    free.resize(200, 100);
    free.show();
    EXPECT_EQ(free.geometry().center(), below.geometry().center());
    qApp->removeEventFilter(&fitter);
}
