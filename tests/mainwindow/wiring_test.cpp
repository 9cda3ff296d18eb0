/*
 * Runs the main window from end to end: each test starts it, acts through widgets, actions or sent
 * events, and reads the result back from the editor's state, rendered pixels or files. Most
 * lookups go by object name, so a renamed widget or action shows up when the tests run and not
 * when they compile. Shapes, tracing images and layers are expected to share one undo history,
 * which several tests step through. Dialog input comes from the prompts object and must be set
 * before the click that needs it.
 */
#include "main_window_fixture.h"
#include "support/editor_shapes.h"

#include "widgets/about_box.h"
#include "widgets/number_box.h"
#include "widgets/pallet_panel.h"
#include "tools/backdrop_commands.h"
#include "io/clipboard.h"
#include "model/backdrop.h"
#include "model/intersections.h"
#include "model/pricking_iron_group.h"
#include "model/vek_path.h"
#include "tools/stitch_options.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

// The window with the program's own document, history, irons, palette and
// canvas: only what would open windows or files of the test machine is
// replaced.
class WiredWindowTest : public MainWindowTest {
protected:
    // The fixed font list and the "en" check keep the results independent of the test machine.
    // showReadMe writes to the fixture's log through the captured this, so these services must not
    // be called after the fixture is gone.
    TestServices ownServices() {
        TestServices s;
        s.steps.isLanguageSupported = [](const QString& code) { return code == QLatin1String("en"); };
        s.steps.systemFontFamilies = [] { return QStringList{QStringLiteral("Arial")}; };
        s.steps.showReadMe = [this](const QString&) { log << QStringLiteral("showReadMe"); };
        s.steps.extractDemoProjects = [] {};
        s.steps.openDemoProject = [] {};
        return s;
    }
    TfrmTesvano& startOwn() { return start(ownServices()); }

    // Shapes built here count as palette entry 0, which the palette test relies on. They are all
    // built alike; the IDs 1, 2 and 3 seen in the tests come from adding them to the document.
    static TVek_Path line(TPointF from, TPointF to) {
        TVek_Path shape(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, -1);
        shape.drawLinePath(from, to);
        return shape;
    }
    // The enabled check makes a disabled action fail here by name, where trigger() alone might
    // quietly do nothing. ASSERT leaves only this helper, so the calling test carries on after a
    // failure.
    void trigger(TfrmTesvano& w, const char* name) {
        QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
};

TEST_F(WiredWindowTest, BuiltInIronsAreMadeOnceWrittenAtShutDownAndReadBack) {
    TfrmTesvano& first = startOwn();
    // The count is remembered and compared, not written as a number, so the built-in set can grow
    // without a change here.
    const std::size_t builtIn = first.state().stitching.FPrickingIronGroups.size();
    EXPECT_GT(builtIn, 0u);
    const TPrickingIronRef& chosen = first.editorCore().toolOptions().get<TStitchOptions>().FSelectedPrickingIron;
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->BladeType(), QStringLiteral("D"));
    EXPECT_FLOAT_EQ(chosen->Pitch(), 4.0f);
    // The tree has one top-level row per group. The cast turns Qt's signed count into the type of
    // builtIn for the comparison.
    EXPECT_EQ(std::size_t(first.findChild<QTreeWidget*>(QStringLiteral("tvPrickingIrons"))->topLevelItemCount()),
              builtIn);
    EXPECT_TRUE(first.state().services.FOptions.FNewPrickingIronsAdded);
    shutDown();
    ASSERT_TRUE(QFile::exists(prickingIronFilePath(dataDir.path())));

    // The next run reads the file and adds no set again.
    TfrmTesvano& second = startOwn();
    EXPECT_EQ(second.state().stitching.FPrickingIronGroups.size(), builtIn);
    // Shutting down writes the iron file, so this has to come before the file is spoiled below;
    // otherwise the good data would replace the broken text.
    shutDown();

