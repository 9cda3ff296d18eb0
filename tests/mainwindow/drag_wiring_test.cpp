// Invariants under test: in the running window, dragging with the mouse on
// the canvas moves a selected line until its end meets another line's end
// (intersections rebuilt, one history step), moves a line's end, turns an
// ellipse into a circle by its corner with Shift, and mirrors the joined
// curve's handle when a Bézier handle is released with Shift; undo returns
// each drag to its start. The handle menu holds its three commands.
#include "main_window_fixture.h"
#include "support/editor_shapes.h"

#include "widgets/canvas_widget.h"
#include "model/vek_path.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {

class DragWiring : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }
    TCanvasWidget* canvas = nullptr;

    void SetUp() override {
        MainWindowTest::SetUp();
        start(quietServices());
        canvas = w().findChild<TCanvasWidget*>();
        ASSERT_NE(canvas, nullptr);
        canvas->resize(800, 600);
        TViewTransform view;
        view.FScale = {2, 2};
        view.FOffset = {0, 0};
        w().canvasController().canvas().setView(view);
    }
    int add(TVek_Path shape, bool selected) {
        return addCommittedShape(w().editorCore(), std::move(shape), selected);
    }
    static TVek_Path blank() { return TVek_Path(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1); }
    int line(TPointF a, TPointF b, bool selected) {
        TVek_Path s = blank();
        s.drawLinePath(a, b);
        return add(std::move(s), selected);
    }
    const TVek_Path& shape(int i) { return w().editorCore().document().at(i); }

    void send(QEvent::Type type, TPointF model, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers) {
        const TPointF s = w().canvasController().canvas().view().realToScreen(model);
        sendToCanvas(type, QPointF(s.x, s.y), button, buttons, modifiers);
    }
    // Hover, press, a small move that starts the drag, five moves on,
    // release, all at model points.
    void drag(TPointF from, TPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, modifiers);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        send(QEvent::MouseMove, from + (to - from) * 0.02f, Qt::NoButton, Qt::LeftButton, modifiers);
        for (int k = 1; k <= 5; ++k)
            send(QEvent::MouseMove, from + (to - from) * (float(k) / 5.0f), Qt::NoButton, Qt::LeftButton,
                 modifiers);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    int steps() { return w().editorCore().history().undoCount(); }
    void undo() { w().findChild<QAction*>(QStringLiteral("actUndo"))->trigger(); }
};

}  // namespace

TEST_F(DragWiring, SelectedLineDraggedOntoAnotherLinesEndMeetsItInOneStep) {
    const int dragged = line({20, 20}, {60, 20}, true);
    line({80, 26}, {120, 60}, false);
    ASSERT_EQ(w().editorCore().intersections().intersections().count(), 0);
    const int before = steps();
    // Grabbed beside its end, beyond the end's own grab handle (which would
    // drag the end alone); the end is dropped 0.7 mm from the other's start.
    drag({52, 20}, {72.5f, 26.5f});
    EXPECT_EQ(shape(dragged).EndPt(), TPointF(80, 26));
    EXPECT_EQ(shape(dragged).StartPt(), TPointF(40, 26));
    EXPECT_EQ(w().editorCore().intersections().intersections().count(), 1) << "the ends meet";
    EXPECT_EQ(steps(), before + 1);
    undo();
    EXPECT_EQ(shape(dragged).StartPt(), TPointF(20, 20));
    EXPECT_EQ(shape(dragged).EndPt(), TPointF(60, 20));
}

TEST_F(DragWiring, LineEndFollowsThePointerAndUndoReturnsIt) {
    const int dragged = line({20, 60}, {60, 60}, true);
    const int before = steps();
    drag({60.5f, 60.5f}, {70, 80});
    EXPECT_EQ(shape(dragged).EndPt(), TPointF(70, 80));
    EXPECT_EQ(shape(dragged).StartPt(), TPointF(20, 60));
    EXPECT_EQ(steps(), before + 1);
    undo();
    EXPECT_EQ(shape(dragged).EndPt(), TPointF(60, 60));
}

TEST_F(DragWiring, EllipseCornerDraggedWithShiftMakesACircle) {
    TVek_Path e = blank();
    e.drawEllipsePath({100, 100}, 40, 20);
    const int ellipse = add(std::move(e), true);
    drag({120, 110}, {130, 104}, Qt::ShiftModifier);
    EXPECT_EQ(shape(ellipse).Center(), TPointF(100, 100));
    EXPECT_NEAR(shape(ellipse).Width(), shape(ellipse).Height(), 1e-3f);
    EXPECT_NEAR(shape(ellipse).Width(), 2.0f * std::sqrt(30.0f * 30.0f + 4.0f * 4.0f) / std::sqrt(2.0f), 1e-2f);
    undo();
    EXPECT_FLOAT_EQ(shape(ellipse).Width(), 40.0f);
    EXPECT_FLOAT_EQ(shape(ellipse).Height(), 20.0f);
}

TEST_F(DragWiring, BezierHandleReleasedWithShiftAtAJointMirrorsTheOtherCurvesHandle) {
    TVek_Path a = blank();
    a.drawBezierPath({20, 100}, {40, 130}, {100, 130}, {120, 100});
    const int edited = add(std::move(a), true);
    TVek_Path b = blank();
    b.drawBezierPath({120, 100}, {140, 70}, {200, 70}, {220, 100});
    const int next = add(std::move(b), false);
    drag({100, 130}, {80, 170}, Qt::ShiftModifier);
    EXPECT_EQ(shape(edited).BezierCp2(), TPointF(80, 170));
    EXPECT_EQ(shape(next).BezierCp1(), TPointF(160, 30));
    undo();
    EXPECT_EQ(shape(edited).BezierCp2(), TPointF(100, 130));
    EXPECT_EQ(shape(next).BezierCp1(), TPointF(140, 70));
}

TEST_F(DragWiring, HandleMenuHoldsTheJointCommands) {
    auto* menu = w().findChild<QMenu*>(QStringLiteral("pmForBezierControlPoints"));
    ASSERT_NE(menu, nullptr);
    QStringList names;
    for (QAction* a : menu->actions())
        if (a->menu())
            for (QAction* b : a->menu()->actions())
                names << b->objectName();
    EXPECT_EQ(names, (QStringList{"actBezierCp_makeOpponentFlat", "actBezierCp_makeOpponentSameLength",
                                  "actBezierCp_makeOpponentSymmetric"}));
}
