// Invariants under test: a user action repaints the canvas once, however many
// parts of it ask for a repaint on the way (the tool, the change's commit,
// the selection, the window's answers): a line tool's click, a stitch press,
// a tangent circle's commit, an undo from the Edit menu.
#include "shown_window.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"

#include "model/vek_path.h"
#include "tools/stitch_options.h"
#include "widgets/canvas_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>

#include <cmath>

namespace {

class RepaintCount : public ShownWindowTest {
protected:
    TCanvasWidget& canvas() { return *w().findChild<TCanvasWidget*>(); }
    QPointF screen(TPointF model) {
        const TPointF s = canvas().view().realToScreen(model);
        return {s.x, s.y};
    }
    void moveTo(QPointF at) { sendToCanvas(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    // The repaints the canvas was asked for by one action.
    template <class Action>
    long long repaintsOf(Action action) {
        const long long before = canvas().refreshCount();
        action();
        return canvas().refreshCount() - before;
    }
};

}  // namespace

TEST_F(RepaintCount, OneRepaintPerClickPressCommitAndUndo) {
    const TShapeList& doc = w().editorCore().document();

    // A line: its first click and its second, which adds it.
    choose("sbLine");
    moveTo({40, 200});
    EXPECT_EQ(repaintsOf([&] { clicks({{40, 200}}); }), 1) << "the line's first click";
    moveTo({540, 200});
    EXPECT_EQ(repaintsOf([&] { clicks({{540, 200}}); }), 1) << "the click that adds the line";
    ASSERT_EQ(doc.count(), 1);

    // A stitch press along it.
    const TPointF start = doc.at(0).StartPt(), end = doc.at(0).EndPt();
    const TPointF along = (end - start) / std::hypot(end.x - start.x, end.y - start.y);
    w().editorCore().toolOptions().get<TStitchOptions>().FSelectedNumOfBlades = 4;
    choose("sbStitch");
    moveTo(screen(start));
    clicks({screen(start)});
    const QPointF press = screen(start + along * 12.0f);
    moveTo(press);
    const int shapes = doc.count();
    EXPECT_EQ(repaintsOf([&] { clicks({press}); }), 1) << "the stitch press";
    ASSERT_GT(doc.count(), shapes);

    // A tangent circle of two circles, committed by a click.
    addShape(w(), doc_shapes::circle({0, 60}, 5, -1));
    addShape(w(), doc_shapes::circle({20, 60}, 5, -1));
    choose("sbCircle");
    auto* mode = w().findChild<QCheckBox*>(QStringLiteral("chkTangentCircleMode"));
    ASSERT_NE(mode, nullptr);
    mode->click();
    for (TPointF at : {TPointF(0, 65), TPointF(20, 65)}) {
        sendToCanvas(QEvent::MouseButtonPress, screen(at), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        sendToCanvas(QEvent::MouseButtonRelease, screen(at), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    }
    for (int i = 0; i < 20; ++i)
        moveTo(screen({10, 48}));
    const int beforeTangent = doc.count();
    EXPECT_EQ(repaintsOf([&] { clicks({screen({10, 48})}); }), 1) << "the tangent commit";
    ASSERT_EQ(doc.count(), beforeTangent + 1);
    EXPECT_FALSE(mode->isChecked()) << "the tool closed after its commit";

    // An undo from the Edit menu.
    QAction* undo = editMenuEntry(QStringLiteral("Undo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(repaintsOf([&] { undo->trigger(); }), 1) << "the undo";
    EXPECT_EQ(doc.count(), beforeTangent);
}
