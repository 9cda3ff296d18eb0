// Invariants under test: the trimming, bevel and offset tools chosen by
// their buttons act on canvas clicks as a user makes them, one history step
// per change; the offset preview follows the pointer without touching the
// document; Z meets the two selected lines; the bevel radius box is the
// radius the tool uses.
#include "main_window_fixture.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"

#include "model/vek_path.h"
#include "tools/corner_tool.h"
#include "tools/offset_tool.h"
#include "widgets/canvas_widget.h"
#include "widgets/number_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

using doc_shapes::line;

// Drives the tools of a shown window with mouse and key events sent to its canvas, then reads the
// document and the history. Tests give points in model millimetres, which are turned into canvas
// positions at the moment of sending, so they follow the current view. The window exists only once
// SetUp has started it, and a test body does not run if SetUp finds no canvas.
class TrimOffsetTools : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }
    TEditorCore& core() { return window->editorCore(); }
    void SetUp() override {
        MainWindowTest::SetUp();
        start(quietServices());
        w().resize(1280, 800);  // room for the canvas beside the side bar's two columns
        w().show();
        QApplication::processEvents();
        canvas = w().findChild<TCanvasWidget*>();
        ASSERT_NE(canvas, nullptr);
    }
    QPointF at(TPointF model) const {
        const TPointF s = window->canvasController().canvas().view().realToScreen(model);
        return {s.x, s.y};
    }
    void click(TPointF model, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The buttons argument is the state after the event, as Qt reports it: the left button is
        // held at the press and no longer at the release.
        sendToCanvas(QEvent::MouseButtonPress, at(model), Qt::LeftButton, Qt::LeftButton, modifiers);
        sendToCanvas(QEvent::MouseButtonRelease, at(model), Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void moveTo(TPointF model) { sendToCanvas(QEvent::MouseMove, at(model), Qt::NoButton, Qt::NoButton); }
    void doubleClick(TPointF model) {
        // Qt delivers a double click as press, release, double-click, release, so the tool handles
        // a plain click first, just as it does for a user.
        click(model);
        sendToCanvas(QEvent::MouseButtonDblClick, at(model), Qt::LeftButton, Qt::LeftButton);
        sendToCanvas(QEvent::MouseButtonRelease, at(model), Qt::LeftButton, Qt::NoButton);
    }
    int steps() { return core().history().undoCount(); }
    int countOf(const QString& kind) {
        const TShapeList& doc = core().document();
        return int(std::count_if(doc.begin(), doc.end(), [&](const TVek_Path& s) { return s.ShapeType() == kind; }));
    }

    TCanvasWidget* canvas = nullptr;
};

}  // namespace

