// Invariants under test: with the stitch tool chosen by its button, a click on
// a line's end starts a seam and clicks on the offered points press the
// start-up iron along the line, each press one history step, the holes linked
// in order; a click elsewhere then changes nothing.
#include "main_window_fixture.h"

#include "model/vek_path.h"
#include "tools/stitch_options.h"
#include "widgets/canvas_widget.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <vector>

TEST_F(MainWindowTest, StitchToolPressesTheIronAlongALine) {
    TfrmTesvano& w = start(quietServices());
    w.show();
    QApplication::processEvents();
    const TShapeList& doc = w.editorCore().document();
    const TPointerView view = w.editorCore().view();
    const auto screenOf = [&](TPointF model) {
        const TPointF s = view.realToScreen(model);
        return QPointF(s.x, s.y);
    };
    const auto clickAt = [&](QPointF at) {
        sendToCanvas(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        clicks({at});
    };

    choose("sbLine");
    clicks({{40, 200}, {540, 200}});
    ASSERT_EQ(doc.count(), 1);
    const TPointF start = doc.at(0).StartPt(), end = doc.at(0).EndPt();
    const TPointF along = (end - start) / std::hypot(end.x - start.x, end.y - start.y);

    // The start-up iron is "D" at pitch 4; four blades, as the iron tree offers.
    w.editorCore().toolOptions().get<TStitchOptions>().FSelectedNumOfBlades = 4;
    choose("sbStitch");
    const int steps = w.editorCore().history().undoCount();
    clickAt(screenOf(start));
    clickAt(screenOf(start + along * 12.0f));
    clickAt(screenOf(start + along * 24.0f));

    std::vector<const TVek_Path*> holes;
    for (const TVek_Path& s : doc)
        if (s.ShapeType() == shape_kind::Hole)
            holes.push_back(&s);
    ASSERT_EQ(holes.size(), 7u);
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const TPointF c = holes[i]->Center() - (start + along * (4.0f * float(i)));
        EXPECT_LT(std::hypot(c.x, c.y), 0.01f) << "hole " << i;
        if (i > 0) {
            EXPECT_EQ(holes[i]->PrevStitchID(), holes[i - 1]->ID()) << "hole " << i;
            EXPECT_EQ(holes[i - 1]->NextStitchID(), holes[i]->ID()) << "hole " << i;
        }
    }
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 2);

    clickAt(screenOf(start + TPointF(30, 30)));
    EXPECT_EQ(doc.count(), 8);
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 2);
}
