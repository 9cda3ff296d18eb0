// Invariants under test: a drawing that is still on screen has its
// auto-saved copy on disk, whatever was answered on the way to a command
// that would have replaced it or closed its window and then did not; the
// copy goes only once the drawing is gone (replaced, or its window closed).
// Each way is taken as the user takes it, and the run then ends without a
// close (a crash, a kill): the next start restores the drawing exactly when
// it was still on screen.
#include "leather_catalog_files.h"
#include "leather_page_fixture.h"
#include "progress_dialog_step.h"

#include "core/atomic_file.h"
#include "core/file_lock.h"
#include "io/project_file.h"
#include "library/catalog_merge.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <qpa/qwindowsysteminterface.h>

#include <optional>
#include <string>

namespace {

// The ways the user takes after the drawing's auto-save was written.
enum class Way {
    OpenNoThenTheFileDialogCancelled,
    OpenNoThenAFileThatIsNoProject,
    OpenDemoNoThenTheDemoUnreadable,
    CloseNoThenTheWaitStoppedAndTheWindowKept,
    NewNo,
    OpenNoThenAProject,
    CloseNo,
    CloseKeptThenClosedAgainNo,
};

struct CopyCase {
    const char* name;
    Way way;
    bool stillOnScreen;  // the drawing after the way; else it was replaced or closed
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class AutoSaveCopy : public LeatherPageTest, public ::testing::WithParamInterface<CopyCase> {
public:
    QString catalogs() const { return QDir(dataDir.path()).filePath(QStringLiteral("catalogs")); }

    // A window that restored a line to (30, 2) left by an earlier run: from
    // the start its auto-save file holds the drawing.
    void startWithARestoredLine() {
        writeOptionsText(QStringLiteral("[Version]\nAppVersion=3.1.3\n"));
        writeLeatherCatalog(catalogs(), {"A", "B"}, QImage(), 300.0f);
        TShapeList doc;
        TVek_Path line(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, 1);
        line.drawLinePath({1, 2}, {30, 2});
        doc.append(line);
        writeFileAtomically(dataDir.filePath(QStringLiteral("autosave_1111.tmp")), projectFileBytes(doc, {}));
        startShownWithProgressAtOnce();
        expectTheLineOnScreen(*window);
    }
    static void expectTheLineOnScreen(TfrmTesvano& w) {
        ASSERT_EQ(w.editorCore().document().count(), 1);
        EXPECT_EQ(w.editorCore().document().at(0).EndPt(), TPointF(30, 2));
        EXPECT_TRUE(w.editorCore().document().IsChanged());
        EXPECT_TRUE(w.editorCore().documentState().FFilename.isEmpty());
    }

    // The entry of the File menu, chosen.
    void fromFileMenu(const char* name) {
        QMenu* file = window->findChild<QMenu*>(QStringLiteral("miFile"));
        ASSERT_NE(file, nullptr);
        for (QAction* a : file->actions())
            if (a->objectName() == QLatin1String(name)) {
                ASSERT_TRUE(a->isEnabled()) << name;
                a->trigger();
                return;
            }
        FAIL() << name << " is not in the File menu";
    }
    // A file of that name in the data folder holding bytes; its path.
    QString put(const QString& name, const QByteArray& bytes) const {
        const QString path = dataDir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        writeFileAtomically(path, bytes);
        return path;
    }
    // The title bar's close button.
    bool closeWindow() {
        return QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window->windowHandle());
    }
    // The close, "No" to saving the drawing, while another window's
    // shut-down holds the shops: the wait stopped by its button, the
    // window kept open.
    void closeKeptAfterAStoppedWait() {
        deleteLeather(QStringLiteral("B"));  // a shop to write
        prompts.questions.clear();
        auto other = std::make_optional<TFileLock>(catalogmerge::shopFilesLockPath(catalogs()), catalogs());
        // A wait with no way out lasts until then, and the case fails.
        QTimer::singleShot(20000, window.get(), [&] { other.reset(); });
        WhenTheStopButtonShows stopping([] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* button = top->findChild<QPushButton*>(QStringLiteral("btnStopWaiting"));
                    button && top->isVisible() && top->objectName() == QLatin1String("frmLongWork")) {
                    const QPointF at = QRectF(button->rect()).center();
                    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                        QCoreApplication::postEvent(
                            button, new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                    Qt::NoModifier));
                }
        });
        prompts.answers = {Prompts::Answer::No, Prompts::Answer::No};  // not saved; keep the window open
        EXPECT_FALSE(closeWindow());
        EXPECT_TRUE(stopping.taken()) << "no wait to stop";
        EXPECT_EQ(prompts.questions.size(), 2u) << "the keep-or-lose question was not asked";
        EXPECT_TRUE(other.has_value()) << "the wait did not end before the other window let go";
        other.reset();
    }

    void take(Way way) {
        switch (way) {
        case Way::OpenNoThenTheFileDialogCancelled:
            prompts.answers = {Prompts::Answer::No};
            prompts.fileNames = {QString()};
            fromFileMenu("actLoadProject");
            break;
        case Way::OpenNoThenAFileThatIsNoProject:
            prompts.answers = {Prompts::Answer::No};
            prompts.fileNames = {put(QStringLiteral("notes.vekc"), "no project here")};
            fromFileMenu("actLoadProject");
            EXPECT_EQ(prompts.messages.size(), 1u);  // it is no project
            prompts.messages.clear();
            break;
        case Way::OpenDemoNoThenTheDemoUnreadable:
            put(QStringLiteral("demo/demo_2.0.8_en.vekc"), "{\"shapes\":[\"LINE\"]}");
            prompts.answers = {Prompts::Answer::No};
            fromFileMenu("actOpenDemoProject");
            EXPECT_EQ(prompts.messages.size(), 1u);  // it does not read
            prompts.messages.clear();
            break;
        case Way::CloseNoThenTheWaitStoppedAndTheWindowKept:
            closeKeptAfterAStoppedWait();
            break;
        case Way::NewNo:
            prompts.answers = {Prompts::Answer::No};
            fromFileMenu("actNewProject");
            break;
        case Way::OpenNoThenAProject:
            prompts.answers = {Prompts::Answer::No};
            prompts.fileNames = {put(QStringLiteral("empty.vekc"), projectFileBytes(TShapeList(), {}))};
            fromFileMenu("actLoadProject");
            break;
        case Way::CloseNo:
            prompts.answers = {Prompts::Answer::No};
            EXPECT_TRUE(closeWindow());
            break;
        case Way::CloseKeptThenClosedAgainNo:
            closeKeptAfterAStoppedWait();
            prompts.answers = {Prompts::Answer::No};
            EXPECT_TRUE(closeWindow());
            break;
        }
    }
};

}  // namespace

