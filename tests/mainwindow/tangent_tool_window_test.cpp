// Invariants under test: the ellipse tab's "Tangent Circle Mode" box shows
// the tangent panel; Ctrl+clicks on the canvas gather circles (an ellipse
// that is no circle drops out), the panel names what is missing or too
// much and offers arc and symmetry only for two circles; a click after
// moving adds the highlighted circle as one undo step and closes the tool;
// in inches the fixed diameter is converted before halving; the panel is
// dragged by its title; the box switches between the ellipse and the
// tangent tool, and a commit repaints the canvas once.
#include "shown_window.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"

#include "model/vek_path.h"
#include "tools/tangent_tool.h"
#include "widgets/canvas_widget.h"
#include "widgets/number_box.h"
#include "widgets/options_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>

namespace {

// Drives the real window by synthetic pointer and key events and then reads the outcome back from
// the widgets, the document and the undo history. Tests give positions in model coordinates, which
// the fixture turns into canvas pixels through the current view. Each test follows the same order:
// add shapes, choose the circle button, tick the mode box, gather shapes by Ctrl+click, and only
// then hover, click or set options. Shapes are addressed by index in the order they were added.
class TangentToolWindow : public ShownWindowTest {
protected:
    // The lookup goes by object name and type. A miss is recorded as a failure naming the widget,
    // but the test runs on and the caller gets null.
    template <typename T>
    T* child(const char* name) {
        T* c = w().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QPointF screen(TPointF model) {
        const TPointF s = w().canvasController().canvas().view().realToScreen(model);
        return {s.x, s.y};
    }
    // Ctrl is held on both press and release. The release passes no pressed buttons because Qt
    // reports the state after the event.
    void ctrlClick(TPointF model) {
        const QPointF at = screen(model);
        sendToCanvas(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        sendToCanvas(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    }
    // The moves carry no button, so they count as hovering and not as a drag.
    void hover(TPointF model) {
        for (int i = 0; i < 40; ++i)
            sendToCanvas(QEvent::MouseMove, screen(model), Qt::NoButton, Qt::NoButton);
    }
    QString message() { return child<QLabel>("lblTG_Message")->text(); }
    // The tangent tool's scene of two shapes now; null without one.
    const tangent::TGeomTangentScene* scene() {
        const auto held = tangentConstruction(w().editorCore());
        return held ? held->scene() : nullptr;
    }
    // sendEvent delivers the Return key synchronously, so the box has handled it before the next
    // line of the test runs.
    void typeInto(const char* boxName, const QString& text) {
        auto* box = child<TNumberBox>(boxName);
        box->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &press);
    }
};

}  // namespace

// Walks the gathering from one shape to four and back to two, then commits. The shapes take
// indexes 0 to 4: two circles, the ellipse and two lines.
TEST_F(TangentToolWindow, CtrlClicksAndAClickMakeOneTangentCircle) {
    const auto& doc = w().editorCore().document();
    addShape(w(), doc_shapes::circle({0, 0}, 5, -1));
    addShape(w(), doc_shapes::circle({20, 0}, 5, -1));
    addShape(w(), doc_shapes::ellipse({40, 0}, 10, 6, -1));
    addShape(w(), doc_shapes::line({-10, 20}, {30, 20}, -1));
    addShape(w(), doc_shapes::line({-10, 30}, {30, 30}, -1));
    choose("sbCircle");
    auto* mode = child<QCheckBox>("chkTangentCircleMode");
    auto* panel = child<QWidget>("LayoutTangent");
    auto* arcMode = child<QCheckBox>("chkTG_ArcMode");
    auto* symmetry = child<QCheckBox>("chkTG_SymmetryMode");
    ASSERT_TRUE(mode->isVisible()) << "on the ellipse tab";
    EXPECT_FALSE(panel->isVisible());
    mode->click();
    EXPECT_TRUE(panel->isVisible());

    // With radius 5 around the origin, (0, 5) lies on the outline of circle 0; the later click
    // points are on outlines too.
    ctrlClick({0, 5});
    EXPECT_EQ(message(), QStringLiteral("Select one more"));
    EXPECT_FALSE(arcMode->isEnabled());
    ctrlClick({45, 0});
    EXPECT_FALSE(isSelectedAt(w().editorCore(), 2)) << "an ellipse that is no circle";
    // Two lines and the second circle join circle 0, which makes four shapes. Ctrl+clicking the
    // same lines again takes them out and leaves the two circles.
    ctrlClick({-5, 20});
    ctrlClick({-5, 30});
    ctrlClick({20, 5});
    EXPECT_EQ(message(), QStringLiteral("That's too many!"));
    ctrlClick({-5, 20});
    ctrlClick({-5, 30});
    EXPECT_TRUE(message().isEmpty());
    EXPECT_TRUE(arcMode->isEnabled());
    EXPECT_TRUE(symmetry->isEnabled());

    // Read after the gathering, so that the later difference of one measures the commit alone.
    const int steps = w().editorCore().history().undoCount();
    hover({10, -12});
    const auto tool = tangentConstruction(w().editorCore());
    ASSERT_TRUE(tool && tool->scene() && tool->scene()->circleSolution().valid);
    // Copied before the click, because the commit closes the tool and its scene is then gone.
    const tangent::TGeomCircle highlighted = tool->scene()->circleSolution().circle;
    clicks({screen({10, -12})});

    // Five shapes plus the new one make six, so the circle is at index 5.
    ASSERT_EQ(doc.count(), 6);
    const TVek_Path& made = doc.at(5);
    EXPECT_EQ(made.ShapeType(), shape_kind::Ellipse);
    EXPECT_NEAR(made.Center().x, highlighted.center.x, 1e-3);
    EXPECT_NEAR(made.Width(), 2 * highlighted.radius, 1e-3);
    EXPECT_EQ(made.Color(), w().editorCore().style().FCurrentColor);
    EXPECT_TRUE(isSelectedAt(w().editorCore(), 5));
    EXPECT_FALSE(isSelectedAt(w().editorCore(), 0));
    EXPECT_EQ(w().editorCore().history().undoCount(), steps + 1);
    EXPECT_FALSE(mode->isChecked());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(scene(), nullptr);

    editMenuEntry(QStringLiteral("Undo"))->trigger();
    EXPECT_EQ(doc.count(), 5);
}

// Uses circles of radius 30 whose centres are 80 apart. The gap between them is 80 - 60 = 20, so a
// circle of radius 12.7 is large enough to touch both.
TEST_F(TangentToolWindow, InchDiameterAndTheCloseButtonAndDragging) {
    addShape(w(), doc_shapes::circle({0, 0}, 30, -1));
    addShape(w(), doc_shapes::circle({80, 0}, 30, -1));
    // Queued before the options are opened, since it can run only once an event loop turns. The
    // dialog must exist by then, as the lambda dereferences it.
    QTimer::singleShot(0, window.get(), [this] {
        TfrmOptions& d = *w().frmOptions();
        d.rbUnitModeImperial->setChecked(true);
        d.accept();
    });
    w().actOpenOptionsExecute();
    QApplication::processEvents();
    choose("sbCircle");
    child<QCheckBox>("chkTangentCircleMode")->click();
    ctrlClick({0, 30});
    ctrlClick({80, 30});
    typeInto("nbEllipseXlen1", QStringLiteral("1"));
    ASSERT_TRUE(child<QCheckBox>("chkEllipseXlen")->isChecked());
    const auto tool = tangentConstruction(w().editorCore());
    ASSERT_TRUE(tool && tool->scene());
    EXPECT_TRUE(tool->scene()->useFixedRadius);
    // One inch is 25.4 mm, and half of that is the radius 12.7.
    EXPECT_NEAR(tool->scene()->fixedRadius, 12.7, 1e-4);

    // Common tangents: the scene is rebuilt in the other mode.
    child<QRadioButton>("rbTG_CommonTangent")->click();
    EXPECT_EQ(tangentConstruction(w().editorCore())->scene()->mode(), tangent::TTangentMode::CommonTangent);
    EXPECT_FALSE(child<QWidget>("LayoutTangentCircle2")->isVisible());

    auto* panel = child<QWidget>("LayoutTangent");
    auto* title = child<QWidget>("rectTG_Top");
    const QPoint before = panel->pos();
    // Positions are local to the title; the global one is worked out at each send, so it follows
    // the title if that has moved.
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, title->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(title, &e);
    };
    send(QEvent::MouseButtonPress, {20, 10}, Qt::LeftButton);
    send(QEvent::MouseMove, {50, 30}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {50, 30}, Qt::NoButton);
    // The pointer went from (20, 10) to (50, 30), a shift of (30, 20). The release must not add to
    // it.
    EXPECT_EQ(panel->pos(), before + QPoint(30, 20));