TEST_F(TrimOffsetTools, TheTrimmingToolCutsTheClickedPieceAway) {
    // The horizontal line is crossed at x = 20 and x = 40, so the click at x = 30 falls on its
    // middle piece.
    seedShapes(core(), {line({0, 0}, {60, 0}, -1), line({20, -20}, {20, 20}, -1), line({40, -20}, {40, 20}, -1)});
    choose("sbTrimming");
    const int before = steps();
    click({30, 0});
    EXPECT_EQ(steps(), before + 1);
    // Gathers what is left of the horizontal line. The two crossing lines start at y = -20 and are
    // passed over.
    std::vector<std::pair<TPointF, TPointF>> horizontal;
    for (const TVek_Path& s : core().document())
        if (s.StartPt().y == 0 && s.EndPt().y == 0)
            horizontal.emplace_back(s.StartPt(), s.EndPt());
    ASSERT_EQ(horizontal.size(), 2u);
    EXPECT_EQ(horizontal[0], std::pair(TPointF(0, 0), TPointF(20, 0)));
    // The far piece runs from the old end back to the cut, from 60 to 40, so its direction is
    // opposite to the original line's.
    EXPECT_EQ(horizontal[1], std::pair(TPointF(60, 0), TPointF(40, 0)));
    // A click on nothing trims nothing.
    click({30, 30});
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(TrimOffsetTools, TheBevelToolRoundsTheClickedCornerAndADoubleClickedSquare) {
    auto* radius = w().findChild<TNumberBox*>(QStringLiteral("nbR"));
    ASSERT_NE(radius, nullptr);
    EXPECT_DOUBLE_EQ(radius->value(), 5.0);
    EXPECT_DOUBLE_EQ(radius->step(), 0.5);
    EXPECT_DOUBLE_EQ(radius->maximum(), 1000.0);
    radius->setValue(8);
    EXPECT_FLOAT_EQ(core().toolOptions().get<TCornerOptions>().radiusMm, 8.0f);

    seedShapes(core(), {line({0, 0}, {40, 0}, -1), line({0, 0}, {0, 40}, -1)});
    choose("sbMentori");
    const int before = steps();
    click({20, 0});
    // Shift adds the second line to the first, and the corner is rounded at this click. Shortening
    // both lines and adding the arc make one step together.
    click({0, 20}, Qt::ShiftModifier);
    EXPECT_EQ(steps(), before + 1);
    ASSERT_EQ(countOf(shape_kind::Arc), 1);
    const TShapeList& doc = core().document();
    // At a right angle the arc touches each line one radius away from the corner, so with radius 8
    // the starts move from (0, 0) to (8, 0) and (0, 8).
    EXPECT_EQ(doc.at(0).StartPt(), TPointF(8, 0));
    EXPECT_EQ(doc.at(1).StartPt(), TPointF(0, 8));

    clearDrawing(core());
    seedShapes(core(), {line({0, 0}, {40, 0}, -1), line({40, 0}, {40, 40}, -1), line({40, 40}, {0, 40}, -1),
                        line({0, 40}, {0, 0}, -1)});
    doubleClick({20, 0});
    EXPECT_EQ(countOf(shape_kind::Arc), 4);
    // Counts from the start of the test: seeding, the single corner, clearing, seeding the square,
    // and its four corners as one step.
    EXPECT_EQ(steps(), 5);
}

TEST_F(TrimOffsetTools, TheOffsetPreviewFollowsThePointerAndAClickMakesTheCopy) {
    // An arc whose end lies 0.05 from the line's end: only a made copy snaps it.
    seedShapes(core(), {line({0, 0}, {60, 0}, -1), doc_shapes::arc({60.05f, -10}, 10, 90, -90, -1)});
    // The arc starts 10 above its centre at y = -10, so on the line's level but 0.05 to the right
    // of its end.
    ASSERT_EQ(core().document().at(1).StartPt(), TPointF(60.05f, 0));
    choose("sbOffset");
    click({30, 0});
    ASSERT_TRUE(isSelectedAt(core(), 0));
    moveTo({30, 20});
    const std::uint64_t revision = core().document().revision();
    const int before = steps();
    // The preview is painted where the copy will go: 3 mm on the pointer's side.
    const QImage shown = canvas->grab().toImage();
    // The grabbed image is in device pixels while the canvas position is in logical ones, so on a
    // scaled screen the point would miss the preview without this factor.
    const QPointF copyAt = at({30, 3}) * canvas->devicePixelRatioF();
    const QRgb pixel = shown.pixel(copyAt.toPoint());
    // Strong red and blue with little green. The limits are loose so that a blended edge pixel
    // still passes.
    EXPECT_EQ(qRed(pixel) > 150 && qBlue(pixel) > 150 && qGreen(pixel) < 100, true) << std::hex << pixel;
    EXPECT_EQ(core().document().revision(), revision);
    EXPECT_EQ(steps(), before);

    // The gap of 0.05 is still open while the preview is showing.
    EXPECT_EQ(core().document().at(1).StartPt(), TPointF(60.05f, 0));

    click({30, 20});
    EXPECT_EQ(steps(), before + 1);
    ASSERT_EQ(core().document().count(), 3);
    // The pointer at y = 20 chooses the side; the distance stays 3.
    EXPECT_EQ(core().document().at(2).StartPt(), TPointF(0, 3));
    EXPECT_EQ(core().document().at(2).EndPt(), TPointF(60, 3));
    // Making the copy closed the gap: the arc's start went from 60.05 to 60, within the same step.
    EXPECT_EQ(core().document().at(1).StartPt(), TPointF(60, 0));
    EXPECT_TRUE(core().selection().isEmpty());
}

TEST_F(TrimOffsetTools, ZMeetsTheTwoSelectedLines) {
    seedShapes(core(), {line({0, 0}, {40, 0}, -1), line({50, 10}, {50, 40}, -1)}, true);
    // sendEvent delivers at once and does not take ownership, so events on the stack are fine
    // here.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    QCoreApplication::sendEvent(canvas, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    QCoreApplication::sendEvent(canvas, &up);
    // One step for seeding and one for the key. The lines would cross at (50, 0), so the first
    // grows from x = 40 to 50 and the second from y = 10 down to 0.
    EXPECT_EQ(steps(), 2);
    EXPECT_EQ(core().document().at(0).EndPt(), TPointF(50, 0));
    EXPECT_EQ(core().document().at(1).StartPt(), TPointF(50, 0));
}
