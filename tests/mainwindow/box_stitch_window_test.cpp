// Invariants under test: the user reaches the box stitch under Tools, Box
// Stitch, and the stretch from the canvas's pop-up; each is enabled by the
// selection, changes the drawing in one history step and shows the holes it
// found in the hole label; the stretch asks for its compensation and walks
// the chain from the end nearer the pointer.
#include "main_window_fixture.h"

#include "model/draw_pallet.h"
#include "support/test_irons.h"
#include "tools/box_stitch.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace {

// Puts lines and holes straight into the document, then selects them with mouse events sent to the
// canvas and runs the box stitch actions found in their menus. Clicks are given in model
// coordinates and turned into screen points through the current view. The results are read back
// from the document, where a limit on y separates the new holes from those the test placed at y =
// 0. The stretch also takes its compensation from an answer queued in prompts before the action
// runs.
class BoxStitchWindowTest : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }

    void SetUp() override {
        MainWindowTest::SetUp();
        start(quietServices());
    }
    QPointF at(TPointF model) const {
        const TPointF s = window->canvasController().canvas().view().realToScreen(model);
        return {s.x, s.y};
    }
    void click(TPointF model, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton) {
        // Qt reports the buttons held after the event, so the press passes the button as held and
        // the release passes none.
        sendToCanvas(QEvent::MouseButtonPress, at(model), button, button, modifiers);
        sendToCanvas(QEvent::MouseButtonRelease, at(model), button, Qt::NoButton, modifiers);
    }
    int line(TPointF a, TPointF b) {
        TVek_Path s(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1);
        s.drawLinePath(a, b);
        return addShape(w(), std::move(s));
    }
    void hole(TPointF centre) {
        TVek_Path h(TPalletList::kStitchingHole, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
        h.createStichPath(centre, false, iron("D", 1, 2, 45), 0.0f, 0.0f);
        addShape(w(), std::move(h));
    }
    // The entry of a sub-menu as the user opens it: the menu's entry that
    // holds the sub-menu, then the action in it.
    static QAction* entryIn(const QMenu* menu, const char* subMenu, const char* action) {
        for (const QAction* a : menu->actions())
            if (a->menu() && a->menu()->objectName() == QLatin1String(subMenu))
                for (QAction* b : a->menu()->actions())
                    if (b->objectName() == QLatin1String(action))
                        return b;
        // Recorded without leaving the function, since FAIL() cannot be used where a value is
        // returned; callers check for null.
        ADD_FAILURE() << action << " is not under " << subMenu;
        return nullptr;
    }
    // The pointers lead into the document, so use them before the next edit or undo and call this
    // again afterwards. A hole exactly at y is left out.
    std::vector<const TVek_Path*> holesBelow(float y) {
        std::vector<const TVek_Path*> out;
        for (const TVek_Path& s : w().editorCore().document())
            if (s.ShapeType() == shape_kind::Hole && s.StoredCenter().y > y)
                out.push_back(&s);
        return out;
    }
    QString holesLabel() { return w().findChild<QLabel*>(QStringLiteral("lblNumOfStitches"))->text(); }
    int steps() const { return window->editorCore().history().undoCount(); }
};

}  // namespace

