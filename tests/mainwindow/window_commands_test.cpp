// Invariants under test: every command is reachable where the user looks for
// it (the menu bar's menus and sub-menus, the canvas's pop-ups and the
// buttons hold exactly their table's entries), and a menu built from an
// action the window never made fails at once; clear all asks first, and only
// Yes empties the drawing, in one undo step; picking a text with the select
// tool opens the text tab with that text's values; the status labels show
// the state after every change and view change without waiting for the
// pointer, and each is as wide as its text in English and Japanese.
#include "main_window_fixture.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"

#include "mainwindow/window_actions.h"
#include "tools/selection_status.h"
#include "widgets/move_or_copy.h"
#include "widgets/number_box.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <map>
#include <stdexcept>

namespace {

// Helpers that work on the fixture's current window. They read it afresh at each call, so they
// follow along when a test starts another one, but a start has to come before their first use.
class WindowCommandsTest : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }
    TEditorCore& core() { return window->editorCore(); }
    // The size is set before showing and the events are run afterwards, so the canvas has its
    // final size when the tests turn model points into pixels.
    TfrmTesvano& startShown() {
        TfrmTesvano& win = start(quietServices());
        win.resize(1280, 800);
        win.show();
        QApplication::processEvents();
        return win;
    }
    // Uses EXPECT because a function that returns a value cannot use ASSERT. A missing child is
    // reported by name and null is returned, so callers that use the result at once rely on the
    // child being there.
    template <typename T>
    T* child(const char* name) {
        auto* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString label(const char* name) { return child<QLabel>(name)->text(); }
    // Converts with the view of this moment. A point computed before a zoom or pan no longer marks
    // the same model position, so call it again after a view change.
    QPointF screen(TPointF model) {
        const TPointF s = w().canvasController().canvas().view().realToScreen(model);
        return {s.x, s.y};
    }
    // Sends press and release straight to the target. Such events bypass Qt's shortcut handling,
    // which is why shortcuts have their own helper. The text is passed separately because
    // QKeyEvent does not derive it from the key code.
    void key(QWidget* target, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, k, mods, text);
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, k, mods, text);
        QCoreApplication::sendEvent(target, &up);
    }
    void wheel(QPointF at, Qt::KeyboardModifiers mods) {
        QWidget* canvas = child<QWidget>("pbox");
        QWheelEvent event(at, canvas->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, mods, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(canvas, &event);
    }
    // The action a shortcut runs, as the key would.
    void shortcut(const QKeySequence& keys) {
        // Looks only at actions attached to the window itself and runs the first match. A disabled
        // action is found but does nothing when triggered, so the test's later checks have to
        // notice that.
        for (QAction* a : w().actions())
            if (a->shortcut() == keys) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no action on " << keys.toString().toStdString();
    }
    // The entry of a menu of the menu bar, as the user clicks it.
    void menuEntry(const char* menu, const char* action) {
        // Searches the menu's direct entries and does not go down into sub-menus.
        for (QAction* a : child<QMenu>(menu)->actions())
            if (a->objectName() == QLatin1String(action)) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << action << " is not in " << menu;
    }
    static TVek_Path line(TPointF a, TPointF b) {
        TVek_Path s(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1);
        s.drawLinePath(a, b);
        return s;
    }
};

// A menu's entries by object name: "-" a separator, a sub-menu by its entry's
// name (its menu's when the entry has none).
QStringList entriesOf(const QList<QAction*>& actions) {
    // The menu's order is kept, so comparing two lists checks the order and the separators as well
    // as the names.
    QStringList names;
    for (const QAction* a : actions) {
        // Tested before the name, because a separator may have no object name and would otherwise
        // come out as an empty string.
        if (a->isSeparator())
            names << QStringLiteral("-");
        else if (a->objectName().isEmpty() && a->menu())
            names << a->menu()->objectName();
        else
            names << a->objectName();
    }
    return names;
}

}  // namespace

