// Invariants under test: the canvas's mouse events drive the editor core's
// dispatcher in the running window: the status line marks a sticky point,
// and the point right under the pointer is the one snapped to; a
// release less than one pixel from its press is a click; the release after a
// double click is swallowed; a second click on the last clicked point does
// not reach a drawing step; the right button pans; a tool switch takes the
// owed wheel snapshot first, drops the clicked points, shows the tool's page
// and records the button the user clicked; a tool step that throws is shown
// and leaves the pointer ready for the next click.
#include "main_window_fixture.h"

#include "core/errors.h"
#include "widgets/canvas_widget.h"
#include "support/two_click_tool.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>

#include <utility>

namespace {

// The tests feed the canvas made-up mouse events and read the results back from the editor core,
// the labels and the recorded clicks. Events are sent, not posted, so a handler has finished by
// the time the next expectation runs.
class PointerDispatchTest : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }
    TCanvasWidget* canvas = nullptr;
    std::vector<TToolClick> clicks;

    void SetUp() override {
        MainWindowTest::SetUp();
        start(quietServices());
        canvas = w().findChild<TCanvasWidget*>();
        ASSERT_NE(canvas, nullptr);
    }
    // The tool's row is given the address of the fixture's vector, so what the tool's step
    // receives can be read in clicks. A click the dispatcher holds back leaves no entry there.
    void useRecordingTool() {
        w().editorCore().tools().add(TwoClickLine::row(&clicks));
        w().editorCore().selectTool(TwoClickLine::kKind);
    }
    // Button is the one that caused the event and buttons are those held after it, as Qt defines
    // them. A press therefore names its button in both, a release only in the first, and a move
    // only in the second.
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    }
    void press(QPointF at, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseButtonPress, at, b, b); }
    void release(QPointF at, Qt::MouseButton b = Qt::LeftButton) {
        send(QEvent::MouseButtonRelease, at, b, Qt::NoButton);
    }
    void move(QPointF at, Qt::MouseButtons held = Qt::NoButton) {
        send(QEvent::MouseMove, at, Qt::NoButton, held);
    }
    void click(QPointF at) {
        press(at);
        release(at);
    }
    // The result holds for the view as it is at the call; a later pan or zoom makes the point
    // stale.
    QPointF screenOf(TPointF model) const {
        const TPointF s = window->canvasController().canvas().view().realToScreen(model);
        return {s.x, s.y};
    }
};

class ThrowingTool : public TTool {
public:
    // The busy cursor is set before the throw, so the step itself has no chance to take it back.
    // That leaves the clean-up to whoever catches the error.
    bool click(TEditorCore& core, const TToolClick&) override {
        core.window().setBusyCursor(true);
        throw UserError(QStringLiteral("The step failed."));
    }
};

}  // namespace

TEST_F(PointerDispatchTest, StatusLineMarksTheStickyPointNearALineEnd) {
    TVek_Path line(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1);
    line.drawLinePath({5, 5}, {10, 5});
    addShape(w(), line);
    auto* status = w().findChild<QLabel*>(QStringLiteral("lblStatus"));
    ASSERT_NE(status, nullptr);
    // The pointer is two pixels right and one below the line's end, so the exact 5.00 mm in the
    // label can come only from the snapped point, not from the pointer.
    move(screenOf({5, 5}) + QPointF(2, 1));
    EXPECT_TRUE(status->text().endsWith(QStringLiteral("<Sticky>"))) << status->text().toStdString();
    EXPECT_TRUE(status->text().contains(QStringLiteral("5.00 mm, 5.00 mm"))) << status->text().toStdString();
    EXPECT_EQ(w().editorCore().pointer().FStickyPoint, TPointF(5, 5));
    move(screenOf({30, 30}));
    EXPECT_FALSE(status->text().contains(QStringLiteral("<Sticky>")));
    EXPECT_FALSE(w().editorCore().pointer().FStickyExists);
}

TEST_F(PointerDispatchTest, TheLineStartsOnTheCornerUnderThePointerNotOnAnEndBesideIt) {
    w().show();
    QCoreApplication::processEvents();
    const QPointF pixel(200, 150);
    // The corner is computed back from the pixel, so the pointer later stands right on it and its
    // distance to the corner is nil but for rounding.
    const TPointF corner = w().canvasController().canvas().view().screenToReal({200, 150});
    const TPointF beside = corner + TPointF(0, -0.4f);
    // Without this the test could pass for the wrong reason: an end 0.4 mm away that lay five or
    // more pixels off would be no rival to the corner.
    ASSERT_LT(0.4f * w().canvasController().canvas().view().FScale.x, 5.0f) << "the end lies within the snap";
    // Two sides share the corner, one by its end and one by its start. The third starts 0.4 mm
    // beside it and is added last, so its end competes for the snap.
    for (auto [a, b] : {std::pair{corner + TPointF(-40, 0), corner}, std::pair{corner, corner + TPointF(0, 30)},
                        std::pair{beside, beside + TPointF(25, 0)}}) {
        TVek_Path side(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1);
        side.drawLinePath(a, b);
        addShape(w(), side);
    }
    choose("sbLine");
    move(pixel);
    EXPECT_EQ(w().editorCore().pointer().FStickyPoint, corner);
    click(pixel);
    move(pixel + QPointF(60, 40));
    click(pixel + QPointF(60, 40));
    const TShapeList& doc = w().editorCore().document();
    ASSERT_EQ(doc.count(), 4);
    // Index 3 is the new line after the three sides. Its start must equal the corner exactly,
    // since a start on the neighbouring end would be 0.4 mm off.
    EXPECT_EQ(doc.at(3).StartPt(), corner);
}