TEST_F(BoxStitchWindowTest, ToolsMenuProjectsTheHolesAcrossAsOneStep) {
    line({0, 0}, {100, 0});
    for (float x : {10.0f, 20.0f, 30.0f})
        hole({x, 0});
    line({0, 20}, {100, 20});
    QAction* boxStitch = entryIn(w().findChild<QMenu*>(QStringLiteral("miTools")), "miBoxStitch", "actBoxStitch");
    ASSERT_NE(boxStitch, nullptr);

    // x = 50 is clear of the holes at 10, 20 and 30, so the click meets the line itself.
    click({50, 0});
    EXPECT_FALSE(boxStitch->isEnabled()) << "one line has nothing to project onto";
    // Control adds the second line to the selection; a plain click would leave just one selected.
    click({50, 20}, Qt::ControlModifier);
    ASSERT_TRUE(boxStitch->isEnabled());
    const int before = steps();
    boxStitch->trigger();

    EXPECT_EQ(steps(), before + 1);
    const auto made = holesBelow(10);
    ASSERT_EQ(made.size(), 3u);
    for (std::size_t k = 0; k < made.size(); ++k) {
        // Each hole keeps its x and moves to the other line: k = 0, 1, 2 give x = 10, 20, 30 at y
        // = 20.
        EXPECT_NEAR(made[k]->StoredCenter().x, 10.0f * float(k + 1), 1e-3) << k;
        EXPECT_NEAR(made[k]->StoredCenter().y, 20.0f, 1e-3) << k;
    }
    EXPECT_EQ(holesLabel(), QStringLiteral("# of selected holes:3  "));

    w().findChild<QAction*>(QStringLiteral("actUndo"))->trigger();
    EXPECT_TRUE(holesBelow(10).empty());
}

TEST_F(BoxStitchWindowTest, PopUpStretchesTheChainFromTheEndNearerThePointer) {
    line({0, 0}, {50, 0});
    // Placed out of order on purpose for the checks below: the line is shape 0 and the holes at
    // 10, 40 and 20 are shapes 1, 2 and 3. Going by document order instead of along the chain
    // would give other results.
    for (float x : {10.0f, 40.0f, 20.0f})
        hole({x, 0});
    // A ratio of -1.5 percent scales lengths by 0.985, so the line of 50 becomes 49.25.
    prompts.compensations.push_back(TLengthCompensation{TLengthCompensation::Mode::Ratio, 0.0, -1.5});

    click({25, 0});
    // The pop-up opens where the pointer is: near the line's start.
    click({1, 0}, Qt::NoModifier, Qt::RightButton);
    auto* popUp = w().findChild<QMenu*>(QStringLiteral("pmForSelectedItems"));
    ASSERT_TRUE(popUp->isVisible());
    QAction* stretch = entryIn(popUp, "miBoxStitch", "actExtractAsBoxStitchLine");
    popUp->hide();
    ASSERT_NE(stretch, nullptr);
    ASSERT_TRUE(stretch->isEnabled());
    const int before = steps();
    stretch->trigger();

    EXPECT_EQ(steps(), before + 1);
    ASSERT_EQ(prompts.compensationRequests.size(), 1u);
    EXPECT_NEAR(prompts.compensationRequests[0].totalMm, 50.0, 1e-4);
    const TShapeList& doc = w().editorCore().document();
    // Shapes 0 to 3 were there before, so index 4 is the first one the stretch added.
    const TVek_Path& made = doc.at(4);
    ASSERT_EQ(made.ShapeType(), shape_kind::Line);
    EXPECT_NEAR(made.EndPt().x - made.StartPt().x, 49.25f, 1e-3);
    const auto laid = holesBelow(5);
    ASSERT_EQ(laid.size(), 3u);
    // Distances are taken from the new line's own start, so the test does not depend on where the
    // stretched line is laid.
    const float x0 = made.StartPt().x;
    // The holes come in the order of the walk from the start: 10, 20 and 40 times 0.985 give 9.85,
    // 19.70 and 39.40.
    EXPECT_NEAR(laid[0]->StoredCenter().x - x0, 9.85f, 1e-3);
    EXPECT_NEAR(laid[1]->StoredCenter().x - x0, 19.70f, 1e-3);
    EXPECT_NEAR(laid[2]->StoredCenter().x - x0, 39.40f, 1e-3);
    EXPECT_EQ(laid[0]->Color(), kFirstStretchedHoleColour);
    EXPECT_EQ(laid[2]->Color(), kLastStretchedHoleColour);
    // The original holes are coloured too, to match their laid copies. Shape 2 was added second
    // but lies last along the chain, so it takes the last colour.
    EXPECT_EQ(doc.at(1).Color(), kFirstStretchedHoleColour) << "the hole at 10";
    EXPECT_EQ(doc.at(2).Color(), kLastStretchedHoleColour) << "the hole at 40";
}
