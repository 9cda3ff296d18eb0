// Invariants under test: the stitch order's commands are reached from the
// canvas's context menu and act on the holes picked with the pointer; in
// the select-next mode clicks on the canvas link holes one by one, the
// thread shows with the odd and even boxes deciding which lines, and Esc
// ends the mode; F6 switches the thread off again.
#include "main_window_fixture.h"

#include "model/stitch_hole.h"
#include "model/vek_path.h"
#include "support/test_irons.h"
#include "tools/editor_core.h"
#include "tools/stitch_options.h"
#include "tools/stitch_order.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>

#include <vector>

namespace {

constexpr TAlphaColor kRed = 0xFFFF0000;

class StitchOrderWindowTest : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }
    const TShapeList& doc() { return w().editorCore().document(); }

    void SetUp() override {
        MainWindowTest::SetUp();
        start(quietServices());
        w().resize(1000, 700);
        w().show();
        QApplication::processEvents();
    }
    // Red-threaded holes under these canvas points; their identifiers.
    std::vector<int> holesAt(const std::vector<QPointF>& points) {
        static const TPrickingIronRef d = iron("D", 0.8f, 2.2f, 32.0f);
        std::vector<int> ids;
        for (QPointF at : points) {
            TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
            s.createStichPath(model(at), false, d, 90.0f, 0.0f);
            s.setThreadColor(kRed);
            ids.push_back(doc().at(addShape(w(), s)).ID());
        }
        return ids;
    }
    TPointF model(QPointF at) { return w().editorCore().view().screenToReal({float(at.x()), float(at.y())}); }
    void press(int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&w(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&w(), &up);
    }
    // Right click at a canvas point, then the context menu's entry.
    void fromContextMenu(QPointF at, const char* entry) {
        sendToCanvas(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        sendToCanvas(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        sendToCanvas(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        auto* menu = w().findChild<QMenu*>(QStringLiteral("pmForSelectedItems"));
        ASSERT_TRUE(menu && menu->isVisible()) << entry;
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(entry))
                action = a;
        ASSERT_NE(action, nullptr) << entry;
        ASSERT_TRUE(action->isEnabled()) << entry;
        menu->hide();
        action->trigger();
    }
    void clickAt(QPointF at) {
        sendToCanvas(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        clicks({at});
    }
    // Whether the thread's red shows on the canvas at a point.
    bool redAt(QPointF at) {
        auto* canvas = w().findChild<TCanvasWidget*>();
        const QImage image = canvas->grab().toImage();
        const QColor c = image.pixelColor(at.toPoint());
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    }
    int steps() { return w().editorCore().history().undoCount(); }
    std::pair<int, int> linksOf(int id) {
        const TVek_Path* s = doc().findPathByID(id);
        return {s->PrevStitchID(), s->NextStitchID()};
    }
};

}  // namespace

TEST_F(StitchOrderWindowTest, SelectNextLinksClickedHolesAndShowsTheirThread) {
    const QPointF a{200, 300}, b{300, 300}, c{400, 300};
    const std::vector<int> id = holesAt({a, b, c});
    const QPointF ab = (a + b) / 2, bc = (b + c) / 2;
    EXPECT_FALSE(redAt(ab)) << "no links, no thread";

    clickAt(a);
    fromContextMenu(a, "actSelectNextStitchingHole");
    EXPECT_TRUE(w().findChild<QCheckBox*>(QStringLiteral("chkShowStitchPattern"))->isChecked());
    EXPECT_TRUE(w().findChild<QAction*>(QStringLiteral("actShowHideStitchingSimulator"))->isChecked());
    const int before = steps();
    clickAt(b);
    clickAt(c);
    EXPECT_EQ(linksOf(id[0]), std::pair(-1, id[1]));
    EXPECT_EQ(linksOf(id[1]), std::pair(id[0], id[2]));
    EXPECT_EQ(linksOf(id[2]), std::pair(id[1], -1));
    EXPECT_EQ(steps(), before + 2);
    EXPECT_TRUE(redAt(ab));
    EXPECT_TRUE(redAt(bc));

    w().findChild<QCheckBox*>(QStringLiteral("chkShowOddStitches"))->click();
    EXPECT_FALSE(redAt(ab)) << "the first line is odd";
    EXPECT_TRUE(redAt(bc));
    w().findChild<QCheckBox*>(QStringLiteral("chkShowOddStitches"))->click();

    press(Qt::Key_Escape);
    EXPECT_FALSE(w().editorCore().stitchOrder().selectNextMode());
    clickAt(a);
    EXPECT_EQ(steps(), before + 2) << "after Esc a click only picks";

    press(Qt::Key_F6);
    EXPECT_FALSE(redAt(ab)) << "F6 switches the thread off";
}

TEST_F(StitchOrderWindowTest, ContextMenuOrdersCutsAndMarksTheHoles) {
    const QPointF a{200, 300}, b{300, 300}, c{400, 300};
    const std::vector<int> id = holesAt({a, b, c});

    // All three holes, ordered from the one under the right click.
    w().findChild<QAction*>(QStringLiteral("actSelectAll"))->trigger();
    const int before = steps();
    fromContextMenu(c, "actFixStitchingOrder");
    EXPECT_EQ(linksOf(id[2]), std::pair(-1, id[1]));
    EXPECT_EQ(linksOf(id[1]), std::pair(id[2], id[0]));
    EXPECT_EQ(linksOf(id[0]), std::pair(id[1], -1));
    EXPECT_EQ(steps(), before + 1);

    // Always-show draws the marked hole's thread with the simulation off.
    fromContextMenu(c, "actToggleAlwaysShowStitchSimulator");
    EXPECT_EQ(doc().NumAlwaysShowStitchSimulator(), 3);
    EXPECT_FALSE(w().editorCore().toolOptions().get<TStitchOptions>().FShowStitchPattern);
    EXPECT_TRUE(redAt((b + c) / 2));

    // Cut after the middle hole.
    clickAt({600, 600});
    clickAt(b);
    fromContextMenu(b, "actEndsStitchHere");
    EXPECT_EQ(linksOf(id[1]), std::pair(id[2], -1));
    EXPECT_EQ(linksOf(id[0]), std::pair(-1, -1));
    EXPECT_FALSE(redAt((a + b) / 2));
    EXPECT_TRUE(redAt((b + c) / 2));
    EXPECT_EQ(steps(), before + 3);
}