TEST_F(PointerDispatchTest, AReleaseLessThanOnePixelFromItsPressIsAClick) {
    useRecordingTool();
    press({50, 10});
    // The pointer travels 0.99 pixels, just under the limit. The expected point is worked out from
    // 50.99, which shows that the release and not the press gives the click its place.
    release({50.99, 10});
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].point, w().canvasController().canvas().view().screenToReal({50.99f, 10}));
    press({50, 40});
    // From 50 to 51 is exactly one pixel, which is no longer less than one, so the count stays at
    // 1 and the range label reports the movement.
    release({51, 40});
    EXPECT_EQ(clicks.size(), 1u) << "one pixel away is a move";
    EXPECT_TRUE(w().findChild<QLabel*>(QStringLiteral("lblRange"))
                    ->text()
                    .startsWith(QStringLiteral("The pointer moved between press and release: 1")));
}

TEST_F(PointerDispatchTest, TheReleaseAfterADoubleClickIsSwallowed) {
    useRecordingTool();
    press({50, 10});
    release({50, 10});
    // Qt sends the double click in place of the second press, so the order is press, release,
    // double click, release. Only the first release may add a click.
    send(QEvent::MouseButtonDblClick, {50, 10}, Qt::LeftButton, Qt::LeftButton);
    release({50, 10});
    EXPECT_EQ(clicks.size(), 1u);
    click({60, 10});
    EXPECT_EQ(clicks.size(), 2u) << "the next release counts again";
}

TEST_F(PointerDispatchTest, TwoClicksOnOnePointReachTheDrawingStepOnce) {
    useRecordingTool();
    click({50, 10});
    // The point equals the last clicked one, so the click is dropped before the tool's step. Were
    // it let through, the tool would get a line's start and end in one place.
    click({50, 10});
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(w().editorCore().document().count(), 0) << "no zero-length line";
}

TEST_F(PointerDispatchTest, RightDragPansTheView) {
    const TPointF before = w().canvasController().canvas().view().FOffset;
    press({100, 100}, Qt::RightButton);
    move({130, 120}, Qt::RightButton);
    release({130, 120}, Qt::RightButton);
    // The offset is counted in screen pixels: from (100, 100) to (130, 120) adds (30, 20),
    // whatever the scale.
    EXPECT_EQ(w().canvasController().canvas().view().FOffset, before + TPointF(30, 20));
    move({200, 200});
    EXPECT_EQ(w().canvasController().canvas().view().FOffset, before + TPointF(30, 20))
        << "the pan ended with the release";
}

TEST_F(PointerDispatchTest, ToolSwitchTakesTheOwedSnapshotDropsClicksShowsItsPage) {
    useRecordingTool();
    click({50, 10});
    ASSERT_EQ(w().editorCore().pointer().Clicked_Points.size(), 1);
    w().editorCore().change(TChange::Kind::WheelStep).commitOwingSnapshot(3, 0);
    // The count is read after the snapshot has become owed, so the one step more that is expected
    // below comes from the tool switch.
    const int steps = w().editorCore().history().undoCount();

    auto* lineButton = w().findChild<QAbstractButton*>(QStringLiteral("sbLine"));
    // A click on the button emits clicked as well as toggled. The setChecked call further down
    // emits no clicked, which is how a switch by the user's pointer is told from one by keyboard.
    lineButton->click();
    EXPECT_EQ(w().editorCore().history().undoCount(), steps + 1);
    EXPECT_EQ(w().editorCore().history().requireSnapshotRotate(), 0);
    EXPECT_TRUE(w().editorCore().pointer().Clicked_Points.isEmpty());
    EXPECT_EQ(w().findChild<QTabWidget*>(QStringLiteral("tabConTop"))->currentWidget()->objectName(),
              QStringLiteral("tabTop_Line"));
    EXPECT_EQ(w().editorCore().pointer().FLastUsedTool, TToolKind::Line);

    w().findChild<QAbstractButton*>(QStringLiteral("sbSelect"))->click();
    EXPECT_EQ(w().editorCore().pointer().FLastUsedTool, TToolKind::Line) << "the select button keeps the record";
    // A keyboard switch presses the button without a click.
    w().findChild<QAbstractButton*>(QStringLiteral("sbArc"))->setChecked(true);
    EXPECT_EQ(w().editorCore().currentTool(), TToolKind::Arc);
    // The tool did change to the arc, yet the record is emptied rather than left at the line, so
    // it does not name a button that was not clicked.
    EXPECT_FALSE(w().editorCore().pointer().FLastUsedTool.has_value());
}

TEST_F(PointerDispatchTest, AToolStepThatThrowsIsShownAndThePointerRecovers) {
    w().editorCore().tools().add({TToolKind(101), "Throws", [] { return std::make_unique<ThrowingTool>(); }});
    w().editorCore().selectTool(TToolKind(101));
    click({50, 10});
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("The step failed.")});
    // No override cursor may be left, although the tool set the busy one and threw before it could
    // restore it.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w().editorCore().pointer().FIsMouseDown);
    useRecordingTool();
    // A press state left over from the failed step would spoil this click, so its arrival at
    // another tool shows that the pointer has recovered.
    click({60, 10});
    EXPECT_EQ(clicks.size(), 1u);
}