TEST_F(WindowCommandsTest, EveryMenuPopUpAndButtonHoldsItsCommands) {
    start(quietServices());
    // Keyed by menu name. A sub-menu appears twice: as an entry in its parent's list and under its
    // own key, as miBoxStitch does below miTools. The maps are compared whole, so an unexpected
    // menu fails just like an absent one.
    const std::map<QString, QStringList> expected = {
        {"MainMenu1", {"miFile", "miEdit", "miView", "miTools", "miLayer", "actGeneratorsMenu", "miLanguage", "miHelp"}},
        {"actGeneratorsMenu", {"actBoxJoint", "actJigSaw", "actMakeCapPattern", "actWatchBand", "actMakeDiceCup", "actLetterStampSimulator"}},
        {"miFile",
         {"actNewProject", "actLoadProject", "actOpenDemoProject", "actSaveProject", "actSaveProjectAs", "-",
          "actImportSVG", "actExportAsSVG", "actExportAsDXF", "actExportAsPDF", "actPrint", "-", "actImportCatalog",
          "actExportCatalog", "-", "actOpenNewWindow", "actOpenOptions", "-", "actClose"}},
        {"miEdit",
         {"actUndo", "actRedo", "-", "actCutToClipboard", "actCopyToClipboard", "actPasteFromClipboard", "-",
          "actSelectAll", "actDeselectAll", "actDeleteSelectedShapes", "actDeleteDuplicates", "actClearAll", "-",
          "actCreateGroup", "actUngroup", "actBackToSelectMode", "-", "actImportRepository"}},
        {"miView",
         {"actResetView", "actShowHideGrid", "actShowHideTracings", "actShowHideDimensionLines",
          "actShowHideStitchingSimulator", "actShowHidePrintAreas"}},
        {"miTools",
         {"actSeparateTemplateIntoShapes", "actConvertToPath", "actConvertACopyToPath", "actConvertArcToBezier",
          "actDrawBoundary", "-", "actShowHideScale", "actShowHideBeizerOffsetSupportLInes", "-", "miTransform",
          "actAlignment", "actOrder", "-", "actDesignHelper_GoldenRatio", "actDesignHelper_WhiteSilverRatio", "-",
          "actDeleteStitchingHolesOnSelectedPaths",
          "actCountNumOfStitchingHolesOnSelectedPaths", "actChangeThreadColor", "-", "miBoxStitch"}},
        {"miBoxStitch", {"actBoxStitch", "actExtractAsBoxStitchLine"}},
        {"miTransform",
         {"actRotateCW1Deg", "actRotateCW5Deg", "actRotateCCW1Deg", "actRotateCCW5Deg", "actSpecifyRotationAngle",
          "actScaleUp1", "actScaleUp5", "actScaleDown1", "actScaleDown5", "actSpecifyScaleRatio",
          "actSpecifyScaleRatioHorizontally", "actSpecifyScaleRatioVertically", "actFlipHorizontally",
          "actFlipVertically", "actLineSymmetry", "actReversePath", "actSetAsRotationCenter",
          "actMoveOrCopyWithSetDistance", "actEditShapeSize", "actEditLineAngle"}},
        {"actAlignment",
         {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actAlignMiddleH", "actAlignMiddleV"}},
        {"actOrder", {"actOrder_BringToFront", "actOrder_SendToBack"}},
        {"miLayer",
         {"actLayer_AddNewLayer", "actLayer_DeleteLayer", "actLayer_ChangeName", "actLayer_MoveUp",
          "actLayer_MoveDown", "actLayer_ToggleIndependentLayer", "actLayer_HideOtherLayers",
          "actLayer_ShowAllLayers", "actLayer_IgnoreLayer", "actLayer_HighlightShapesOnCurrentLayer",
          "actLayer_MergeIntoBelow", "actLayer_FlattenAllLayers", "actLayer_MoveSelectedShapesToTheLayerBelow",
          "actLayer_DuplicateSelectedShapesOnBelowLayer", "actLayer_MoveToAnotherLayer",
          "actLayer_ActivateLayerOfSelectedShape"}},
        {"miHelp",
         {"actViewHotKeyList", "actHowToUseMandala", "actShowReleaseNote", "actViewReleaseNotes",
          "actShowLicenseAgreement", "-", "actVisitWebsite", "actVisitFAQ", "actVisitYouTube", "actVisitTwitter",
          "actShowDonation", "-", "actShowAbout"}},
        {"pmForSelectedItems",
         {"actCutToClipboard", "actCopyToClipboard", "actDeleteSelectedShapes", "-", "actCreateGroup", "actUngroup",
          "-", "actLayer", "-", "actMakeSelectedLineHorizontal", "actMakeSelectedLineVertical",
          "actSetAsRotationCenter", "actSetAsSnapPoint", "-", "actConvertToPath", "actConvertACopyToPath",
          "actConvertArcToBezier", "actSeparateTemplateIntoShapes", "actDrawBoundary", "actExtendOrTrimLines", "actSplitHere",
          "actDrawGoldenSpiral", "-",
          "actShowHideScale",
          "actShowHideBeizerOffsetSupportLInes", "-", "actDeleteStitchingHolesOnSelectedPaths",
          "actCountNumOfStitchingHolesOnSelectedPaths", "actChangeThreadColor", "-", "actSelectNextStitchingHole",
          "actEndsStitchHere", "actFixStitchingOrder", "actToggleAlwaysShowStitchSimulator", "-", "miBoxStitch",
          "miLeatherSimulator", "miRepository"}},
        {"miLeatherSimulator",
         {"actSimulateWithLeatherPicture", "actLeatherSim_RotateImage", "-", "actSim_ZoomIn1pct", "actSim_ZoomIn5pct",
          "actSim_ZoomOut1pct", "actSim_ZoomOut5pct", "actSim_ResetZoom"}},
        {"miRepository", {"miToParts"}},
        {"actLayer",
         {"actLayer_MoveSelectedShapesToTheLayerBelow", "actLayer_DuplicateSelectedShapesOnBelowLayer",
          "actLayer_MoveToAnotherLayer", "actLayer_ActivateLayerOfSelectedShape"}},
        {"pmForBezierControlPoints", {"actBezierMenu"}},
        {"actBezierMenu",
         {"actBezierCp_makeOpponentFlat", "actBezierCp_makeOpponentSameLength", "actBezierCp_makeOpponentSymmetric"}},
    };

    // Walked as the user opens them: the menu bar, each menu and its
    // sub-menus, and the canvas's two pop-ups with theirs. The languages'
    // menu lists the tables' languages.
    std::map<QString, QStringList> found;
    found["MainMenu1"] = entriesOf(w().menuBar()->actions());
    // Menus still to be visited. They are taken from the end, but the order does not matter
    // because the results go into a map. A sub-menu reachable from two places, such as
    // miBoxStitch, is visited twice and its entry overwritten.
    std::vector<std::pair<QString, const QMenu*>> open;
    // The language menu is left out of the walk but still counts as an entry of the bar. Each
    // entry of the bar is expected to have a menu, since it is used here without a check.
    for (const QAction* a : w().menuBar()->actions())
        if (a->menu()->objectName() != QLatin1String("miLanguage"))
            open.emplace_back(a->menu()->objectName(), a->menu());
    for (const char* popup : {"pmForSelectedItems", "pmForBezierControlPoints"})
        open.emplace_back(QString::fromLatin1(popup), child<QMenu>(popup));
    while (!open.empty()) {
        // Copies the pair. A reference to the last element would dangle after pop_back(), and the
        // loop below adds to the same vector.
        const auto [name, menu] = open.back();
        open.pop_back();
        found[name] = entriesOf(menu->actions());
        // A sub-menu is queued under the name entriesOf() lists it by, the entry's own name or
        // else its menu's, so each key matches an entry in the parent's list.
        for (const QAction* a : menu->actions())
            if (a->menu())
                open.emplace_back(a->objectName().isEmpty() ? a->menu()->objectName() : a->objectName(), a->menu());
    }
    EXPECT_EQ(found, expected);

    // Buttons of the Home page that run the same commands.
    for (const auto& [button, action] : {std::pair{"btnClearAll", "actClearAll"},
                                         std::pair{"btnDrawOuterOffsetEdge", "actDrawBoundary"}}) {
        auto* b = child<QToolButton>(button);
        ASSERT_NE(b, nullptr);
        // The button is tied to its command through the default action, so it runs the same
        // QAction as the menu entry and not a copy of it.
        ASSERT_NE(b->defaultAction(), nullptr) << button;
        EXPECT_EQ(b->defaultAction()->objectName(), QLatin1String(action)) << button;
        EXPECT_EQ(b->parentWidget()->objectName(), QStringLiteral("tabTop_Home")) << button;
    }
}

TEST(WindowActions, AMenuEntryWithoutItsActionFailsAtOnce) {
    QWidget window;
    RecordingPrompts prompts;
    QElapsedTimer clock;
    // Built on a bare widget, with no main window, so the registry of actions is tested alone.
    TWindowActions actions(window, prompts, clock);
    actions.make("actMade", QStringLiteral("Made"));
    QMenu menu;
    // Adding entries looks each action up by name, so a misspelt name stops the program's start
    // instead of leaving a gap in the menu.
    EXPECT_THROW(actions.addEntries(&menu, {"actMade", "", "actNeverMade"}), std::logic_error);
    EXPECT_THROW(actions.require("actNeverMade"), std::logic_error);
    // The same call with just the known action succeeds, which pins the exception above on the
    // unknown name.
    EXPECT_NO_THROW(actions.addEntries(&menu, {"actMade"}));
}

TEST_F(WindowCommandsTest, ClearAllAsksAndOnlyYesEmptiesTheDrawingInOneStep) {
    struct Case {
        const char* route;
        Prompts::Answer answer;
    };
    // Both routes are tried with both answers. Each case starts the window again, so nothing done
    // by one case reaches the next.
    for (const Case c : {Case{"key", Prompts::Answer::No}, Case{"key", Prompts::Answer::Yes},
                         Case{"menu", Prompts::Answer::No}, Case{"menu", Prompts::Answer::Yes}}) {
        const bool yes = c.answer == Prompts::Answer::Yes;
        const std::string what = std::string(c.route) + (yes ? " yes" : " no");
        startShown();
        // Two crossing lines grouped, on a second layer, and the mandala tool used.
        seedShapes(core(), {line({0, 0}, {20, 20}), line({0, 20}, {20, 0})}, true);
        {
            auto change = core().change();
            change.wholeList().addLayer(7, QStringLiteral("Second"));
            change.commit();
        }
        // The group gives the undo check something beyond the shapes themselves: the group has to
        // come back too.
        core().selectionCommands().actCreateGroupExecute();
        child<QToolButton>("sbMandala")->setProperty("Tag", 1);
        // The lines cross at (10, 10). Without an intersection here, finding none after the
        // clearing would prove nothing.
        ASSERT_GT(core().intersections().intersections().count(), 0) << what;
        // Counted after the set-up, whose own changes may have added steps.
        const int steps = core().history().undoCount();

        // Questions from the set-up are dropped and a single answer is laid ready, so the count
        // below sees just what the command asked.
        prompts.questions.clear();
        prompts.answers = {c.answer};
        // The route is compared as a std::string because comparing two const char pointers would
        // compare addresses.
        if (c.route == std::string("key"))
            key(&w(), Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
        else
            menuEntry("miEdit", "actClearAll");
        // Stops the test on a wrong count, since the next line reads the first question.
        ASSERT_EQ(prompts.questions.size(), 1u) << what;
        EXPECT_EQ(prompts.questions[0].text, QStringLiteral("Is it okay to delete all the shapes?")) << what;

        const TShapeList& doc = core().document();
        if (!yes) {
            EXPECT_EQ(doc.count(), 2) << what;
            EXPECT_EQ(doc.Layers().size(), 2u) << what;
            // A refused question must not leave even an empty step behind, or the user's next undo
            // would seem to do nothing.
            EXPECT_EQ(core().history().undoCount(), steps) << what << ": no step";
            EXPECT_EQ(child<QToolButton>("sbMandala")->property("Tag").toInt(), 1) << what;
            continue;
        }
        EXPECT_EQ(doc.count(), 0) << what;
        EXPECT_EQ(doc.Layers().size(), 1u) << what << ": one default layer";
        EXPECT_EQ(core().intersections().intersections().count(), 0) << what;
        EXPECT_TRUE(doc.IsChanged()) << what;
        EXPECT_EQ(core().history().undoCount(), steps + 1) << what << ": one step";
        // Clearing also resets the mandala button's mark, which the set-up had put at 1.
        EXPECT_EQ(child<QToolButton>("sbMandala")->property("Tag").toInt(), 0) << what;

        shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
        // The document is fetched again after the undo, so the check does not rely on the earlier
        // reference still naming the current list.
        ASSERT_EQ(core().document().count(), 2) << what << ": one undo brings the drawing back";
        EXPECT_EQ(core().document().Layers().size(), 2u) << what;
        // Zero is ruled out first: two shapes without a group would also have equal ids, so
        // equality alone would not show that the group came back.
        EXPECT_NE(core().document().at(0).GroupID(), 0) << what;
        EXPECT_EQ(core().document().at(0).GroupID(), core().document().at(1).GroupID()) << what;
    }
}

TEST_F(WindowCommandsTest, PickingATextOpensTheTextTabWithItsValues) {
    startShown();
    // A text made with the text tool, then styled while it is under edit.
    choose("sbText");
    clicks({{300, 250}});
    auto* edText = child<QLineEdit>("edText");
    edText->setText(QStringLiteral("Hi"));
    // Return finishes the entry; the shape count on the next line is read right after it.
    key(edText, Qt::Key_Return);
    ASSERT_EQ(core().document().count(), 1);
    child<TNumberBox>("nbFontSize")->setValue(20);
    child<TNumberBox>("nbTextRotation")->setValue(30);
    child<QCheckBox>("chkTextFill")->setChecked(false);
    // Confirms that the panel reached the text while it was under edit. The later checks need
    // these values to differ from what the panel is set to next.
    ASSERT_EQ(core().document().at(0).FontSize(), 20.0f);
    ASSERT_FALSE(core().document().at(0).TextFill());

    // Back on the select tool, the text let go (Esc), other values in the panel.
    choose("sbSelect");
    key(&w(), Qt::Key_Escape);
    // Another page is put in front, so that the text page can only be current later because the
    // click opened it.
    child<QTabWidget>("tabConTop")->setCurrentWidget(child<QWidget>("tabTop_Home"));
    // These values differ from the text's own 20, 30 and unfilled. If the click failed to load the
    // text into the panel, the checks below would still find 5, 0 and filled.
    child<TNumberBox>("nbFontSize")->setValue(5);
    child<TNumberBox>("nbTextRotation")->setValue(0);
    child<QCheckBox>("chkTextFill")->setChecked(true);
    ASSERT_EQ(core().document().at(0).FontSize(), 20.0f) << "no text is under edit";

    // A click on the glyphs' outline.
    const TVek_Path& text = core().document().at(0);
    // The first path point is used as the click position, so the outline must not be empty.
    ASSERT_FALSE(text.Data().isEmpty());
    // The point lies on the outline itself, so the click can hit the text although its fill is
    // off. It is converted to pixels here, with the view as it is now.
    clicks({screen(text.Data()[0].point)});
    ASSERT_TRUE(isSelectedAt(core(), 0));
    EXPECT_EQ(child<QTabWidget>("tabConTop")->currentWidget()->objectName(), QStringLiteral("tabTop_Text"));
    EXPECT_EQ(edText->text(), QStringLiteral("Hi"));
    EXPECT_TRUE(edText->isEnabled());
    EXPECT_EQ(child<QComboBox>("cmbFontNames")->currentText(), text.FontFamily());
    EXPECT_EQ(child<TNumberBox>("nbFontSize")->value(), 20.0);
    EXPECT_EQ(child<TNumberBox>("nbTextRotation")->value(), 30.0);
    EXPECT_FALSE(child<QCheckBox>("chkTextFill")->isChecked());
    // The id kept here links the panel to the shape; the size change that follows must reach the
    // text with this id.
    EXPECT_EQ(w().state().text.FEditingText, text.ID());

    // The panel now edits the picked text.
    child<TNumberBox>("nbFontSize")->setValue(12);
    // Completes the round trip: picking loads the text's values into the panel, and a change in
    // the panel then goes back to the text.
    EXPECT_EQ(core().document().at(0).FontSize(), 12.0f);
}

TEST_F(WindowCommandsTest, StatusLabelsFollowEveryChangeWithoutAPointerMove) {
    startShown();
    seedShapes(core(), {line({10, 20}, {40, 20})});
    // A canvas position well away from the line, kept in pixels. The wheel events below reuse it
    // although the view changes in between.
    const QPointF rest = screen({60, 60});
    sendToCanvas(QEvent::MouseMove, rest, Qt::NoButton, Qt::NoButton);
    clicks({screen({25, 20})});
    ASSERT_TRUE(isSelectedAt(core(), 0));
    // Taken from the window's own options, so the expected coordinates are formatted with the same
    // settings as the label's.
    const TLengthFormatSettings format = w().state().services.FOptions.LengthFormatSettings();
    // The range label as the line now lies.
    auto range = [&] {
        // Reads the document at the time of the call, so the lambda gives the expected text after
        // each change without being rebuilt.
        const TVek_Path& s = core().document().at(0);
        return QStringLiteral("Range=(%1, %2)-(%3, %4)")
            .arg(formatCoordinate(s.StartPt().x, format), formatCoordinate(s.StartPt().y, format),
                 formatCoordinate(s.EndPt().x, format), formatCoordinate(s.EndPt().y, format));
    };
    // The scale the pointer's label shows.
    auto scale = [&] {
        // The label cuts the scale to two decimals and does not round: 7.259 shows as 7.25.
        // Formatting with 15 significant digits drops trailing zeros, so a scale of 10 reads
        // "Scale 10,".
        const double s = std::trunc(double(w().canvasController().canvas().view().FScale.x) * 100.0) / 100.0;
        return QStringLiteral("Scale ") + QString::number(s, 'g', 15) + QLatin1Char(',');
    };
    // Just the beginning is compared, because the label may go on with further text after the
    // coordinates.
    ASSERT_TRUE(label("lblRange").startsWith(QStringLiteral("Range=(10.00, 20.00)-(40.00, 20.00)")))
        << label("lblRange").toStdString();

    key(&w(), Qt::Key_Right, Qt::ControlModifier);  // a nudge of 1 mm
    EXPECT_TRUE(label("lblRange").startsWith(QStringLiteral("Range=(11.00, 20.00)-(41.00, 20.00)")))
        << "nudge: " << label("lblRange").toStdString();

    // The dialog blocks the call that opens it, so the work on it has to be queued beforehand; the
    // timer fires inside the dialog's own event loop. A failed assertion in the lambda leaves just
    // the lambda.
    QTimer::singleShot(0, &w(), [this] {
        auto* d = w().findChild<TfrmMoveOrCopy*>();
        ASSERT_NE(d, nullptr);
        d->nbDistanceX->setValue(5);
        d->nbDistanceY->setValue(-2);
        // With the copy option off, the line itself moves, and it stays the document's shape 0
        // that the labels describe.
        d->chkCopyInsteadOfMove->setChecked(false);
        d->Button1->click();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // The nudged line started at (11, 20) and ended at (41, 20). Adding 5 to x and -2 to y gives
    // (16, 18) and (46, 18).
    EXPECT_TRUE(label("lblRange").startsWith(QStringLiteral("Range=(16.00, 18.00)-(46.00, 18.00)")))
        << "move by distance: " << label("lblRange").toStdString();

    wheel(rest, Qt::ControlModifier);  // one step of turning, its snapshot owed
    EXPECT_TRUE(label("lblRange").startsWith(range())) << "wheel turn: " << label("lblRange").toStdString();
    // The comparison above would also pass if the wheel had done nothing, because the label would
    // still match an unmoved line. This one shows that the line really turned.
    EXPECT_FALSE(label("lblRange").startsWith(QStringLiteral("Range=(16.00, 18.00)")));
    // The turn is still owed to the history as a snapshot, and the status label has to show that
    // count at once.
    EXPECT_TRUE(label("lblStatus").contains(QStringLiteral("Rotate: -1"))) << label("lblStatus").toStdString();

    wheel(rest, Qt::NoModifier);  // zoom
    EXPECT_TRUE(label("lblStatus").startsWith(scale())) << "wheel zoom: " << label("lblStatus").toStdString();

    shortcut(QKeySequence(Qt::CTRL | Qt::Key_R));  // fit all
    // Runs the pending events first, so the label is read once the fitted view has settled.
    QApplication::processEvents();
    EXPECT_TRUE(label("lblStatus").startsWith(scale())) << "fit: " << label("lblStatus").toStdString();

    // The mandala tool's first press looks at its centre at a scale of its own.
    TViewTransform view = w().canvasController().canvas().view();
    // 7.25 is exact in binary, so neither the label's cutting to two decimals nor the later
    // comparison suffers from rounding.
    view.FScale = {7.25f, 7.25f};
    w().canvasController().canvas().setView(view);
    EXPECT_TRUE(label("lblStatus").startsWith(QStringLiteral("Scale 7.25,"))) << label("lblStatus").toStdString();
    choose("sbMandala");
    // Makes sure the tool really changed the scale; otherwise the label could be out of date and
    // still match.
    ASSERT_NE(w().canvasController().canvas().view().FScale.x, 7.25f);
    EXPECT_TRUE(label("lblStatus").startsWith(scale())) << "mandala: " << label("lblStatus").toStdString();
}

TEST_F(WindowCommandsTest, EachStatusLabelHoldsItsTextInEnglishAndJapanese) {
    TestServices services = quietServices();
    // Has the start treat both languages as supported, whatever the machine offers. It must be set
    // before start(), which takes the services over.
    services.steps.isLanguageSupported = [](const QString&) { return true; };
    start(std::move(services));
    w().show();
    // A long line through the middle of the view and a circle round it.
    seedShapes(core(), {doc_shapes::circle({0, 0}, 12.5f, -1), line({-1234.5f, -987.25f}, {1234.5f, 987.25f})});
    for (const char* lang : {"en", "ja"}) {
        // The wide window leaves the labels plenty of room; the narrow one tests whether they
        // still fit side by side.
        for (const int width : {1280, 760}) {
            const std::string what = std::string(lang) + " at " + std::to_string(width);
            w().language().setLanguage(QString::fromLatin1(lang));
            w().resize(width, 700);
            QApplication::processEvents();
            // The view is set to fixed values in each pass, so the clicks below meet the shapes
            // whatever the resize or the previous pass did to it.
            TViewTransform view = w().canvasController().canvas().view();
            view.FScale = {10, 10};
            view.FOffset = {300, 250};
            w().canvasController().canvas().setView(view);
            // A fixed pointer position gives the status label coordinates to show.
            sendToCanvas(QEvent::MouseMove, {333, 222}, Qt::NoButton, Qt::NoButton);
            // The circle, then the line with Ctrl: every label has its text.
            clicks({screen({0, 12.5f})});
            // At x = -20 the line runs at y = -20 * 987.25 / 1234.5, about -15.99, so the press is
            // less than a tenth of a pixel off it. The point is about 25.6 mm from the origin,
            // well outside the circle of 12.5 mm.
            sendToCanvas(QEvent::MouseButtonPress, screen({-20, -16}), Qt::LeftButton, Qt::LeftButton,
                         Qt::ControlModifier);
            // The released button is named as the cause but no longer as held down, which is how
            // Qt reports a release.
            sendToCanvas(QEvent::MouseButtonRelease, screen({-20, -16}), Qt::LeftButton, Qt::NoButton,
                         Qt::ControlModifier);
            ASSERT_TRUE(isSelectedAt(core(), 0) && isSelectedAt(core(), 1)) << what;
            QApplication::processEvents();
            // The bar's own rectangle, starting at (0, 0); the labels are mapped into the same
            // coordinates before they are compared with it.
            const QRect bar = child<QStatusBar>("StatusBar1")->rect();
            std::vector<QRect> placed;
            for (const char* name :
                 {"lblStatus", "lblID", "lblRange", "lblLength", "lblTotalLength", "lblNumOfStitches"}) {
                const QLabel* l = child<QLabel>(name);
                // The width the text takes in the label's own font. It is compared with the
                // contents rectangle, which leaves out frame and margins, so a label that is wide
                // enough only with its border fails.
                const int needed = l->fontMetrics().horizontalAdvance(l->text());
                EXPECT_GE(l->contentsRect().width(), needed) << name << " in " << what << ": " << l->text().toStdString();
                const QRect in = QRect(l->mapTo(child<QStatusBar>("StatusBar1"), QPoint(0, 0)), l->size());
                EXPECT_TRUE(bar.contains(in)) << name << " shown whole in " << what;
                // Each label is compared with those placed before it, so each pair is checked
                // once.
                for (const QRect& other : placed)
                    EXPECT_FALSE(in.intersects(other)) << name << " overlaps another label in " << what;
                placed.push_back(in);
            }
            // The word changes with the language but the numbers do not. The range starts at the
            // line's own start, because the circle reaches no further than -12.5 on either axis.
            EXPECT_TRUE(label("lblRange").startsWith(QString::fromUtf8(std::string(lang) == "ja" ? "範囲" : "Range") +
                                                     QStringLiteral("=(-1234.50, -987.25)")))
                << what;
            // An empty label needs no width and would pass the width check, so the texts are also
            // checked for being there.
            EXPECT_FALSE(label("lblTotalLength").isEmpty()) << what;
            EXPECT_FALSE(label("lblStatus").isEmpty()) << what;
        }
    }
}
