#include "mainwindow/main_window.h"

#include <gtest/gtest.h>

TEST(MainWindowCaption, NamesProductVersionAndFile) {
    EXPECT_EQ(TfrmTesvano::captionFor(QString()), QStringLiteral("Tesvano CAD ver3.1.3"));
    EXPECT_EQ(TfrmTesvano::captionFor(QStringLiteral("bag.vekc")),
              QStringLiteral("bag.vekc - Tesvano CAD ver3.1.3"));
    TfrmTesvano window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tesvano CAD ver3.1.3"));
}
