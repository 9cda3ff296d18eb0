// Invariants under test: with the circle tool's "Tangent Circle Mode" on and
// three lines or circles gathered by Ctrl+click, the canvas previews the
// circles touching all three, and a plain click near one adds it as an
// "ELLIPSE" in the current style on the active layer, selected, as one
// history step, and switches the mode off; a fourth shape shows the
// too-many hint instead of a scene.
#include "main_window_fixture.h"
#include "support/editor_shapes.h"

#include "i18n/messages.h"
#include "model/vek_path.h"
#include "tools/tangent_tool.h"
#include "widgets/canvas_widget.h"
#include "widgets/tangent_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

#include <cmath>

namespace {

class Tangent3Tool : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }
    TEditorCore& core() { return w().editorCore(); }
    TCanvasWidget* canvas = nullptr;

    void SetUp() override {
        MainWindowTest::SetUp();
        start(quietServices());
        w().show();
        QApplication::processEvents();
        canvas = w().findChild<TCanvasWidget*>();
        ASSERT_NE(canvas, nullptr);
    }
    // scale pixels per millimetre, the model origin at the canvas pixel (200, 200).
    void setView(float scale) {
        TViewTransform view;
        view.FScale = {scale, scale};
        view.FOffset = {200, 200};
        w().canvasController().canvas().setView(view);
    }
    static TVek_Path blank() { return TVek_Path(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1); }
    void line(TPointF a, TPointF b) {
        TVek_Path s = blank();
        s.drawLinePath(a, b);
        addDrawnShape(core(), std::move(s), false);
    }
    void circle(TPointF c, float r) {
        TVek_Path s = blank();
        s.drawEllipsePath(c, 2 * r, 2 * r);
        addDrawnShape(core(), std::move(s), false);
    }
    QPointF screen(TPointF model) {
        const TPointF s = w().canvasController().canvas().view().realToScreen(model);
        return {s.x, s.y};
    }
    void ctrlClick(TPointF model) {
        sendToCanvas(QEvent::MouseButtonPress, screen(model), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        sendToCanvas(QEvent::MouseButtonRelease, screen(model), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    }
    void hover(TPointF model) { sendToCanvas(QEvent::MouseMove, screen(model), Qt::NoButton, Qt::NoButton); }
    void switchTangentModeOn() {
        choose("sbCircle");
        auto* box = w().findChild<QCheckBox*>(QStringLiteral("chkTangentCircleMode"));
        ASSERT_NE(box, nullptr);
        ASSERT_FALSE(box->isChecked());
        box->click();
        ASSERT_TRUE(box->isChecked());
    }
    // What the tangent tool holds now; nothing under another tool.
    const TTangentConstruction* tool() {
        held.reset();
        held = tangentConstruction(core());
        return held ? held.get() : &none;
    }
    std::shared_ptr<const TTangentConstruction> held;
    const TTangentConstruction none{};
    int steps() { return core().history().undoCount(); }
    // A style to recognise, on a fresh layer.
    void chooseStyleAndLayer() {
        const int firstLayer = core().layers().FActiveLayer;
        w().findChild<QAction*>(QStringLiteral("actLayer_AddNewLayer"))->trigger();
        auto* layers = w().findChild<QListWidget*>(QStringLiteral("lbLayers"));
        ASSERT_NE(layers, nullptr);
        for (int row = 0; row < layers->count() && core().layers().FActiveLayer == firstLayer; ++row)
            layers->setCurrentRow(row);
        ASSERT_NE(core().layers().FActiveLayer, firstLayer);
        core().style().FPalletList.selectPaletteEntry(5);
        core().style().FCurrentColor = 0xFF336699;
        core().style().FCurrentThickness = 0.7f;
        core().style().FCurrentDash = TStrokeDash::DashDot;
    }
    // After the committing click: the new circle is the document's last
    // shape, the only one selected, and the tool is off.
    void expectCommittedCircle(int shapesBefore, int stepsBefore, TPointF centre, float diameter) {
        const TShapeList& doc = core().document();
        ASSERT_EQ(doc.count(), shapesBefore + 1);
        const TVek_Path& made = doc.at(doc.count() - 1);
        EXPECT_EQ(made.ShapeType(), shape_kind::Ellipse);
        EXPECT_NEAR(made.Center().x, centre.x, 1e-3);
        EXPECT_NEAR(made.Center().y, centre.y, 1e-3);
        EXPECT_NEAR(made.Width(), diameter, 1e-3);
        EXPECT_NEAR(made.Height(), diameter, 1e-3);
        EXPECT_EQ(made.PalletIndex(), 5);
        EXPECT_EQ(made.Color(), 0xFF336699u);
        EXPECT_FLOAT_EQ(made.Thickness(), 0.7f);
        EXPECT_EQ(made.Dash(), TStrokeDash::DashDot);
        EXPECT_EQ(made.LayerID(), core().layers().FActiveLayer);
        for (int i = 0; i < doc.count(); ++i)
            EXPECT_EQ(isSelectedAt(core(), i), i == doc.count() - 1) << "shape " << i;
        EXPECT_FALSE(w().findChild<QCheckBox*>(QStringLiteral("chkTangentCircleMode"))->isChecked());
        EXPECT_FALSE(w().findChild<TTangentPanel*>()->isVisible());
        EXPECT_EQ(tool()->scene3(), nullptr);
        EXPECT_EQ(tool()->scene(), nullptr);
        EXPECT_EQ(steps(), stepsBefore + 1);
        w().findChild<QAction*>(QStringLiteral("actUndo"))->trigger();
        EXPECT_EQ(doc.count(), shapesBefore) << "one step takes the circle away";
    }
};

}  // namespace

