// Invariants under test: the first start on a 1280 x 720 or a 1366 x 768
// screen, with a fresh data folder, opens a window that lies on the screen
// with its frame, shows its status bar (hole counts and pitch) on the screen,
// and cuts no control of any tool page nor any text, the page strip never
// scrolling. The screen is the offscreen platform's, set to that size for a
// child run of this program.
#include "main_window_fixture.h"
#include "text_fit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// Run only by the test below, on a small screen.
TEST_F(MainWindowTest, DISABLED_FirstStartOnTheSmallScreen) {
    ASSERT_LE(QGuiApplication::primaryScreen()->size().width(), 1366);
    ASSERT_TRUE(QDir(dataDir.path()).isEmpty());
    TfrmTesvano& w = start(quietServices());
    w.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w.frameGeometry())) << "window at " << w.frameGeometry().x() << ","
                                                    << w.frameGeometry().y() << " size "
                                                    << w.frameGeometry().width() << "x"
                                                    << w.frameGeometry().height();
    QStatusBar* status = w.statusBar();
    ASSERT_TRUE(status->isVisible());
    EXPECT_TRUE(screen.contains(QRect(status->mapToGlobal(QPoint(0, 0)), status->size())));

    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("tabConTop"));
    auto* strip = w.findChild<QScrollArea*>(QStringLiteral("scrToolTabs"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(strip, nullptr);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        for (int k = 0; k < 5; ++k)
            QCoreApplication::processEvents();
        QWidget* page = tabs->widget(i);
        EXPECT_FALSE(strip->horizontalScrollBar()->isVisible()) << page->objectName().toStdString();
        const QRect stripArea(strip->mapToGlobal(QPoint(0, 0)), strip->size());
        for (QWidget* control : page->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(page) || control->parentWidget() != page)
                continue;
            const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
            EXPECT_TRUE(stripArea.contains(at) && screen.contains(at))
                << described(control).toStdString() << " is cut off";
        }
        const QStringList cut = text_fit::cutTexts(&w);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
}

class SmallScreen : public ::testing::TestWithParam<QSize> {};

TEST_P(SmallScreen, TheFirstWindowFitsTheScreen) {
    const QSize screen = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1, "height": %2,
                                                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(screen.width())
                       .arg(screen.height())
                       .toUtf8());
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=MainWindowTest.DISABLED_FirstStartOnTheSmallScreen")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SmallScreen, SmallScreen, ::testing::Values(QSize(1280, 720), QSize(1366, 768)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