    // The cast is unchecked, so the widget of this name has to be a QAbstractButton.
    static_cast<QAbstractButton*>(child<QWidget>("spdTG_Close"))->click();
    EXPECT_FALSE(child<QCheckBox>("chkTangentCircleMode")->isChecked());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(scene(), nullptr);
}

TEST_F(TangentToolWindow, TheBoxSwitchesTheToolAndACommitRepaintsOnce) {
    const auto& doc = w().editorCore().document();
    addShape(w(), doc_shapes::circle({0, 0}, 5, -1));
    addShape(w(), doc_shapes::circle({20, 0}, 5, -1));
    choose("sbCircle");
    auto* mode = child<QCheckBox>("chkTangentCircleMode");
    auto* ellipse = child<QAbstractButton>("sbCircle");
    const TEditorCore& core = w().editorCore();

    // Ticked: the tangent tool; unticked: the ellipse tool; the ellipse
    // button stays down under both.
    mode->click();
    EXPECT_TRUE(core.isToolDown(TToolKind::Tangent));
    EXPECT_TRUE(ellipse->isChecked());
    mode->click();
    EXPECT_TRUE(core.isToolDown(TToolKind::Circle));
    EXPECT_EQ(tangentConstruction(core), nullptr);

    mode->click();
    ctrlClick({0, 5});
    ctrlClick({20, 5});
    hover({10, -12});
    ASSERT_NE(tangentConstruction(core), nullptr);
    ASSERT_NE(tangentConstruction(core)->scene(), nullptr);
    auto& canvas = *w().findChild<TCanvasWidget*>();
    // Taken after the hover, so repaints for the preview stay out of the count.
    const long long before = canvas.refreshCount();
    clicks({screen({10, -12})});
    EXPECT_EQ(canvas.refreshCount() - before, 1) << "one repaint for the commit";
    EXPECT_EQ(doc.count(), 3);
    EXPECT_FALSE(mode->isChecked()) << "the commit hands back to the ellipse tool";
    EXPECT_FALSE(child<QWidget>("LayoutTangent")->isVisible());
    EXPECT_TRUE(core.isToolDown(TToolKind::Circle));
    EXPECT_TRUE(ellipse->isChecked());
}