TEST_P(AutoSaveCopy, TheNextStartRestoresTheDrawingExactlyWhenItWasStillOnScreen) {
    const CopyCase& c = GetParam();
    startWithARestoredLine();
    prompts.questions.clear();
    prompts.messages.clear();
    take(c.way);
    EXPECT_TRUE(prompts.answers.empty()) << "not every question was asked";
    if (c.stillOnScreen)
        expectTheLineOnScreen(*window);
    window.reset();  // the run ends without a close

    prompts.messages.clear();
    TfrmTesvano& next = start(quietServices());
    if (c.stillOnScreen) {
        expectTheLineOnScreen(next);
    } else {
        EXPECT_EQ(next.editorCore().document().count(), 0);
        EXPECT_FALSE(next.editorCore().document().IsChanged());
    }
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
    window.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AutoSaveCopy,
    ::testing::Values(CopyCase{"openNoThenTheFileDialogCancelled", Way::OpenNoThenTheFileDialogCancelled, true},
                      CopyCase{"openNoThenAFileThatIsNoProject", Way::OpenNoThenAFileThatIsNoProject, true},
                      CopyCase{"openDemoNoThenTheDemoUnreadable", Way::OpenDemoNoThenTheDemoUnreadable, true},
                      CopyCase{"closeNoThenTheWaitStoppedAndTheWindowKept",
                               Way::CloseNoThenTheWaitStoppedAndTheWindowKept, true},
                      CopyCase{"newNo", Way::NewNo, false},
                      CopyCase{"openNoThenAProject", Way::OpenNoThenAProject, false},
                      CopyCase{"closeNo", Way::CloseNo, false},
                      CopyCase{"closeKeptThenClosedAgainNo", Way::CloseKeptThenClosedAgainNo, false}),
    [](const auto& info) { return std::string(info.param.name); });
