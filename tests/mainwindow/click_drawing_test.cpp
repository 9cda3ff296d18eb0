// Invariants under test: with each drawing tool chosen by its button,
// simulated clicks on the canvas make the shape the tool stands for, at the
// model points under the clicks, one history step each; the text tool's
// click on an empty spot starts a text that the text box fills.
#include "main_window_fixture.h"

#include "widgets/canvas_widget.h"
#include "model/vek_path.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include <vector>

namespace {

class ClickDrawing : public MainWindowTest {
protected:
    TPointF model(QPointF screen) const {
        return window->canvasController().canvas().view().screenToReal({float(screen.x()), float(screen.y())});
    }
    // The kinds of the shapes made since `from`.
    QStringList kindsFrom(int from) const {
        QStringList kinds;
        for (int i = from; i < window->editorCore().document().count(); ++i)
            kinds << window->editorCore().document().at(i).ShapeType();
        return kinds;
    }
};

}  // namespace

TEST_F(ClickDrawing, EachToolMakesItsShapeFromCanvasClicks) {
    TfrmTesvano& w = start(quietServices());
    w.show();
    QApplication::processEvents();
    const auto& doc = w.editorCore().document();
    int steps = w.editorCore().history().undoCount();
    auto made = [&](const char* what, QStringList kinds) {
        const int from = doc.count() - int(kinds.size());
        EXPECT_EQ(kindsFrom(std::max(from, 0)), kinds) << what;
        EXPECT_EQ(w.editorCore().history().undoCount(), ++steps) << what;
        EXPECT_TRUE(w.editorCore().pointer().Clicked_Points.isEmpty()) << what;
    };

    choose("sbLine");
    clicks({{20, 20}, {120, 20}});
    made("line", {shape_kind::Line});
    EXPECT_EQ(doc.at(0).StartPt(), model({20, 20}));
    EXPECT_EQ(doc.at(0).EndPt(), model({120, 20}));

    choose("sbRect");
    clicks({{20, 60}, {120, 110}});
    made("rectangle", {shape_kind::Line, shape_kind::Line, shape_kind::Line, shape_kind::Line});
    EXPECT_EQ(doc.at(2).EndPt(), model({120, 110}));

    choose("sbCircle");
    clicks({{200, 60}, {240, 100}});
    made("circle", {shape_kind::Ellipse});

    choose("sbArc");
    clicks({{20, 150}, {120, 150}, {70, 190}});
    made("arc", {shape_kind::Arc});

    choose("sbBezier");
    clicks({{150, 150}, {170, 130}, {190, 170}, {210, 150}});
    made("Bezier", {shape_kind::Bezier});
    EXPECT_EQ(doc.at(doc.count() - 1).BezierCp2(), model({190, 170}));

    choose("sbDot");
    clicks({{300, 60}});
    made("dot", {shape_kind::Dot});

    choose("sbText");
    clicks({{300, 250}});
    auto* edText = w.findChild<QLineEdit*>(QStringLiteral("edText"));
    ASSERT_TRUE(edText->isEnabled());
    edText->setText(QStringLiteral("Hi"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edText, &enter);
    made("text", {shape_kind::Text});
    EXPECT_EQ(doc.at(doc.count() - 1).Text(), QStringLiteral("Hi"));
    EXPECT_EQ(doc.at(doc.count() - 1).StartPt(), model({300, 250}));
}
