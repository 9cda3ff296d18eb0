// The side bar folding to its callout strip and back, and the canvas panels.

#include "mainwindow/side_panels.h"

#include "event_wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace {

// Drives the side bar and canvas panel handlers with plain widgets and checks which ones end up
// hidden. One set of tests folds and unfolds a bar made of a callout strip and two panels; another
// moves the second panel between two layouts as the height crosses a limit. The handlers keep
// their result in the widgets themselves, so each check reads visibility, parent, layout index or
// geometry after the call.
struct SideBarFixture {
    QWidget window;
    QWidget* callout = new QWidget(&window);
    QWidget* right = new QWidget(&window);
    QWidget* right2 = new QWidget(&window);
    SideBar bar{callout, right, right2};

    SideBarFixture() { window.show(); }
    // true: panels shown and strip hidden; false: the reverse.
    void setUnfolded(bool unfolded) {
        right->setVisible(unfolded);
        right2->setVisible(unfolded);
        callout->setVisible(!unfolded);
    }
    // All three widgets must agree, so a half-folded bar is neither unfolded nor folded and fails
    // either expectation.
    bool isUnfolded() const { return !right->isHidden() && !right2->isHidden() && callout->isHidden(); }
    bool isFolded() const { return right->isHidden() && right2->isHidden() && !callout->isHidden(); }
};

TEST(SideBar, PointerMoveFoldsAnUnpinnedBarAndRestoresAPinnedOne) {
    const struct {
        const char* name;
        bool unfoldedBefore;
        bool pinned;
        bool unfoldedAfter;
    } cases[] = {
        {"unpinned folds", true, false, false},
        {"unpinned stays folded", false, false, false},
        {"pinned comes back", false, true, true},
        {"pinned stays", true, true, true},
    };
    for (const auto& c : cases) {
        SideBarFixture f;
        f.setUnfolded(c.unfoldedBefore);
        foldSideBarOnPointerMove(f.bar, c.pinned);
        EXPECT_TRUE(c.unfoldedAfter ? f.isUnfolded() : f.isFolded()) << c.name;
    }
}

TEST(SideBar, EnteringTheCalloutFadesTheBarIn) {
    SideBarFixture f;
    f.setUnfolded(false);
    CalloutPanel1MouseEnter(f.bar);
    EXPECT_TRUE(f.isUnfolded());
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(f.right->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_LT(effect->opacity(), 1.0);
    EXPECT_TRUE(waitUntil([&] { return effect->opacity() == 1.0; }, 30000));

    // Already shown: nothing happens.
    f.right2->hide();
    CalloutPanel1MouseEnter(f.bar);
    EXPECT_TRUE(f.right2->isHidden());
}

// The side bar as the window builds it: a row holding the base, whose
// column stacks the buttons (right) and the palette panel (right2).
struct SideRow {
    QWidget side;
    QHBoxLayout* row = new QHBoxLayout(&side);
    QWidget* base = new QWidget(&side);
    QVBoxLayout* column = new QVBoxLayout(base);
    QWidget* right = new QWidget(base);
    QWidget* right2 = new QWidget(base);
    QWidget* callout = new QWidget(&side);
    SideBar bar{callout, right, right2, base};

    SideRow() {
        base->setFixedWidth(200);
        column->addWidget(right);
        // The stretch of 1 gives the palette the spare height, which pushes the buttons to the
        // bottom once the palette sits above them.
        column->addWidget(right2, 1);
        new QVBoxLayout(right2);
        row->addWidget(base);
        row->addWidget(callout);
        callout->hide();
    }
};

TEST(SideBar, UpTo1080PixelsThePaletteStandsBesideTheButtons) {
    const struct {
        int height;
        bool beside;
    } steps[] = {{720, true}, {1080, true}, {1081, false}, {1440, false}, {768, true}};
    SideRow f;
    f.side.show();
    for (const auto& step : steps) {
        arrangeSideBar(f.bar, step.height);
        // Layouts apply geometry when events are processed; positions read earlier would be stale.
        QApplication::processEvents();
        if (step.beside) {
            EXPECT_EQ(f.right2->parentWidget(), &f.side) << step.height;
            EXPECT_EQ(f.row->indexOf(f.right2), f.row->indexOf(f.base) + 1) << step.height;
            EXPECT_EQ(f.right2->width(), 200) << step.height;
            EXPECT_EQ(f.right->y(), f.column->contentsMargins().top()) << step.height << ": buttons on top";
        } else {
            EXPECT_EQ(f.right2->parentWidget(), f.base) << step.height;
            EXPECT_EQ(f.column->indexOf(f.right2), 0) << step.height;
            // QRect::bottom() is top + height - 1, hence the extra 1: a base 700 high with a
            // bottom margin of 9 gives 690.
            EXPECT_EQ(f.right->geometry().bottom(), f.base->height() - 1 - f.column->contentsMargins().bottom())
                << step.height << ": buttons at the bottom";
        }
        // QWidget::setParent() hides a widget, so changing the parent must not leave the palette
        // hidden.
        EXPECT_TRUE(f.right2->isVisible()) << step.height;
    }
    // A folded bar stays folded when the height crosses the limit.
    foldSideBarOnPointerMove(f.bar, false);
    // The last step left the palette beside the buttons, so 1200 and then 700 cross the limit in
    // both directions while folded.
    arrangeSideBar(f.bar, 1200);
    EXPECT_TRUE(f.right2->isHidden());
    arrangeSideBar(f.bar, 700);
    EXPECT_TRUE(f.right2->isHidden());
    foldSideBarOnPointerMove(f.bar, true);
    EXPECT_TRUE(f.right2->isVisible());
}

TEST(CanvasPanels, HintsExpanderAndClosing) {
    QCheckBox pin(QStringLiteral("Pin the side bar (a long translated caption)"));
    pin.setToolTip(QStringLiteral("Pin"));
    chkPinSideBarEnter(&pin);
    EXPECT_EQ(pin.toolTip(), pin.text());

    QWidget memo;
    memo.show();
    Expander1Click(&memo);
    EXPECT_TRUE(memo.isHidden());
    Expander1Click(&memo);
    EXPECT_FALSE(memo.isHidden());

    QWidget tutorial, demo;
    // A widget never shown already counts as hidden, so without show() the checks below would pass
    // even if closing did nothing.
    tutorial.show();
    demo.show();
    sbCloseTutorialPanelClick(&tutorial);
    sbCloseDemoPanelClick(&demo);
    EXPECT_TRUE(tutorial.isHidden());
    EXPECT_TRUE(demo.isHidden());
}

}  // namespace