TEST_F(Tangent3Tool, TriangleOffersFourCirclesAndAClickAddsTheInscribedOne) {
    setView(40);
    chooseStyleAndLayer();
    line({0, 0}, {4, 0});
    line({4, 0}, {0, 3});
    line({0, 3}, {0, 0});
    switchTangentModeOn();
    ctrlClick({2, 0});
    ctrlClick({2, 1.5f});
    EXPECT_EQ(tool()->scene3(), nullptr) << "two lines make the two-shape scene";
    ctrlClick({0, 1.5f});
    ASSERT_NE(tool()->scene3(), nullptr);

    hover({1.5f, 1});
    ASSERT_EQ(tool()->scene3()->threePrimCandidates().count, 4);
    ASSERT_TRUE(tool()->scene3()->circleSolution3().valid);
    // The preview is the canvas's: the highlighted circle's centre dot.
    const QImage shown = canvas->grab().toImage();
    const QPointF centre = screen({1, 1});
    EXPECT_EQ(shown.pixel(int(centre.x()), int(centre.y())), 0xFFFFD54Fu);

    const int shapes = core().document().count(), before = steps();
    clicks({screen({1.5f, 1})});
    expectCommittedCircle(shapes, before, {1, 1}, 2);
}

TEST_F(Tangent3Tool, ThreeCirclesGiveTheCircleBetweenThemAndAFourthShapeIsTooMany) {
    setView(10);
    chooseStyleAndLayer();
    circle({0, 0}, 5);
    circle({20, 0}, 5);
    circle({10, 17.3205f}, 5);
    line({-10, 40}, {30, 40});
    switchTangentModeOn();
    ctrlClick({-5, 0});
    ctrlClick({25, 0});
    ctrlClick({10, 22.3205f});
    ASSERT_NE(tool()->scene3(), nullptr);
    ctrlClick({0, 40});
    EXPECT_EQ(tool()->scene3(), nullptr);
    EXPECT_EQ(tool()->hint(), TTangentConstruction::THint::TooMany);
    EXPECT_EQ(w().findChild<TTangentPanel*>()->message()->text(), i18n::text(QStringLiteral("chkTG_TooMany")));
    ctrlClick({0, 40});
    ASSERT_NE(tool()->scene3(), nullptr) << "back to three";
    EXPECT_EQ(tool()->hint(), TTangentConstruction::THint::None);

    // Eight circles touch all three: the pointer on the one between them
    // picks that one.
    hover({10, 12.3205f});
    EXPECT_EQ(tool()->scene3()->threePrimCandidates().count, 8);
    const int shapes = core().document().count(), before = steps();
    clicks({screen({10, 12.3205f})});
    expectCommittedCircle(shapes, before, {10, 5.7735f}, 2 * 6.5470f);
}
