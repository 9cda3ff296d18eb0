// Invariants under test: the ratio guides are reached from the Tools menu as
// it is shown and from their right-panel buttons, each asking for its size
// and adding one selected outline at the canvas's top-left; the golden
// spiral is offered on the pop-up of a selected, right-clicked arc only, and
// replaces that arc.
#include "main_window_fixture.h"

#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "tools/editor_core.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>

namespace {

class DesignGuidesWindow : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }
    TEditorCore& core() { return w().editorCore(); }
    const TShapeList& doc() { return core().document(); }
    int steps() { return core().history().undoCount(); }
    QPointF at(TPointF model) {
        const TPointF s = core().view().realToScreen(model);
        return {s.x, s.y};
    }
    void clickAt(TPointF model, Qt::MouseButton button = Qt::LeftButton) {
        sendToCanvas(QEvent::MouseMove, at(model), Qt::NoButton, Qt::NoButton);
        sendToCanvas(QEvent::MouseButtonPress, at(model), button, button);
        sendToCanvas(QEvent::MouseButtonRelease, at(model), button, Qt::NoButton);
    }
    // The entry of that name in the menu bar's menu of that name.
    QAction* menuEntry(const char* menu, const char* name) {
        for (QAction* title : w().menuBar()->actions())
            if (title->menu() && title->menu()->objectName() == QLatin1String(menu))
                for (QAction* a : title->menu()->actions())
                    if (a->objectName() == QLatin1String(name))
                        return a;
        return nullptr;
    }
    // The outline the last guide added: one more shape, selected, its box's
    // top-left corner under canvas pixel (30, 30).
    void expectGuide(int shapesBefore, float width, const char* where) {
        ASSERT_EQ(doc().count(), shapesBefore + 1) << where;
        const TVek_Path& guide = doc().at(shapesBefore);
        EXPECT_EQ(guide.ShapeType(), shape_kind::Other) << where;
        EXPECT_TRUE(core().selection().contains(doc().keyAt(shapesBefore))) << where;
        const TRectF box = guide.getBoundary();
        const TPointF corner = core().view().screenToReal({30, 30});
        EXPECT_NEAR(box.left, corner.x, 1e-3) << where;
        EXPECT_NEAR(box.top, corner.y, 1e-3) << where;
        EXPECT_NEAR(box.right - box.left, width, 2e-3) << where;
    }
};

TEST_F(DesignGuidesWindow, TheGuidesFromTheToolsMenuAndTheButtonsAndTheSpiralFromThePopUp) {
    start(quietServices());
    w().show();
    QApplication::processEvents();

    // The golden guide from the Tools menu, as its entry reads.
    QAction* golden = menuEntry("miTools", "actDesignHelper_GoldenRatio");
    ASSERT_NE(golden, nullptr);
    EXPECT_EQ(golden->text(), QStringLiteral("Golden Ratio Guide"));
    prompts.texts = {QStringLiteral("50")};
    golden->trigger();
    expectGuide(0, 80.9017f, "golden from the menu");
    EXPECT_EQ(steps(), 2);

    // The white-silver guide from its button on the right panel.
    auto* panel = w().findChild<QWidget*>(QStringLiteral("pnlRightButtons"));
    ASSERT_NE(panel, nullptr);
    auto* button = panel->findChild<QToolButton*>(QStringLiteral("btnDesignHelper_WhiteSilverRatio"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("White Silver Ratio"));
    prompts.texts = {QStringLiteral("50")};
    button->click();
    expectGuide(1, 70.7107f, "white-silver from its button");
    EXPECT_FALSE(core().selection().contains(doc().keyAt(0))) << "the earlier guide is deselected";
    prompts.texts = {std::nullopt};
    panel->findChild<QToolButton*>(QStringLiteral("btnDesignHelper_GoldenRatio"))->click();
    EXPECT_EQ(doc().count(), 2) << "cancelled";

    // The spiral, on a drawing without the guides: offered on a
    // right-clicked line's pop-up but disabled, and enabled on an arc's.
    QAction* undo = w().findChild<QAction*>(QStringLiteral("actUndo"));
    undo->trigger();
    undo->trigger();
    ASSERT_EQ(doc().count(), 0);
    addShape(w(), doc_shapes::line({10, 10}, {40, 10}, -1));
    addShape(w(), doc_shapes::arc({30, 40}, 10, 0, 120, -1));
    const int arcId = doc().at(1).ID();
    auto* popUp = w().findChild<QMenu*>(QStringLiteral("pmForSelectedItems"));
    QAction* spiral = nullptr;
    for (QAction* a : popUp->actions())
        if (a->objectName() == QLatin1String("actDrawGoldenSpiral"))
            spiral = a;
    ASSERT_NE(spiral, nullptr);
    EXPECT_EQ(spiral->text(), QStringLiteral("Draw golden spiral"));
    clickAt({25, 10});
    clickAt({25, 10}, Qt::RightButton);
    ASSERT_TRUE(popUp->isVisible());
    EXPECT_FALSE(spiral->isEnabled()) << "a line";
    popUp->hide();
    const TPointF onArc(40, 40);
    clickAt(onArc);
    clickAt(onArc, Qt::RightButton);
    ASSERT_TRUE(popUp->isVisible());
    EXPECT_TRUE(spiral->isEnabled()) << "an arc";
    const int before = steps();
    spiral->trigger();
    popUp->hide();
    EXPECT_EQ(steps(), before + 1);
    EXPECT_LT(doc().indexOfID(arcId), 0);
    int arcs = 0;
    for (const TVek_Path& s : doc())
        arcs += s.ShapeType() == shape_kind::Arc ? 1 : 0;
    EXPECT_EQ(arcs, 10);
    undo->trigger();
    EXPECT_GE(doc().indexOfID(arcId), 0) << "undo brings the arc back";
}

}  // namespace
