/*
 * Starts the main window for each test, drives it through named actions, check boxes and synthetic
 * Qt events, and judges the outcome by what the window then holds or paints. Painted results are
 * read from images that the canvas controller renders at a size the test picks, so single pixels
 * can be matched to model positions. The other checks read the view state, the layer state, the
 * undo history or the widgets' geometry. The helpers take the started window as an argument, so
 * startOwn() comes first. Tests that send pointer or wheel events also show the window and let its
 * layout settle beforehand.
 */
#include "main_window_fixture.h"
#include "mainwindow/canvas_controller.h"
#include "mainwindow/print_controller.h"
#include "support/editor_shapes.h"

#include "tools/backdrop_commands.h"
#include "i18n/multi_lang.h"
#include "model/vek_path.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolButton>
#include <QUuid>
#include <QWheelEvent>

#include <functional>

// The view switches, the fill, the print-area frames and the wheel rows, on
// the window with its own document and canvas.
class ViewWiringTest : public MainWindowTest {
protected:
    TfrmTesvano& startOwn() { return start(quietServices()); }
    // Finds the action by object name anywhere below the window. The assertion ends just this
    // helper when the action is absent; the test itself goes on, with the failure recorded under
    // the name.
    void trigger(TfrmTesvano& w, const char* name) {
        QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    // Returns null without recording anything when no descendant of this type has the name, so a
    // test that wants a readable failure asserts on the result.
    template <typename T>
    static T* child(TfrmTesvano& w, const char* name) {
        return w.findChild<T*>(QString::fromLatin1(name));
    }
    // Whether some pixel of the rectangle passes the test.
    static bool anyIn(const QImage& image, QRect r, const std::function<bool(QColor)>& test) {
        // Both bounds are inclusive because QRect::bottom() and right() are the last pixels
        // inside: QRect(18, 65, 5, 5) scans x 18..22 and y 65..69. The rectangle has to lie within
        // the image.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (test(image.pixelColor(x, y)))
                    return true;
        return false;
    }
    // Thin frame lines between two pixel rows come out half as bright.
    static bool blue(QColor c) { return c.blue() > 60 && c.red() < 40 && c.green() < 40; }
    static bool red(QColor c) { return c.red() > 60 && c.green() < 40 && c.blue() < 40; }
    // Delivery is synchronous, so the canvas has handled the event when this returns. The event
    // stays the caller's and may live on the stack.
    void sendToCanvas(TfrmTesvano& w, QEvent& event) {
        QApplication::sendEvent(child<QWidget>(w, "pbox"), &event);
    }
};

TEST_F(ViewWiringTest, GridAndTracingSwitchesChangeThePaintedCanvas) {
    TfrmTesvano& w = startOwn();
    const QImage withGrid = w.canvasController().renderCanvas({200, 200});
    trigger(w, "actShowHideGrid");
    EXPECT_FALSE(w.state().view.FShowGrid);
    const QImage bare = w.canvasController().renderCanvas({200, 200});
    EXPECT_NE(withGrid, bare);
    // The second toggle must bring back the very same pixels, which also shows that rendering
    // twice in the same state gives equal images.
    trigger(w, "actShowHideGrid");
    EXPECT_EQ(w.canvasController().renderCanvas({200, 200}), withGrid);

    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = dataDir.filePath(QStringLiteral("trace.png"));
    // The backdrop is added by file path, so the picture has to be on disk first.
    ASSERT_TRUE(picture.save(file));
    ASSERT_NE(w.backdropCommands().addBackdropImage(QString(), file), nullptr);
    auto* shown = child<QCheckBox>(w, "chkOpacity");
    ASSERT_NE(shown, nullptr);
    // Pixel 65 is 6.5 mm at 10 pixels per mm, halfway between whole millimetres, so a grid line on
    // a millimetre does not cover the sample.
    EXPECT_TRUE(red(w.canvasController().renderCanvas({200, 200}).pixelColor(65, 65)));
    trigger(w, "actShowHideTracings");
    // The action and the check box stand for one switch: triggering the action has to clear the
    // box as well as hide the picture.
    EXPECT_FALSE(shown->isChecked());
    EXPECT_FALSE(red(w.canvasController().renderCanvas({200, 200}).pixelColor(65, 65)));
    trigger(w, "actShowHideTracings");
    EXPECT_TRUE(red(w.canvasController().renderCanvas({200, 200}).pixelColor(65, 65)));
}

TEST_F(ViewWiringTest, MeasuringTapeStartsAtThePointerAndBezierSupportsAreAHistoryStep) {
    TfrmTesvano& w = startOwn();
    w.resize(900, 700);
    w.show();
    // Lets the layout give the canvas its real size before pointer positions are sent to it.
    QApplication::processEvents();
    // A move with no button held tells the editor where the pointer is; the tape is then expected
    // to begin at that spot.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 70), QPointF(50, 70), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    sendToCanvas(w, move);
    const QImage before = w.canvasController().renderCanvas({300, 300});
    trigger(w, "actShowHideScale");
    EXPECT_TRUE(w.state().view.FShowRuler);
    EXPECT_TRUE(w.state().view.FRulerFixed);
    // The expected start goes through the current view instead of being written in millimetres, so
    // the check holds whatever scale and offset the shown window has.
    EXPECT_EQ(w.state().view.FRulerRealSt, w.canvasController().canvas().view().screenToReal({50, 70}));
    EXPECT_NE(w.canvasController().renderCanvas({300, 300}), before);
    trigger(w, "actShowHideScale");
    EXPECT_FALSE(w.state().view.FShowRuler);

    // Offset supports flip on selected Béziers only; nothing selected is no step.
    TVek_Path curve(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1);
    curve.drawBezierPath({0, 0}, {5, 10}, {15, 10}, {20, 0});
    const int index = addShape(w, curve);
    // Counted after the curve is added, so that a step made by adding it cannot be mistaken for
    // one made by the action.
    const int steps = w.editorCore().history().undoCount();
    trigger(w, "actShowHideBeizerOffsetSupportLInes");
    EXPECT_EQ(w.editorCore().history().undoCount(), steps);
    // Selecting in the document alone is not enough here: a QAction that has been disabled ignores
    // trigger(), so its enabled state has to be brought up to date before the second try.
    setSelectedAt(w.editorCore(), index, true);
    w.editorCore().selectionCommands().updateSelectionActions();  // the action follows the selection
    trigger(w, "actShowHideBeizerOffsetSupportLInes");
    EXPECT_TRUE(w.editorCore().document().at(index).ShowBezierOffsetSupport());
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 1);
}

