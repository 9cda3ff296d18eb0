// Invariants under test: the first start on a 1280 x 720 or a 1366 x 768
// screen, with a fresh data folder, opens a window that lies on the screen
// with the frame that the window manager draws once it has framed the
// window, shows its status bar (hole counts and pitch) on the screen, and
// cuts no control of any tool page nor any text, the page strip never
// scrolling. The screen is the offscreen platform's, set to that size for a
// child run of this program; it does not draw a window manager's frame, so
// openbox's is told to the program's screen fitter.
#include "event_wait.h"
#include "main_window_fixture.h"
#include "text_fit.h"
#include "widgets/screen_fit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>

#include <memory>
#include <optional>

namespace {

// Run only by the test below, on a small screen.
TEST_F(MainWindowTest, DISABLED_FirstStartOnTheSmallScreen) {
    ASSERT_LE(QGuiApplication::primaryScreen()->size().width(), 1366);
    ASSERT_TRUE(QDir(dataDir.path()).isEmpty());
    // Openbox's frame: 1-pixel sides, a 20-pixel title bar, a 5-pixel grip;
    // unknown until openbox has framed the window, after it is shown.
    const QMargins openbox(1, 20, 1, 5);
    auto drawn = std::make_shared<std::optional<QMargins>>();
    TScreenFitter fitter([drawn](const QWidget&) { return *drawn; });
    qApp->installEventFilter(&fitter);
    TfrmTesvano& w = start(quietServices());
    w.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Openbox frames the window where its contents were asked for and tells
    // it where it is.
    *drawn = openbox;
    QMoveEvent framed(w.pos(), w.pos());
    QCoreApplication::sendEvent(&w, &framed);
    // The frame as openbox draws it at the window's frame position.
    const auto frame = [&] { return QRect(w.pos(), w.size().grownBy(openbox)); };
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_TRUE(waitUntil([&] { return screen.contains(frame()); }, 10000))
        << "frame at " << frame().x() << "," << frame().y() << " size " << frame().width() << "x"
        << frame().height();
    QStatusBar* status = w.statusBar();
    ASSERT_TRUE(status->isVisible());
    // Its contents where openbox shows them inside that frame.
    const QPoint contents = w.pos() + QPoint(openbox.left(), openbox.top()) - w.geometry().topLeft();
    EXPECT_TRUE(screen.contains(QRect(status->mapToGlobal(QPoint(0, 0)) + contents, status->size())));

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
