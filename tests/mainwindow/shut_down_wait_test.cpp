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
#include "library/repository_editor.h"
#include "library/repository_store.h"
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
    // Kept open, the window writes the shop once the other window has
    // finished; or the shop is exported elsewhere. No space is to be freed.
    EXPECT_TRUE(question.contains(i18n::text(QStringLiteral("ShutDownAdviceWait")))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("exported elsewhere"))) << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("free"))) << question.toStdString();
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

namespace {

enum class TreeFault { AnotherWindowWrites, NotWritable };

struct TreeCase {
    const char* name;
    TreeFault fault;
};

class ShutDownAdvice : public LeatherPageTest, public ::testing::WithParamInterface<TreeCase> {};

}  // namespace

// The parts tree changed here cannot be written at the close: the question
// whether to keep the window says what keeping it is good for, as fits why
// the tree was not written, and offers no export of a shop, which has
// nothing to do with it.
TEST_P(ShutDownAdvice, TheKeepOrLoseQuestionAdvisesWhatFitsWhatWasNotWritten) {
    TestServices services = quietServices();
    services.steps.fileProgressDelay = [] { return std::chrono::milliseconds(0); };
    TfrmTesvano& w = start(std::move(services));
    w.show();
    ASSERT_TRUE(catalogArrives());
    TRepositoryEditor(w.partsRepository()).newFolder(w.partsRepository().Root());
    const QString tree = QDir(dataDir.filePath(kRepositoryFolderName)).filePath(kRepositoryTreeFileName);

    std::optional<TFileLock> other;
    std::optional<WhenTheStopButtonShows> stopping;
    if (GetParam().fault == TreeFault::AnotherWindowWrites) {
        // Another window's shut-down that hangs with the tree's lock; the
        // user stops the wait.
        other.emplace(lockPathOf(tree), tree);
        QTimer::singleShot(20000, &w, [&] { other.reset(); });
        stopping.emplace([] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->objectName() == QLatin1String("frmLongWork"))
                    if (auto* button = top->findChild<QPushButton*>(QStringLiteral("btnStopWaiting")))
                        postClick(button);
        });
    } else {
        // Where the file goes, a folder: no file can be written there.
        ASSERT_TRUE(QDir().mkpath(tree));
    }
    prompts.answers.push_back(Prompts::Answer::No);  // keep the window open
    EXPECT_FALSE(
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(w.windowHandle()));
    ASSERT_EQ(prompts.questions.size(), 1u) << "the keep-or-lose question was not asked";
    const QString question = prompts.questions.front().text;
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(tree))) << question.toStdString();
    const bool waited = GetParam().fault == TreeFault::AnotherWindowWrites;
    EXPECT_EQ(question.contains(i18n::text(QStringLiteral("ShutDownAdviceWait"))), waited) << question.toStdString();
    EXPECT_EQ(question.contains(i18n::text(QStringLiteral("ShutDownAdviceFreeSpace"))), !waited)
        << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("shop"))) << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("export"))) << question.toStdString();
    EXPECT_TRUE(question.endsWith(i18n::text(QStringLiteral("ShutDownKeepOrLose")))) << question.toStdString();
    EXPECT_TRUE(w.isVisible());

    // Mended as advised, the next close writes the tree without a question.
    other.reset();
    if (!waited)
        ASSERT_TRUE(QDir(tree).removeRecursively());
    prompts.questions.clear();
    EXPECT_TRUE(QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(w.windowHandle()));
    EXPECT_TRUE(prompts.questions.empty()) << prompts.questions.front().text.toStdString();
    EXPECT_TRUE(QFileInfo(tree).isFile());
    window.reset();
}

INSTANTIATE_TEST_SUITE_P(, ShutDownAdvice,
                         ::testing::Values(TreeCase{"AnotherWindowWrites", TreeFault::AnotherWindowWrites},
                                           TreeCase{"NotWritable", TreeFault::NotWritable}),
                         [](const auto& info) { return std::string(info.param.name); });
