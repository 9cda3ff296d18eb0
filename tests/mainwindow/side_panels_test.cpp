// The side bar folding to its callout strip and back, and the canvas panels.

#include "mainwindow/side_panels.h"

#include "event_wait.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace {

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
    EXPECT_TRUE(waitUntil([&] { return effect->opacity() == 1.0; }, 2000));

    // Already shown: nothing happens.
    f.right2->hide();
    CalloutPanel1MouseEnter(f.bar);
    EXPECT_TRUE(f.right2->isHidden());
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
    tutorial.show();
    demo.show();
    sbCloseTutorialPanelClick(&tutorial);
    sbCloseDemoPanelClick(&demo);
    EXPECT_TRUE(tutorial.isHidden());
    EXPECT_TRUE(demo.isHidden());
}

}  // namespace
