// Invariants under test: opening and saving through the File menu show their
// progress in the status bar, under the busy cursor, once they have run for
// the delay; a save or an open that fails part-way, after progress was
// shown, leaves the document, its file name and the file on disk as they were.
#include "main_window_fixture.h"

#include "core/atomic_file.h"
#include "io/project_file.h"
#include "model/vek_path.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include <limits>

namespace {

// The texts the status label paints while it changes, each with whether the
// busy cursor was on at that moment.
class StatusWatch : public QObject {
public:
    struct Shown {
        QString text;
        bool busy;
    };
    std::vector<Shown> shown;

    // Those that begin with prefix.
    std::vector<Shown> starting(const char* prefix) const {
        std::vector<Shown> out;
        for (const Shown& s : shown)
            if (s.text.startsWith(QLatin1String(prefix)))
                out.push_back(s);
        return out;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QString text = static_cast<QLabel*>(watched)->text();
            if (shown.empty() || shown.back().text != text) {
                const QCursor* cursor = QApplication::overrideCursor();
                shown.push_back({text, cursor && cursor->shape() == Qt::WaitCursor});
            }
        }
        return false;
    }
};

TVek_Path lineAt(int i) {
    TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
    const float x = float(i % 100) * 3.0f, y = float(i / 100) * 3.0f;
    s.drawLinePath({x, y}, {x + 1.0f, y});
    return s;
}

}  // namespace

class FileProgressTest : public MainWindowTest {
protected:
    // Shown, so the status label paints; progress shows from the start.
    TfrmTesvano& startShown() {
        TestServices services = quietServices();
        services.steps.fileProgressDelay = [] { return std::chrono::milliseconds(0); };
        TfrmTesvano& w = start(std::move(services));
        w.show();
        QApplication::processEvents();
        QLabel* status = nullptr;
        for (QLabel* label : w.statusBar()->findChildren<QLabel*>())
            if (label->objectName() == QLatin1String("lblStatus"))
                status = label;
        EXPECT_NE(status, nullptr);
        if (status)
            status->installEventFilter(&watch);
        return w;
    }
    void fromFileMenu(const char* name) {
        QMenu* file = window->findChild<QMenu*>(QStringLiteral("miFile"));
        ASSERT_NE(file, nullptr);
        for (QAction* a : file->actions())
            if (a->objectName() == QLatin1String(name)) {
                a->trigger();
                return;
            }
        FAIL() << name << " is not in the File menu";
    }
    // Enough shapes for the save to hand several pieces and the read to
    // read several batches.
    static void addShapes(TfrmTesvano& w, int count) {
        auto change = w.editorCore().change();
        for (int i = 0; i < count; ++i)
            change.add(lineAt(i));
        change.commit();
    }
    // The percentages shown, in order; each under the busy cursor.
    static std::vector<int> percents(const std::vector<StatusWatch::Shown>& shown) {
        std::vector<int> out;
        for (const StatusWatch::Shown& s : shown) {
            EXPECT_TRUE(s.busy) << s.text.toStdString();
            out.push_back(s.text.section(QLatin1Char(' '), 1, 1).toInt());
        }
        return out;
    }

    StatusWatch watch;
};

TEST_F(FileProgressTest, OpenAndSaveShowTheirProgressAndAFailurePartWayChangesNothing) {
    TfrmTesvano& w = startShown();
    constexpr int kShapes = 5000;
    addShapes(w, kShapes);
    const QString path = dataDir.filePath(QStringLiteral("large.vekc"));

    prompts.fileNames = {path};
    fromFileMenu("actSaveProjectAs");
    ASSERT_TRUE(QFile::exists(path)) << prompts.messageTexts().join(u'\n').toStdString();
    std::vector<int> saving = percents(watch.starting("Saving:"));
    ASSERT_GE(saving.size(), 3u);
    EXPECT_TRUE(std::is_sorted(saving.begin(), saving.end()));
    EXPECT_LT(saving.front(), 100);
    EXPECT_EQ(saving.back(), 100);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    fromFileMenu("actNewProject");
    watch.shown.clear();
    prompts.fileNames = {path};
    fromFileMenu("actLoadProject");
    ASSERT_EQ(w.editorCore().document().count(), kShapes);
    std::vector<int> opening = percents(watch.starting("Opening:"));
    ASSERT_GE(opening.size(), 3u);
    EXPECT_TRUE(std::is_sorted(opening.begin(), opening.end()));
    EXPECT_LT(opening.front(), 100);
    EXPECT_EQ(opening.back(), 100);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A save that fails at its last shape, after most of the file went out:
    // the file on disk and the document's changed mark stay.
    const QByteArray saved = readWholeFile(path);
    TVek_Path lost = lineAt(kShapes);
    lost.setWidth(std::numeric_limits<float>::quiet_NaN());
    {
        auto change = w.editorCore().change();
        change.add(lost);
        change.commit();
    }
    watch.shown.clear();
    prompts.messages.clear();
    fromFileMenu("actSaveProject");
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_FALSE(percents(watch.starting("Saving:")).empty());
    EXPECT_EQ(readWholeFile(path), saved);
    EXPECT_TRUE(w.editorCore().document().IsChanged());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // An open that fails at the file's last shape, after most of it was
    // read: the drawing, its file name and its history stay.
    QByteArray broken = saved;
    const qsizetype end = broken.indexOf("],\"backdrops\"");
    ASSERT_GT(end, 0);
    broken.insert(end, ",7");
    const QString brokenPath = dataDir.filePath(QStringLiteral("broken.vekc"));
    writeFileAtomically(brokenPath, broken);
    const int undoSteps = w.editorCore().history().undoCount();
    watch.shown.clear();
    prompts.messages.clear();
    prompts.answers = {Prompts::Answer::No};  // the drawing is changed: not saved first
    prompts.fileNames = {brokenPath};
    fromFileMenu("actLoadProject");
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_FALSE(percents(watch.starting("Opening:")).empty());
    EXPECT_EQ(w.editorCore().document().count(), kShapes + 1);
    EXPECT_EQ(w.editorCore().documentState().FFilename, path);
    EXPECT_EQ(w.editorCore().history().undoCount(), undoSteps);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
