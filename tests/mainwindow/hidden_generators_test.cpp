// Invariants under test: the pass-case and demo-figure buttons exist in the
// right panel hidden and disabled, outside its layout, and stay so once the
// window shows; the view a command places, or fits, reaches the canvas.
#include "shown_window.h"

#include "tools/demo_drawings.h"
#include "tools/editor_core.h"
#include "tools/pass_case.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>

namespace {

// Checks two buttons through the right panel, then runs two drawing commands directly on the core
// and reads the view back from the canvas. Events are processed after each command, before the
// view is read.
class HiddenGenerators : public ShownWindowTest {
protected:
    const TViewTransform& view() { return w().canvasController().canvas().view(); }
};

TEST_F(HiddenGenerators, ButtonsAreHiddenAndDisabledOutsideTheLayout) {
    auto* panel = w().findChild<QWidget*>(QStringLiteral("pnlRight"));
    ASSERT_NE(panel, nullptr);
    for (const char* name : {"btnAddCase", "btnAddDemoData"}) {
        auto* button = panel->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isVisible()) << name;
        // isVisible is also false when just a parent is hidden; isHidden shows that the button
        // itself is.
        EXPECT_TRUE(button->isHidden()) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
        // indexOf gives -1 for a widget the layout doesn't hold.
        EXPECT_EQ(panel->layout()->indexOf(button), -1) << name;
    }
    EXPECT_EQ(w().findChild<QPushButton*>(QStringLiteral("btnAddCase"))->text(), QStringLiteral("Passcase"));
    EXPECT_EQ(w().findChild<QPushButton*>(QStringLiteral("btnAddDemoData"))->text(), QStringLiteral("Demo Data"));
}

TEST_F(HiddenGenerators, ThePassCasePlacesTheViewAndTheStarFitsIt) {
    addPassCase(w().editorCore(), w().state().stitching.FPrickingIronGroups, {});
    QApplication::processEvents();
    EXPECT_EQ(view().FScale, TPointF(2.8f, 2.8f));
    EXPECT_EQ(view().FOffset, TPointF(340.0f, 160.0f));

    // Takes the pass case back before the star is drawn.
    ASSERT_TRUE(w().editorCore().undo());
    btnDemoStarClick(w().editorCore());
    QApplication::processEvents();
    const QSizeF canvas = w().canvasController().canvas().size();
    const TRectF shown = view().getVisibleWorldRect(canvas);
    // Two opposite corners inside the visible rectangle mean that the whole box between them is.
    for (const TPointF corner : {TPointF(-25, -124.5f), TPointF(105.9f, 0)})
        EXPECT_TRUE(shown.contains(corner)) << corner.x << ", " << corner.y;
    // The scale must differ from the one the pass case placed, so a view left untouched fails.
    EXPECT_NE(view().FScale, TPointF(2.8f, 2.8f));
}

}  // namespace