    // An unreadable file is reported, kept aside and replaced by the built-in set.
    QFile broken(prickingIronFilePath(dataDir.path()));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not json");
    // Closing flushes the text to disk, so the next window reads it and not an empty file.
    broken.close();
    TfrmTesvano& third = startOwn();
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(third.state().stitching.FPrickingIronGroups.size(), builtIn);
}

TEST_F(WiredWindowTest, PaletteEntriesSetTheStyleAndRestyleTheSelectedShapes) {
    TfrmTesvano& w = startOwn();
    TPalletPanel* panel = w.palletPanel();
    ASSERT_NE(panel, nullptr);
    // Taken by value before the click, so the current style is compared with what the entry held
    // beforehand.
    const TLineStyle third = w.editorCore().style().FPalletList.styleOf(3);
    panel->selectPaletteEntry(3);
    EXPECT_EQ(w.editorCore().style().FCurrentColor, third.color);
    EXPECT_FLOAT_EQ(w.editorCore().style().FCurrentThickness, third.thickness);

    // The last argument says whether the shape goes in selected: the first line is, the second is
    // not.
    addCommittedShape(w.editorCore(), line({0, 0}, {10, 0}), true);
    addCommittedShape(w.editorCore(), line({0, 5}, {10, 5}), false);
    // Counted after both lines are in, so the steps + 1 below covers the two clicks on entry 5
    // together: none from the click under the stitch tool, one from the restyle.
    const int steps = w.editorCore().history().undoCount();
    // With the stitch tool down a click only selects the entry.
    w.findChild<QToolButton*>(QStringLiteral("sbStitch"))->setChecked(true);
    panel->pressBox(5, Qt::LeftButton, {}, {});
    EXPECT_EQ(w.editorCore().document().at(0).PalletIndex(), 0);
    w.findChild<QToolButton*>(QStringLiteral("sbSelect"))->setChecked(true);
    // The stitch tool cleared the selection; the first line is chosen again.
    setSelectedAt(w.editorCore(), 0, true);
    panel->pressBox(5, Qt::LeftButton, {}, {});
    EXPECT_EQ(w.editorCore().document().at(0).PalletIndex(), 5);
    EXPECT_EQ(w.editorCore().document().at(0).Color(), w.editorCore().style().FPalletList.styleOf(5).color);
    // Restyling also drops the selection, so a further click on an entry would need a new choice
    // of shapes.
    EXPECT_FALSE(isSelectedAt(w.editorCore(), 0));
    EXPECT_EQ(w.editorCore().document().at(1).PalletIndex(), 0);  // not selected
    EXPECT_EQ(w.editorCore().history().undoCount(), steps + 1);

    // The context-menu commands select by stored entry.
    Q_EMIT panel->selectShapesOfEntryRequested(0);
    EXPECT_TRUE(isSelectedAt(w.editorCore(), 1));
    EXPECT_EQ(w.editorCore().pointer().FSelectionCount, 1);
}

TEST_F(WiredWindowTest, AboutBoxAndDemoPanelCloseButton) {
    TfrmTesvano& w = startOwn();
    // isVisible() is true only if the parents are visible too, so the window must be shown before
    // the demo panel can be checked.
    w.show();
    trigger(w, "actShowAbout");
    auto* about = w.findChild<TfrmAbout*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    about->hide();

    QWidget* demo = w.findChild<QWidget*>(QStringLiteral("pnlOpenDemoAtStartup"));
    ASSERT_TRUE(demo->isVisible());
    w.findChild<QToolButton*>(QStringLiteral("sbCloseDemoPanel"))->click();
    EXPECT_FALSE(demo->isVisible());
    EXPECT_TRUE(w.findChild<UpdateChecker*>()->timerCheckUpdate().isActive());
}

