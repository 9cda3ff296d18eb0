// Invariants under test: at 1280 x 720 and 1366 x 768, in the languages with
// the longest captions, every control of every tool page lies inside the
// window and inside the page strip, the strip never scrolls sideways, and no
// caption or number is wider than its control.
#include "main_window_fixture.h"

#include "widgets/number_box.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// Opens the main window once for each pair of size and language, then turns through the tool pages
// and compares the controls' rectangles with the window and the strip. The order matters: language
// and size are set before the window is shown, and events are processed after each page change so
// that the rectangles read are those of the finished layout.
struct FitCase {
    int width;
    int height;
    const char* language;  // the language menu's entry
};
// GoogleTest finds this by argument-dependent lookup and prints the case readably in failures, so
// it must stay in FitCase's namespace.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.width << "x" << c.height << " " << c.language; }

class ToolStripFit : public MainWindowTest, public ::testing::WithParamInterface<FitCase> {
protected:
    TfrmTesvano& startAt(const FitCase& c) {
        // Written before the start, so that the window has its options to read when it comes up.
        writeOptionsText(QStringLiteral("[General]\nLangID=en\n"));
        TestServices services = quietServices();
        services.steps.isLanguageSupported = nullptr;
        TfrmTesvano& w = start(services);
        // The entry is matched by its exact text, including the trailing space in "Simplified
        // Chinese ".
        for (QAction* entry : w.language().menu()->actions())
            if (entry->text() == QString::fromUtf8(c.language))
                entry->trigger();
        w.resize(c.width, c.height);
        w.show();
        settle();
        return w;
    }
    // Handling one layout event can post another, hence several rounds.
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_P(ToolStripFit, EveryControlOfEveryPageIsWhole) {
    const FitCase& c = GetParam();
    TfrmTesvano& w = startAt(c);
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("tabConTop"));
    auto* strip = w.findChild<QScrollArea*>(QStringLiteral("scrToolTabs"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(strip, nullptr);
    const QRect window = w.rect();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        settle();
        QWidget* page = tabs->widget(i);
        EXPECT_FALSE(strip->horizontalScrollBar()->isVisible()) << page->objectName().toStdString();
        // Mapped to window coordinates like the controls below, so the rectangles can be compared
        // directly.
        const QRect stripArea(strip->mapTo(&w, QPoint(0, 0)), strip->size());
        for (QWidget* control : page->findChildren<QWidget*>()) {
            // Only direct children of the page are judged; the inner parts of a compound control
            // are skipped.
            if (!control->isVisibleTo(page) || control->parentWidget() != page)
                continue;
            const QRect at(control->mapTo(&w, QPoint(0, 0)), control->size());
            const std::string where = described(control).toStdString();
            EXPECT_TRUE(window.contains(at)) << where << " lies outside the window";
            EXPECT_TRUE(stripArea.contains(at)) << where << " is cut by the page strip";
            // Captions and numbers measured with the control's font.
            if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control))
                EXPECT_GE(control->width(), control->sizeHint().width()) << where << " cuts its caption";
            // A number box is held to its minimum size hint, while buttons and labels must reach
            // their full size hint.
            if (auto* box = qobject_cast<TNumberBox*>(control))
                EXPECT_GE(box->width(), box->minimumSizeHint().width()) << where << " cuts its number";
        }
    }
    // The status bar shows hole counts and pitch: it stays in the window.
    const QRect status(w.statusBar()->mapTo(&w, QPoint(0, 0)), w.statusBar()->size());
    EXPECT_TRUE(w.statusBar()->isVisible());
    EXPECT_TRUE(window.contains(status));
}

INSTANTIATE_TEST_SUITE_P(ToolStripFit, ToolStripFit,
                         ::testing::Values(FitCase{1280, 720, "English"}, FitCase{1280, 720, "Deutsch"},
                                           FitCase{1280, 720, "Français"}, FitCase{1280, 720, "Русский"},
                                           FitCase{1280, 720, "日本語"}, FitCase{1366, 768, "Deutsch"},
                                           FitCase{1366, 768, "Simplified Chinese "}),
                         [](const auto& info) {
                             // Several cases share a size, so the index keeps the names unique:
                             // the first is 1280x720_0. Test names allow only letters, digits and
                             // underscores, which rules out the language entry.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    "_" + std::to_string(info.index);
                         });

}  // namespace