TEST_F(ViewWiringTest, ClosedFreeOutlineIsFilledWhileTheFillIsOn) {
    TfrmTesvano& w = startOwn();
    TVek_Path square(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1);
    square.setShapeType(shape_kind::Other);
    // The outline is written point by point instead of by a draw method, so the test also sets the
    // start and end points, here two opposite corners of the square.
    TPathData d;
    d.moveTo({2, 2});
    d.lineTo({12, 2});
    d.lineTo({12, 12});
    d.lineTo({2, 12});
    d.closePath();
    square.mutableData() = d;
    square.setStartPt({2, 2});
    square.setEndPt({12, 12});
    addShape(w, square);
    trigger(w, "actShowHideGrid");  // a plain ground inside the square

    // 10 pixels per mm: the square spans 20..120 pixels.
    const QColor inside = w.canvasController().renderCanvas({200, 200}).pixelColor(73, 67);
    // Pixel (73, 67) is (7.3, 6.7) mm, well inside the 2..12 mm square and clear of its outline.
    // The shape's colour is cyan, hence green and blue; a bound of 100 asks for a clear tint, not
    // full strength.
    EXPECT_GT(inside.green(), 100);
    EXPECT_GT(inside.blue(), 100);

    auto* fill = child<QCheckBox>(w, "chkFillOn");
    ASSERT_NE(fill, nullptr);
    fill->setChecked(false);
    // The simulator's box depends on the fill: with the fill off it can no longer be used.
    EXPECT_FALSE(child<QCheckBox>(w, "chkSimulatorOn")->isEnabled());
    const QImage outlined = w.canvasController().renderCanvas({200, 200});
    // Lightness is the mean of the largest and smallest channel, so full cyan would give about
    // 127. Below 30 the sample shows the dark ground again.
    EXPECT_LT(outlined.pixelColor(73, 67).lightness(), 30);
    // The left side lies at 2 mm, which is pixel 20; x 18..22 straddles it. The outline must stay
    // when the fill goes.
    EXPECT_TRUE(anyIn(outlined, QRect(18, 65, 5, 5), [](QColor c) { return c.green() > 100; }));
}