TEST_F(WiredWindowTest, ShapesWithIntersectionsGoThroughUndoRedoAndTheClipboard) {
    TfrmTesvano& w = startOwn();
    EXPECT_FALSE(w.editorCore().document().IsChanged());
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("actUndo"))->isEnabled());
    addShape(w, line({0, 0}, {10, 10}));
    // The diagonals (0, 0)-(10, 10) and (0, 10)-(10, 0) cross once, at (5, 5), hence one
    // intersection. This line goes in selected, which the copy further down needs.
    addCommittedShape(w.editorCore(), line({0, 10}, {10, 0}), true);
    EXPECT_TRUE(w.editorCore().document().IsChanged());
    EXPECT_EQ(w.editorCore().document().count(), 2);
    EXPECT_EQ(w.editorCore().document().at(0).ID(), 1);
    EXPECT_EQ(w.editorCore().document().at(1).ID(), 2);
    EXPECT_EQ(w.editorCore().documentState().FIntersections.intersections().count(), 1);

    trigger(w, "actUndo");
    EXPECT_EQ(w.editorCore().document().count(), 1);
    // Intersections are held beside the shapes, so undo and redo have to keep them in step: with
    // one line left there is nothing to cross.
    EXPECT_EQ(w.editorCore().documentState().FIntersections.intersections().count(), 0);
    trigger(w, "actRedo");
    EXPECT_EQ(w.editorCore().document().count(), 2);
    EXPECT_EQ(w.editorCore().documentState().FIntersections.intersections().count(), 1);
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("actRedo"))->isEnabled());

    // Redo keeps the stored selection: copy the selected line, paste it.
    ASSERT_EQ(w.editorCore().pointer().FSelectionCount, 1);
    trigger(w, "actCopyToClipboard");
    EXPECT_TRUE(QFile::exists(getCopiedShapesFilePath(dataDir.path())));
    trigger(w, "actPasteFromClipboard");
    ASSERT_EQ(w.editorCore().document().count(), 3);
    EXPECT_EQ(w.editorCore().document().at(2).ID(), 3);
    // Pasting moves the selection from the copied line to the new one, and this decides what the
    // cut below removes.
    EXPECT_TRUE(isSelectedAt(w.editorCore(), 2));
    EXPECT_FALSE(isSelectedAt(w.editorCore(), 1));

    // Cut removes the pasted copy in one step that undo brings back.
    trigger(w, "actCutToClipboard");
    EXPECT_EQ(w.editorCore().document().count(), 2);
    trigger(w, "actUndo");
    EXPECT_EQ(w.editorCore().document().count(), 3);
}

