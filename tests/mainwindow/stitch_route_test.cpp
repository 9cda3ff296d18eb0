// Invariants under test: with the stitch tool chosen by its button, a click
// on a line's end and then on its other end pricks holes along the line as
// one history step, with the search the options file sets and the labels
// telling count and pitch; a first click on a circle rings it and hands
// over to the select tool.
#include "main_window_fixture.h"

#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "tools/stitch_options.h"
#include "widgets/canvas_widget.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <cmath>
#include <numbers>
#include <vector>

TEST_F(MainWindowTest, StitchToolPricksARouteAndRingsALoop) {
    // No search rounds: the route keeps its first trial at the typed pitch,
    // and its last hole, 1 mm short of the end, is moved onto it.
    writeOptionsText(QStringLiteral("[AutoPitch]\nAutoPitchSteps2=0\nForceFitLastPrick=1\n"));
    TfrmTesvano& w = start(quietServices());
    w.show();
    QApplication::processEvents();
    TEditorCore& core = w.editorCore();
    const TShapeList& doc = core.document();
    const auto screenOf = [&](TPointF model) {
        const TPointF s = core.view().realToScreen(model);
        return QPointF(s.x, s.y);
    };
    const auto clickAt = [&](TPointF model) {
        sendToCanvas(QEvent::MouseMove, screenOf(model), Qt::NoButton, Qt::NoButton);
        clicks({screenOf(model)});
    };
    const auto holes = [&] {
        std::vector<const TVek_Path*> out;
        for (const TVek_Path& s : doc)
            if (s.ShapeType() == shape_kind::Hole)
                out.push_back(&s);
        return out;
    };
    const auto label = [&](const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name))->text(); };

    TVek_Path seam(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
    seam.drawLinePath({5, 5}, {46, 5});
    addShape(w, seam);
    TVek_Path ring(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
    ring.drawEllipsePath({35, 30}, 30, 30);
    addShape(w, ring);

    choose("sbStitch");
    TStitchOptions& options = core.toolOptions().get<TStitchOptions>();
    options.pitchMode = TPitchMode::Auto;
    options.fixedPitch = 4.0f;
    const int steps = core.history().undoCount();

    clickAt({5, 5});
    clickAt({46, 5});
    std::vector<const TVek_Path*> pricked = holes();
    ASSERT_EQ(pricked.size(), 11u);
    for (std::size_t i = 0; i + 1 < pricked.size(); ++i) {
        EXPECT_NEAR(pricked[i]->Center().x, 5.0f + 4.0f * float(i), 0.01) << "hole " << i;
        EXPECT_EQ(pricked[i]->NextStitchID(), pricked[i + 1]->ID()) << "hole " << i;
    }
    EXPECT_NEAR(pricked.back()->Center().x, 46.0f, 0.01);
    EXPECT_EQ(core.history().undoCount(), steps + 1);
    EXPECT_EQ(label("lblNumOfStitches"), QStringLiteral("# of Pricked Holes:11  "));
    EXPECT_TRUE(label("lblLength").startsWith(QStringLiteral("Auto pitch: 4.10"))) << label("lblLength").toStdString();

    // The seam ended: a click on the circle, away from its key points, rings it.
    const double a = std::numbers::pi / 6;
    clickAt({float(35 + 15 * std::cos(a)), float(30 + 15 * std::sin(a))});
    const std::vector<const TVek_Path*> all = holes();
    ASSERT_EQ(all.size(), 11u + 24u);
    const double chord = 30.0 * std::sin(std::numbers::pi / 24);
    for (std::size_t i = 11; i < all.size(); ++i) {
        const TVek_Path* next = i + 1 < all.size() ? all[i + 1] : all[11];
        EXPECT_NEAR(distanceBetween(all[i]->Center(), next->Center()), chord, 0.01) << "ring hole " << i;
        EXPECT_EQ(all[i]->NextStitchID(), next->ID()) << "ring hole " << i;
    }
    EXPECT_EQ(core.history().undoCount(), steps + 2);
    EXPECT_EQ(core.currentTool(), TToolKind::Select);
    EXPECT_TRUE(w.findChild<QToolButton*>(QStringLiteral("sbSelect"))->isChecked());
    EXPECT_EQ(label("lblNumOfStitches"), QStringLiteral("# of Pricked Holes:24  "));
    EXPECT_TRUE(label("lblLength").startsWith(QStringLiteral("Auto pitch: 3.92"))) << label("lblLength").toStdString();
}
