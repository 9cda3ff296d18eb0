// The shut-down waiting for another window of the program that keeps the
// shops' lock and does not let it go: the user's ways out of the wait (the
// waiting dialog's button, Escape, a quit request) end it at once, while the
// lock is still held, with the keep-or-lose question naming what was not
// written; kept, the window takes clicks, and once the lock is free its next
// close writes the shops.
#include "event_wait.h"
#include "leather_catalog_files.h"
#include "leather_page_fixture.h"
#include "progress_dialog_step.h"

#include "core/file_lock.h"
#include "i18n/messages.h"
#include "library/catalog_merge.h"
#include "mainwindow/quit_request.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <qpa/qwindowsysteminterface.h>

#include <csignal>
#include <optional>
#include <string>

namespace {

enum class WayOut { StopButton, Escape, QuitRequest };

// Posts a click on a widget, the way the window system hands one on.
void postClick(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                                                            type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                             : Qt::NoButton,
                                                            Qt::NoModifier));
}

class ShutDownWaitWayOut : public LeatherPageTest, public ::testing::WithParamInterface<WayOut> {
protected:
    QString catalogs() const { return QDir(dataDir.path()).filePath(QStringLiteral("catalogs")); }
    // The user's way out, taken as the waiting dialog shows its button.
    void takeTheWayOut(QPushButton* button) {
        switch (GetParam()) {
        case WayOut::StopButton:
            postClick(button);
            break;
        case WayOut::Escape:
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(button->window(), new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
            break;
        case WayOut::QuitRequest:
            std::raise(SIGTERM);
            break;
        }
    }
};

}  // namespace

TEST_P(ShutDownWaitWayOut, AsksWhileTheLockIsHeldAndTheKeptWindowWritesLater) {
    writeLeatherCatalog(catalogs(), {"A", "B"}, QImage(), 300.0f);
    const QString shopFile = QDir(catalogs()).entryInfoList({QStringLiteral("catalog_shop_*.json")}).value(0).filePath();
    ASSERT_FALSE(shopFile.isEmpty());
    TfrmTesvano& w = startShownWithProgressAtOnce();
    deleteLeather(QStringLiteral("B"));
    prompts.questions.clear();

    TQuitRequest quitRequest;
    QObject::connect(&quitRequest, &TQuitRequest::requested, &w, [&] { closeForQuitRequest(&w); });
    // Another window's shut-down that hangs with the shops' lock.
    auto other = std::make_optional<TFileLock>(catalogmerge::shopFilesLockPath(catalogs()), catalogs());
    // A wait with no way out lasts until then, and the case fails.
    QTimer::singleShot(20000, &w, [&] { other.reset(); });
    WhenTheStopButtonShows stopping([&] {
        QPushButton* button = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == QLatin1String("frmLongWork"))
                button = top->findChild<QPushButton*>(QStringLiteral("btnStopWaiting"));
        ASSERT_NE(button, nullptr);
        takeTheWayOut(button);
    });
    prompts.answers.push_back(Prompts::Answer::No);  // keep the window open
    const bool closed =
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(w.windowHandle());
    EXPECT_TRUE(stopping.taken()) << "the waiting dialog showed no button that stops waiting";
    EXPECT_TRUE(other.has_value()) << "the wait did not end before the other window let go";
    ASSERT_EQ(prompts.questions.size(), 1u) << "the keep-or-lose question was not asked";
    const QString question = prompts.questions.front().text;
    EXPECT_TRUE(question.contains(QStringLiteral("\"Shop\""))) << question.toStdString();
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(shopFile))) << question.toStdString();
    EXPECT_TRUE(question.contains(i18n::text(QStringLiteral("LockWaitStopped")))) << question.toStdString();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(leathersInFile(shopFile), (QStringList{"A", "B"}));

    // Kept: a click on a tool is carried out.
    auto* line = find<QToolButton>("sbLine");
    ASSERT_NE(line, nullptr);
    postClick(line);
    EXPECT_TRUE(waitUntil([&] { return w.editorCore().currentTool() == TToolKind::Line; }, 5000))
        << "the kept window takes no clicks";

    // The other window has finished: the next close writes the shop.
    other.reset();
    prompts.questions.clear();
    EXPECT_TRUE(QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(w.windowHandle()));
    EXPECT_TRUE(prompts.questions.empty()) << prompts.questions.front().text.toStdString();
    window.reset();
    EXPECT_EQ(leathersInFile(shopFile), QStringList{"A"});
}

INSTANTIATE_TEST_SUITE_P(, ShutDownWaitWayOut,
                         ::testing::Values(WayOut::StopButton, WayOut::Escape, WayOut::QuitRequest),
                         [](const auto& info) {
                             switch (info.param) {
                             case WayOut::StopButton: return std::string("StopButton");
                             case WayOut::Escape: return std::string("Escape");
                             case WayOut::QuitRequest: return std::string("QuitRequest");
                             }
                             return std::string();
                         });
