// Invariants under test: pressing the mandala tool turns the mode on, shows
// its side page and looks at the centre; a line and a circle drawn by canvas
// clicks in the mode become sets of one shape per section (the circle on the
// centre one arc per section); Ctrl+Y mirrors the selected set; the mode
// switched off leaves the select tool pressed and the other tools usable;
// the canvas paints the guides.
#include "main_window_fixture.h"
#include "support/editor_shapes.h"

#include "widgets/canvas_widget.h"
#include "model/vek_path.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

class MandalaModeWindow : public MainWindowTest {
protected:
    QPointF screen(TPointF model) const {
        const TPointF s = window->canvasController().canvas().view().realToScreen(model);
        return {s.x, s.y};
    }
    // Section -> shape kind of each set, by set.
    std::map<int, std::map<int, QString>> sets() const {
        std::map<int, std::map<int, QString>> found;
        for (const TVek_Path& s : window->editorCore().document())
            found[s.MandalaID()][s.MandalaSectionID()] = s.ShapeType();
        return found;
    }
};

}  // namespace

TEST_F(MandalaModeWindow, ClicksInTheModeMakeSetsOfOneShapePerSection) {
    TfrmTesvano& w = start(quietServices());
    w.show();
    QApplication::processEvents();
    choose("sbMandala");
    auto* sw = w.findChild<QCheckBox*>(QStringLiteral("swMandalaMode"));
    ASSERT_NE(sw, nullptr);
    EXPECT_TRUE(sw->isChecked());
    EXPECT_TRUE(w.editorCore().mandala().FIsMandalaMode);
    EXPECT_EQ(w.canvasController().canvas().view().FScale, TPointF(3, 3));
    auto* side = w.findChild<QTabWidget*>(QStringLiteral("tabRight"));
    EXPECT_TRUE(side->isVisible());
    EXPECT_EQ(side->currentWidget()->objectName(), QStringLiteral("tabTop_Mandara"));
    EXPECT_FALSE(side->tabBar()->isVisible());
    EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("sbText"))->isEnabled());

    const int steps = w.editorCore().history().undoCount();
    choose("sbLine");
    EXPECT_TRUE(w.editorCore().mandala().FIsMandalaMode);
    clicks({screen({-10, 12}), screen({-15, 25})});  // section 2 of 6 about (0, 0)
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 1);
    ASSERT_EQ(w.editorCore().document().count(), 6);
    for (int i = 0; i < w.editorCore().document().count(); ++i)
        EXPECT_EQ(isSelectedAt(w.editorCore(), i), w.editorCore().document().at(i).MandalaSectionID() == 2);
    choose("sbCircle");
    clicks({screen({0, 0}), screen({10, 10})});
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 2);

    const auto found = sets();
    ASSERT_EQ(found.size(), 2u);
    std::set<QString> kinds;
    for (const auto& [set, sections] : found) {
        EXPECT_GE(set, 1);
        ASSERT_EQ(sections.size(), 6u);
        EXPECT_EQ(sections.begin()->first, 0);
        EXPECT_EQ(sections.rbegin()->first, 5);
        for (const auto& [k, kind] : sections)
            kinds.insert(kind);
    }
    EXPECT_EQ(kinds, (std::set<QString>{shape_kind::Line, shape_kind::Arc}));

    // Ctrl+Y: the selected set (the arcs now) mirrored across its section's bisector.
    QAction* mirror = nullptr;
    for (QAction* a : w.findChildren<QAction*>())
        if (a->objectName() == QStringLiteral("actMirrorMandalaItem"))
            mirror = a;
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    mirror->trigger();
    EXPECT_EQ(sets().size(), 3u);
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 3);

    // The guides are painted: the section border at 60 degrees is lit along
    // its length, the direction of 45 degrees (no guide) is not.
    const QImage image = w.canvasController().renderCanvas(w.findChild<TCanvasWidget*>()->size());
    auto litAlong = [&](double degrees, int threshold) {
        const double a = degrees * 3.14159265358979 / 180.0;
        int lit = 0;
        for (int d = 40; d < 100; ++d) {
            const QPoint p = (screen({0, 0}) + QPointF(d * std::cos(a), d * std::sin(a))).toPoint();
            int brightest = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    brightest = std::max(brightest, qGray(image.pixel(p + QPoint(dx, dy))));
            lit += brightest > threshold ? 1 : 0;
        }
        return lit;
    };
    EXPECT_GT(litAlong(60, 80), 50);
    EXPECT_LT(litAlong(45, 80), 15);

    sw->setChecked(false);
    EXPECT_FALSE(w.editorCore().mandala().FIsMandalaMode);
    EXPECT_TRUE(w.findChild<QToolButton*>(QStringLiteral("sbSelect"))->isChecked());
    EXPECT_TRUE(w.findChild<QToolButton*>(QStringLiteral("sbText"))->isEnabled());
    // The side pages follow the tool: the irons for the stitching tool.
    choose("sbStitch");
    EXPECT_TRUE(side->isVisible());
    EXPECT_EQ(side->currentWidget(), w.findChild<QWidget*>(QStringLiteral("tvPrickingIrons")));
}