TEST_F(ViewWiringTest, PrintPageFramesStandAtTheirPagesAfterAPrintRun) {
    TfrmTesvano& w = startOwn();
    // Without the grid, the colour searches below cannot hit a grid line.
    trigger(w, "actShowHideGrid");
    // Page offsets are preview pixels; at 254 dpi one pixel is 0.1 mm.
    {
        auto change = w.editorCore().change();
        change.wholeList().printPages() = {TPrintPage{{100.0f, 50.0f}}};
        change.commit();
    }
    // One pixel is 25.4 / 254 = 0.1 mm, so the 500 by 300 area is 50 by 30 mm.
    TPrintPageGeometry geometry;
    geometry.FDPI = 254.0f;
    geometry.FPrintAreaSize = {500.0f, 300.0f};
    const QSize size(700, 450);
    // Page 0: (10, 5)..(60, 35) mm, that is (100, 50)..(600, 350) pixels.
    const QRect leftEdge(97, 150, 7, 120);
    const QRect topEdge(250, 47, 120, 7);
    // The page is already in the document here, but its size is not yet known to the print
    // controller, so no frame is expected.
    const QImage none = w.canvasController().renderCanvas(size);
    EXPECT_FALSE(anyIn(none, leftEdge, blue));

    w.printController().setPrintPageGeometry(geometry);
    EXPECT_EQ(w.printController().getPrintPageRect(0), TRectF(10, 5, 60, 35));
    const QImage framed = w.canvasController().renderCanvas(size);
    EXPECT_TRUE(anyIn(framed, leftEdge, blue));
    EXPECT_TRUE(anyIn(framed, topEdge, blue));
    // The middle of the page stays free of blue: the page is drawn as a frame, not as a filled
    // sheet.
    EXPECT_FALSE(anyIn(framed, QRect(300, 200, 5, 5), blue));
    // No overlap marks unless tiled: a horizontal red stroke across the left
    // edge 5 mm below the top (half the 10 mm overlap).
    const QRect mark(120, 99, 40, 3);
    EXPECT_FALSE(anyIn(framed, mark, red));

    geometry.FTilePrint = true;
    w.printController().setPrintPageGeometry(geometry);
    // The mark is sought at y 99..101, which is 10 mm: the page's top at 5 mm plus half the
    // overlap. The search starts at x 120, 20 pixels right of the frame's left edge.
    EXPECT_TRUE(anyIn(w.canvasController().renderCanvas(size), mark, red));

    // The geometry and the tiling stay set, so the frame's absence comes from the switch alone.
    trigger(w, "actShowHidePrintAreas");
    EXPECT_FALSE(anyIn(w.canvasController().renderCanvas(size), leftEdge, blue));
}

TEST_F(ViewWiringTest, WheelRowsKeepThePointerAndOweSelectionSnapshots) {
    TfrmTesvano& w = startOwn();
    w.resize(900, 700);
    w.show();
    QApplication::processEvents();
    QWidget* canvas = child<QWidget>(w, "pbox");
    // One notch away from the user: 120 units of angle and no pixel delta. The global position is
    // derived from the local one so that the two agree.
    auto wheel = [&](QPointF at, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, canvas->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &event);
    };
    wheel({40, 60}, Qt::NoModifier);
    // No mouse move was sent, so the position can only have come from the wheel event itself.
    EXPECT_EQ(w.editorCore().pointer().FLastMousePos, TPointF(40, 60));
    const TPointF scale = w.canvasController().canvas().view().FScale;
    EXPECT_GT(scale.x, 10.0f);

    wheel({40, 60}, Qt::ControlModifier);
    // A turn of the selection is not stored at once; it is counted as an owed snapshot. One notch
    // up counts as -1 for turning and, with Shift added, as +1 for scaling.
    EXPECT_EQ(w.editorCore().history().requireSnapshotRotate(), -1);
    wheel({40, 60}, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.editorCore().history().requireSnapshotScale(), 1);
    EXPECT_EQ(w.canvasController().canvas().view().FScale, scale);  // selection rows leave the view alone

    // Alt goes to the arc tool while it is down; the view stays too.
    child<QToolButton>(w, "sbArc")->setChecked(true);
    wheel({40, 60}, Qt::AltModifier);
    EXPECT_EQ(w.canvasController().canvas().view().FScale, scale);

    // Shift on the one selected leather-filled shape scales its leather
    // picture instead of panning.
    TVek_Path hide(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1);
    // createUuid() gives an id that is not null, which marks the shape as having a leather
    // picture.
    hide.setCatalogGUID(QUuid::createUuid());
    const int index = addCommittedShape(w.editorCore(), hide, true);
    const TPointF offset = w.canvasController().canvas().view().FOffset;
    // The earlier Ctrl+Shift notch is still owed, so the new one is checked as a difference from
    // this count.
    const int owed = w.editorCore().history().requireSnapshotScale();
    wheel({40, 60}, Qt::ShiftModifier);
    EXPECT_EQ(w.canvasController().canvas().view().FOffset, offset);
    // One notch of 120 adds 0.01 * 120 / 200 = 0.006, giving 1.006. Shift works on the horizontal
    // scale alone, so y stays at 1.
    EXPECT_FLOAT_EQ(w.editorCore().document().at(index).CatalogScale().x, 1.0f + 0.01f * 120 / 200);
    EXPECT_FLOAT_EQ(w.editorCore().document().at(index).CatalogScale().y, 1.0f);
    EXPECT_EQ(w.editorCore().history().requireSnapshotScale(), owed + 1);
}