TEST_F(WiredWindowTest, CanvasPaintsShapesInTheirEntryColourZoomsAndFits) {
    TfrmTesvano& w = startOwn();
    // At 10 pixels per mm this line runs from pixel 20 to 180 along row 100.
    addShape(w, line({2, 10}, {18, 10}));
    // Whether some pixel within 3 rows of (x, y) passes the test.
    auto near = [](const QImage& image, int x, int y, const std::function<bool(QColor)>& test) {
        for (int row = y - 3; row <= y + 3; ++row)
            if (test(image.pixelColor(x, row)))
                return true;
        return false;
    };
    auto cyan = [](QColor c) { return c.red() < 60 && c.green() > 180 && c.blue() > 180; };
    // Rendered into an image before the window is shown, so the size is exactly 200 by 200
    // whatever the layout.
    const QImage dark = w.canvasController().renderCanvas({200, 200});
    // 10 pixels per mm; x and y off the 1 mm grid lines.
    EXPECT_TRUE(near(dark, 105, 100, cyan));
    // Rows 152 to 158 lie between the grid lines at 150 and 160 and well below the shape, which
    // shows that the cyan above comes from the line and not from the background.
    EXPECT_FALSE(near(dark, 105, 155, cyan));

    // The white background paints entry 0 in its other colour.
    w.findChild<QRadioButton*>(QStringLiteral("rbWhiteBG"))->setChecked(true);
    EXPECT_FALSE(w.state().view.FIsBlackBackgroundMode);
    const QImage white = w.canvasController().renderCanvas({200, 200});
    const QColor paper = white.pixelColor(105, 155);
    EXPECT_GT(paper.lightness(), 200);
    EXPECT_FALSE(near(white, 105, 100, cyan));
    EXPECT_TRUE(near(white, 105, 100, [&](QColor c) { return c != paper; }));

    w.resize(1280, 800);  // room for the canvas beside the side bar's two columns
    w.show();
    // Lets the resize and layout take effect before the canvas is given positions.
    QApplication::processEvents();
    QWidget* canvas = w.findChild<QWidget*>(QStringLiteral("pbox"));
    // An angle delta of 120 is one notch of a common wheel, turned forwards, and should zoom in
    // from the starting scale of 10.
    QWheelEvent wheel(QPointF(50, 50), canvas->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    EXPECT_GT(w.canvasController().canvas().view().FScale.x, 10.0f);

    // A right-button drag pans the view by the pointer's way.
    const TPointF before = w.canvasController().canvas().view().FOffset;
    // Qt passes the button that caused the event and the buttons held afterwards separately. A
    // move therefore has NoButton with the right button held, and a release has the right button
    // with none held.
    auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    mouse(QEvent::MouseButtonPress, {50, 50}, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseMove, {80, 60}, Qt::NoButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, {80, 60}, Qt::RightButton, Qt::NoButton);
    // The pointer goes from (50, 50) to (80, 60), so the offset must grow by exactly (30, 10),
    // unscaled by the zoom.
    EXPECT_EQ(w.canvasController().canvas().view().FOffset, before + TPointF(30, 10));

    trigger(w, "actResetView");
    // The fit may wait as pending until the canvas handles its events, so they are run before the
    // scale is read and the flag checked.
    QApplication::processEvents();
    const TPointF fitted = w.canvasController().canvas().view().FScale;
    EXPECT_GT(fitted.x, 10.0f);  // a 16 mm line fills a canvas of hundreds of pixels
    EXPECT_FALSE(w.state().view.FFitViewPending);

    // The rulers carry ticks: not one colour from end to end.
    const QImage ruler = w.findChild<QWidget*>(QStringLiteral("pbRulerX"))->grab().toImage();
    ASSERT_GT(ruler.width(), 100);
    bool ticks = false;
    // Compares pixels with the top left one and stops at the first that differs.
    for (int x = 0; x < ruler.width() && !ticks; ++x)
        for (int y = 0; y < ruler.height() && !ticks; ++y)
            ticks = ruler.pixel(x, y) != ruler.pixel(0, 0);
    EXPECT_TRUE(ticks);
}

TEST_F(WiredWindowTest, TracingImagesLieUnderTheDrawingAndFollowTheDocumentsUndo) {
    TfrmTesvano& w = startOwn();
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = dataDir.filePath(QStringLiteral("trace.png"));
    ASSERT_TRUE(picture.save(file));
    prompts.fileNames = {file};
    w.findChild<QPushButton*>(QStringLiteral("btnAddBackdrop"))->click();
    EXPECT_EQ(w.editorCore().tracing().FBackdrops.size(), 1);
    auto* list = w.findChild<QComboBox*>(QStringLiteral("cmbBackdrop"));
    EXPECT_EQ(list->count(), 1);

    // Bounds and not pure red, so the image may be blended with the background and still pass.
    auto reddish = [](QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
    EXPECT_TRUE(reddish(
        w.canvasController().renderCanvas({200, 200}).pixelColor(65, 65)));  // off the grid lines and the scale bar

    w.findChild<QToolButton*>(QStringLiteral("sbBackdrop"))->setChecked(true);
    w.findChild<QPushButton*>(QStringLiteral("btnDeleteBackdrop"))->click();
    EXPECT_TRUE(w.editorCore().tracing().FBackdrops.isEmpty());
    EXPECT_TRUE(w.editorCore().document().IsChanged());
    EXPECT_FALSE(reddish(w.canvasController().renderCanvas({200, 200}).pixelColor(65, 65)));

    trigger(w, "actUndo");  // the document's one history, whatever the tool
    ASSERT_EQ(w.editorCore().tracing().FBackdrops.size(), 1);
    // The same combo box is read throughout, so its rows have to follow undo as well as the
    // buttons.
    EXPECT_EQ(list->count(), 1);
    EXPECT_TRUE(reddish(w.canvasController().renderCanvas({200, 200}).pixelColor(65, 65)));
    // The first undo brought the deleted image back; this one takes back the adding, so each was a
    // single step.
    trigger(w, "actUndo");
    EXPECT_TRUE(w.editorCore().tracing().FBackdrops.isEmpty());
    EXPECT_EQ(list->count(), 0);
}

// The tracing tool's panel shows the chosen image's place and turns a typed
// place into the image's, and its boxes go dead with the last image.
TEST_F(WiredWindowTest, TracingPanelBoxesFollowAndPlaceTheChosenImage) {
    TfrmTesvano& w = startOwn();
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = dataDir.filePath(QStringLiteral("trace.png"));
    ASSERT_TRUE(picture.save(file));
    prompts.fileNames = {file};
    w.findChild<QPushButton*>(QStringLiteral("btnAddBackdrop"))->click();
    ASSERT_EQ(w.editorCore().tracing().FBackdrops.size(), 1);
    // Refers to the image held in the list, so later reads see its current place. It must not be
    // used once the image is deleted below.
    const TBackdrop& image = *w.editorCore().tracing().FBackdrops.front();
    auto* x = w.findChild<TNumberBox*>(QStringLiteral("nbBackdropX1"));
    auto* y = w.findChild<TNumberBox*>(QStringLiteral("nbBackdropY1"));
    EXPECT_TRUE(x->isEnabled());
    EXPECT_DOUBLE_EQ(x->value(), image.LeftTop().x);
    EXPECT_DOUBLE_EQ(y->value(), image.LeftTop().y);

    // 12.5 is exact in both float and double, so passing from the box to the image loses nothing.
    // Setting the value from code has to place the image just as typing does.
    x->setValue(12.5);
    EXPECT_FLOAT_EQ(image.LeftTop().x, 12.5f);
    EXPECT_TRUE(w.editorCore().document().IsChanged());

    w.findChild<QPushButton*>(QStringLiteral("btnDeleteBackdrop"))->click();
    EXPECT_FALSE(x->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("btnDeleteBackdrop"))->isEnabled());
}

TEST_F(WiredWindowTest, LayerPanelAddsLayersAndUndoRemovesThem) {
    TfrmTesvano& w = startOwn();
    auto* list = w.findChild<QListWidget*>(QStringLiteral("lbLayers"));
    ASSERT_NE(list, nullptr);
    // A new document starts with one layer, and the panel shows one row for each.
    EXPECT_EQ(list->count(), 1);
    trigger(w, "actLayer_AddNewLayer");
    ASSERT_EQ(w.editorCore().document().Layers().size(), 2u);
    EXPECT_EQ(list->count(), 2);
    addShape(w, line({0, 0}, {5, 0}));
    // New shapes go to the active layer, whichever that is after the adding.
    EXPECT_EQ(w.editorCore().document().at(0).LayerID(), w.editorCore().layers().FActiveLayer);

    // Two steps are taken back in reverse order: first the shape, then the layer.
    trigger(w, "actUndo");
    trigger(w, "actUndo");
    EXPECT_EQ(w.editorCore().document().Layers().size(), 1u);
    EXPECT_EQ(list->count(), 1);
    // The active layer is stored as an ID apart from the layer list, so after undo it must still
    // name a layer that exists.
    EXPECT_TRUE(w.editorCore().document().hasLayer(w.editorCore().layers().FActiveLayer));
}
