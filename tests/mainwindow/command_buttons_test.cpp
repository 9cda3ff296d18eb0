// Invariants under test: the Home page shows buttons for undo, redo, line
// symmetry, delete and reset view in one run with clear all and the boundary
// rectangle, on the screen and uncut; a click on each, as the pointer gives
// it, runs its command, and each is enabled exactly when its command may run:
// undo and redo while there is a step, delete while something is selected,
// line symmetry while a shape is selected among two or more (its menu entry
// stays enabled), also after the language changes.
#include "shown_window.h"
#include "support/editor_shapes.h"
#include "text_fit.h"

#include "widgets/canvas_widget.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// In the order the Home page shows them.
constexpr const char* kHomeButtons[] = {"btnUndo",      "BtnRedo",     "btnLineSymmetry",       "btnDelete",
                                        "btnResetView", "btnClearAll", "btnDrawOuterOffsetEdge"};

class CommandButtons : public ShownWindowTest {
protected:
    void SetUp() override {
        ShownWindowTest::SetUp();
        w().resize(1280, 800);
        QApplication::processEvents();
    }
    QToolButton* button(const char* name) {
        auto* b = w().findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // A left click in the middle of the button, delivered where the pointer
    // would be: the button has to be shown there, on top.
    void clickOn(const char* name) {
        QToolButton* b = button(name);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible()) << name;
        const QPoint middle = b->rect().center();
        ASSERT_EQ(w().childAt(b->mapTo(&w(), middle)), b) << name << " is covered";
        QMouseEvent press(QEvent::MouseButtonPress, middle, b->mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(b, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, middle, b->mapToGlobal(middle), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &release);
        QApplication::processEvents();
    }
    bool enabled(const char* name) { return button(name) && button(name)->isEnabled(); }
    QPointF at(TPointF model) const {
        const TPointF s = window->canvasController().canvas().view().realToScreen(model);
        return {s.x, s.y};
    }
    // Drawn with the line tool, then back to the select tool and its page.
    void drawLine(TPointF a, TPointF b) {
        choose("sbLine");
        clicks({at(a), at(b)});
        choose("sbSelect");
        QApplication::processEvents();
    }
    // A click with the select tool: on a shape picks it, elsewhere picks none.
    void pick(TPointF model) {
        clicks({at(model)});
        QApplication::processEvents();
    }
    int shapes() { return core().document().count(); }
    int selected() {
        int n = 0;
        for (int i = 0; i < shapes(); ++i)
            n += isSelectedAt(core(), i) ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(CommandButtons, SitOnTheHomePageInOneRunOnTheScreenUncut) {
    // The select tool shows the Home page, after another tool's page too.
    EXPECT_EQ(w().findChildren<QWidget*>(QStringLiteral("tabTop_Home")).size(), 1);
    choose("sbLine");
    choose("sbSelect");
    QApplication::processEvents();
    auto* strip = w().findChild<QScrollArea*>(QStringLiteral("scrToolTabs"));
    ASSERT_NE(strip, nullptr);
    const QRect stripArea(strip->mapToGlobal(QPoint(0, 0)), strip->size());
    const QRect windowArea(w().mapToGlobal(QPoint(0, 0)), w().size());
    auto* row = static_cast<QHBoxLayout*>(w().findChild<QWidget*>(QStringLiteral("tabTop_Home"))->layout());
    ASSERT_GE(row->indexOf(button(kHomeButtons[0])), 0);
    int previous = row->indexOf(button(kHomeButtons[0])) - 1;
    for (const char* name : kHomeButtons) {
        QToolButton* b = button(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->parentWidget()->objectName(), QStringLiteral("tabTop_Home")) << name;
        EXPECT_TRUE(b->isVisible()) << name;
        const QRect area(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_TRUE(stripArea.contains(area) && windowArea.contains(area)) << name << " is cut off";
        EXPECT_EQ(text_fit::cutText(b), QString()) << name;
        EXPECT_EQ(row->indexOf(b), previous + 1) << name << " out of order";
        previous = row->indexOf(b);
    }
    // Each runs and shows the command of its menu entry.
    for (const auto& [name, action] : {std::pair{"btnUndo", "actUndo"}, std::pair{"BtnRedo", "actRedo"},
                                       std::pair{"btnLineSymmetry", "actLineSymmetry"},
                                       std::pair{"btnDelete", "actDeleteSelectedShapes"},
                                       std::pair{"btnResetView", "actResetView"}})
        EXPECT_EQ(button(name)->text(), w().findChild<QAction*>(QString::fromLatin1(action))->text()) << name;
}

TEST_F(CommandButtons, UndoAndRedoTakeBackAndGiveAgainWhatWasDrawn) {
    EXPECT_FALSE(enabled("btnUndo")) << "nothing drawn yet";
    EXPECT_FALSE(enabled("BtnRedo"));
    drawLine({10, 10}, {40, 10});
    drawLine({10, 20}, {40, 20});
    ASSERT_EQ(shapes(), 2);
    EXPECT_TRUE(enabled("btnUndo"));
    EXPECT_FALSE(enabled("BtnRedo"));

    clickOn("btnUndo");
    EXPECT_EQ(shapes(), 1);
    EXPECT_TRUE(enabled("BtnRedo"));
    clickOn("BtnRedo");
    EXPECT_EQ(shapes(), 2);
    EXPECT_FALSE(enabled("BtnRedo"));

    clickOn("btnUndo");
    clickOn("btnUndo");
    EXPECT_EQ(shapes(), 0);
    EXPECT_FALSE(enabled("btnUndo"));
    // A click on the disabled button takes back nothing more.
    clickOn("btnUndo");
    EXPECT_EQ(core().history().redoCount(), 2);
}

TEST_F(CommandButtons, DeleteRemovesTheSelectionOnly) {
    drawLine({10, 10}, {40, 10});
    drawLine({10, 20}, {40, 20});
    pick({25, 40});
    ASSERT_EQ(selected(), 0);
    EXPECT_FALSE(enabled("btnDelete"));
    clickOn("btnDelete");
    EXPECT_EQ(shapes(), 2);

    pick({25, 20});
    ASSERT_EQ(selected(), 1);
    EXPECT_TRUE(enabled("btnDelete"));
    clickOn("btnDelete");
    ASSERT_EQ(shapes(), 1);
    EXPECT_EQ(core().document().at(0).StartPt().y, 10.0f) << "the other line stays";
    EXPECT_FALSE(enabled("btnDelete"));
    clickOn("btnUndo");
    EXPECT_EQ(shapes(), 2);
}

TEST_F(CommandButtons, ResetViewFitsTheDrawingAgainAfterAZoom) {
    drawLine({10, 10}, {60, 30});
    clickOn("btnResetView");
    const TViewTransform fitted = w().canvasController().canvas().view();
    EXPECT_NE(fitted.FScale.x, TViewTransform::kStartScale);

    auto* canvas = w().findChild<TCanvasWidget*>();
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(QPointF(300, 200), canvas->mapToGlobal(QPointF(300, 200)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
    }
    ASSERT_NE(w().canvasController().canvas().view().FScale.x, fitted.FScale.x) << "the wheel zoomed";

    clickOn("btnResetView");
    const TViewTransform again = w().canvasController().canvas().view();
    EXPECT_EQ(again.FScale.x, fitted.FScale.x);
    EXPECT_EQ(again.FScale.y, fitted.FScale.y);
    EXPECT_EQ(again.FOffset.x, fitted.FOffset.x);
    EXPECT_EQ(again.FOffset.y, fitted.FOffset.y);
}

TEST_F(CommandButtons, LineSymmetryNeedsAShapeSelectedAmongTwoOrMore) {
    QAction* entry = w().findChild<QAction*>(QStringLiteral("actLineSymmetry"));
    ASSERT_NE(entry, nullptr);
    const auto expect = [&](bool on, const char* what) {
        EXPECT_EQ(enabled("btnLineSymmetry"), on) << what;
        EXPECT_TRUE(entry->isEnabled()) << what << ": the menu entry always works";
    };
    expect(false, "empty drawing");
    drawLine({10, 10}, {40, 10});
    pick({25, 10});
    ASSERT_EQ(selected(), 1);
    expect(false, "the only shape selected");
    drawLine({10, 20}, {40, 20});
    pick({25, 40});
    ASSERT_EQ(selected(), 0);
    expect(false, "two shapes, none selected");
    // The action's texts change with the language; the button's state stays.
    w().language().setLanguage(QStringLiteral("ja"));
    expect(false, "after a change of language");
    EXPECT_EQ(button("btnLineSymmetry")->text(), entry->text());
    w().language().setLanguage(QStringLiteral("en"));
    pick({25, 20});
    ASSERT_EQ(selected(), 1);
    expect(true, "one of two selected");

    clickOn("btnLineSymmetry");
    EXPECT_TRUE(core().pointer().FInLineSymmetryMode) << "waits for the mirror line";
}