TEST_F(ViewWiringTest, LayerHighlightFadesOnlyOnScreenAndEscapeEndsLayerMoveMode) {
    TfrmTesvano& w = startOwn();
    const QSizeF size(100, 100);
    EXPECT_TRUE(w.canvasController().canvasState(size).layerHighlighting);
    trigger(w, "actLayer_IgnoreLayer");
    ASSERT_TRUE(w.editorCore().layers().FIgnoreLayer);
    EXPECT_FALSE(w.canvasController().canvasState(size).layerHighlighting);
    // Turns layer ignoring off again, so that the check box below is the one thing that can end
    // the highlight.
    trigger(w, "actLayer_IgnoreLayer");
    child<QCheckBox>(w, "chkHighlightActiveLayer")->setChecked(true);  // "No layer highlight"
    EXPECT_FALSE(w.canvasController().canvasState(size).layerHighlighting);

    addShape(w, TVek_Path(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1));
    setSelectedAt(w.editorCore(), 0, true);
    trigger(w, "actLayer_MoveToAnotherLayer");
    ASSERT_TRUE(w.editorCore().layers().FIsLayerMoveMode);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the window itself, so the result does not depend on which widget has the
    // focus.
    QApplication::sendEvent(&w, &escape);
    EXPECT_FALSE(w.editorCore().layers().FIsLayerMoveMode);
}

TEST_F(ViewWiringTest, RulersLineUpWithTheCanvasAndBackgroundChoicesFitTheSideBar) {
    TfrmTesvano& w = startOwn();
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    QWidget* canvas = child<QWidget>(w, "pbox");
    // The canvas and the rulers may have different parents, so their corners are compared in the
    // window's coordinates. The horizontal ruler must share the canvas's left edge, the vertical
    // one its top.
    const QPoint origin = canvas->mapTo(&w, QPoint(0, 0));
    EXPECT_EQ(child<QWidget>(w, "pbRulerX")->mapTo(&w, QPoint(0, 0)).x(), origin.x());
    EXPECT_EQ(child<QWidget>(w, "pbRulerY")->mapTo(&w, QPoint(0, 0)).y(), origin.y());

    auto* black = child<QRadioButton>(w, "rbBlackBG");
    auto* white = child<QRadioButton>(w, "rbWhiteBG");
    // Label widths change with the language, so the layout is checked again for each one, after
    // the events that let it settle.
    for (const QString& lang : w.state().services.FMultiLang->languageIds()) {
        w.language().setLanguage(lang);
        QApplication::processEvents();
        const std::string code = lang.toStdString();
        EXPECT_FALSE(black->geometry().intersects(white->geometry())) << code;
        // The size hint covers the button's mark and its text; a button narrower than its hint
        // would cut the text off.
        for (QRadioButton* b : {black, white})
            EXPECT_LE(b->sizeHint().width(), b->width()) << code << " " << b->text().toStdString();
    }
}
