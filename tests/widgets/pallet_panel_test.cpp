// Invariants under test: a left click selects exactly one entry and asks the
// window to restyle; a right click only retargets the context menu; Ctrl
// toggles visibility instead of selecting; digit keys act as presses on
// boxes 0 to 9; the editor changes the palette only on OK or Default.
#include "widgets/edit_pallet.h"
#include "widgets/pallet_panel.h"
#include "support/recording_prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Every signal of the panel, in order, as text.
struct SignalLog {
    // Entries are a name, a space and a number, such as "selected 12", in the order the signals
    // fired.
    std::vector<std::string> events;

    // The connected lambdas keep a raw pointer to this log, so it must stay at one address: a
    // copied or moved log would leave the slots writing to the old one.
    explicit SignalLog(TPalletPanel& panel) {
        // The slots below copy this lambda by value, because the local itself is gone once the
        // constructor returns.
        auto log = [this](std::string what, int i) { events.push_back(what + " " + std::to_string(i)); };
        QObject::connect(&panel, &TPalletPanel::paletteEntrySelected, [log](int i) { log("selected", i); });
        QObject::connect(&panel, &TPalletPanel::paletteEntryClicked, [log](int i) { log("clicked", i); });
        // The flag picks the word and the index follows it, so hiding entry 7 reads "hidden 7".
        QObject::connect(&panel, &TPalletPanel::paletteVisibilityToggled,
                         [log](int i, bool v) { log(v ? "shown" : "hidden", i); });
        QObject::connect(&panel, &TPalletPanel::dblClickWarningChanged,
                         [log](bool show) { log("warning", show ? 1 : 0); });
        QObject::connect(&panel, &TPalletPanel::selectShapesOfEntryRequested,
                         [log](int i) { log("selectShapes", i); });
        QObject::connect(&panel, &TPalletPanel::unselectShapesOfEntryRequested,
                         [log](int i) { log("unselectShapes", i); });
        QObject::connect(&panel, &TPalletPanel::unselectShapesOfOtherEntriesRequested,
                         [log](int i) { log("unselectOthers", i); });
        // The editor pointer is dropped; the 0 only keeps the text in the same shape as the other
        // events.
        QObject::connect(&panel, &TPalletPanel::editorAboutToOpen, [log](TfrmEditPallet*) { log("editor", 0); });
        QObject::connect(&panel, &TPalletPanel::paletteEdited, [log] { log("edited", 0); });
    }
    // Empties the log as it reads it, so each check sees just the signals fired since the previous
    // take.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so every test starts from a default palette with
// entry 0 selected and the dark background on.
class PalletPanel : public ::testing::Test {
protected:
    // Declaration order matters: the panel is constructed from the prompts and the palette, and
    // the log connects to a finished panel. Tests read results straight from pallet, since the
    // panel works on this very object.
    RecordingPrompts prompts;
    TPalletList pallet;
    TPalletPanel panel{pallet, prompts};
    SignalLog log{panel};

    // Sends a press and its release synchronously, so signals and state can be checked as soon as
    // it returns. The index must name an existing box, 0 to 39, because the pointer is used
    // unchecked.
    void press(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        TPalletBox* box = panel.box(index);
        const QPointF pos(20, 7);
        QMouseEvent ev(QEvent::MouseButtonPress, pos, box->mapToGlobal(pos), button, button, mods);
        QApplication::sendEvent(box, &ev);
        // On release the set of held buttons no longer contains the one let go, hence NoButton.
        QMouseEvent up(QEvent::MouseButtonRelease, pos, box->mapToGlobal(pos), button, Qt::NoButton, mods);
        QApplication::sendEvent(box, &up);
    }
    // Renders the box without needing the panel on screen.
    QImage image(int index) { return panel.box(index)->grab().toImage(); }
    // Keeps a context menu from staying open past its test; hiding one that is not showing has no
    // effect.
    void TearDown() override { panel.contextMenu()->hide(); }
};

TEST_F(PalletPanel, BoxesSitInTwoColumnsWithTheirHints) {
    struct Row {
        int index;
        const char* name;
        const char* column;
        const char* hint;
    };
    // The rows sit at the edges of blocks of five that alternate between the columns: 24 / 5 is 4,
    // even, so left; 25 / 5 is 5, odd, so right. Hints count from one, and entries 36 to 39 add a
    // purpose to the number.
    for (const Row& r : {Row{0, "pbPallet00", "pnlPalletLeft", "#01"}, Row{4, "pbPallet04", "pnlPalletLeft", "#05"},
                         Row{5, "pbPallet05", "pnlPalletRight", "#06"}, Row{9, "pbPallet09", "pnlPalletRight", "#10"},
                         Row{10, "pbPallet10", "pnlPalletLeft", "#11"}, Row{24, "pbPallet24", "pnlPalletLeft", "#25"},
                         Row{25, "pbPallet25", "pnlPalletRight", "#26"},
                         Row{36, "pbPallet36", "pnlPalletRight", "#37 Stitching Hole"},
                         Row{37, "pbPallet37", "pnlPalletRight", "#38 Boundary"},
                         Row{38, "pbPallet38", "pnlPalletRight", "#39 Scale"},
                         Row{39, "pbPallet39", "pnlPalletRight", "#40 Offset Preview"}}) {
        TPalletBox* box = panel.findChild<TPalletBox*>(QLatin1String(r.name));
        // Has to be an ASSERT, as the lines after it dereference the box.
        ASSERT_NE(box, nullptr) << r.name;
        EXPECT_EQ(box, panel.box(r.index));
        EXPECT_EQ(box->parentWidget()->objectName(), r.column) << r.name;
        EXPECT_EQ(box->toolTip(), r.hint) << r.name;
        EXPECT_EQ(box->size(), QSize(40, 15));
    }
    EXPECT_NE(panel.findChild<QPushButton*>("btnEditPalette"), nullptr);
    // 40 is one past the last box; an index outside the range gives null.
    EXPECT_EQ(panel.box(40), nullptr);
    EXPECT_EQ(panel.box(-1), nullptr);
}

TEST_F(PalletPanel, LeftClickSelectsAndAsksToRestyle) {
    press(12, Qt::LeftButton);
    EXPECT_EQ(log.take(), (Events{"selected 12", "clicked 12"}));
    EXPECT_EQ(pallet.getSelectedPalletIndex(), 12);
    // The panel's own index is the target of the context menu. A left click moves it together with
    // the palette's selection, while a right click moves it alone.
    EXPECT_EQ(panel.selectedPaletteIndex(), 12);
    // Entry 0 was selected at the start, so this shows that the old selection is cleared.
    EXPECT_FALSE(pallet.at(0).FIsSelected);

    // Selected box framed in red, the others not.
    EXPECT_EQ(image(12).pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image(0).pixel(0, 0), 0xFF000000u);

    press(12, Qt::MiddleButton);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(PalletPanel, RightClickOnlyRetargetsContextMenu) {
    // Selecting 3 first makes the palette's selection differ from the later menu target, 17.
    press(3, Qt::LeftButton);
    log.take();
    press(17, Qt::RightButton);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(pallet.getSelectedPalletIndex(), 3);
    EXPECT_EQ(panel.selectedPaletteIndex(), 17);

    // A failing ASSERT leaves just this lambda, not the test, so a missing action is reported and
    // the next trigger still runs.
    auto trigger = [this](const char* name) {
        QAction* a = panel.findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(panel.contextMenu()->actions().contains(a)) << name;
        a->trigger();
    };
    trigger("actLinePaletteSelectAll");
    trigger("actLinePaletteUnselectLineType");
    trigger("actLinePaletteUnselectOthers");
    trigger("actLinePaletteShowHide");
    // Hiding through the menu gives no "warning" event, unlike a Ctrl click.
    EXPECT_EQ(log.take(), (Events{"selectShapes 17", "unselectShapes 17", "unselectOthers 17", "hidden 17"}));
    EXPECT_FALSE(pallet.at(17).FIsVisible);
    EXPECT_EQ(pallet.getSelectedPalletIndex(), 3);
}

TEST_F(PalletPanel, ContextActionsBeforeAnyTargetDoNothing) {
    // Entry 0 is already selected in the palette, yet the actions must not fall back to it:
    // without a click there is no target.
    for (QAction* a : panel.contextMenu()->actions())
        a->trigger();
    EXPECT_TRUE(log.take().empty());
}

TEST_F(PalletPanel, CtrlClickTogglesVisibilityInsteadOfSelecting) {
    press(7, Qt::LeftButton, Qt::ControlModifier);
    // The double-click warning is withdrawn before the visibility changes, and there is no
    // "selected" or "clicked".
    EXPECT_EQ(log.take(), (Events{"warning 0", "hidden 7"}));
    EXPECT_FALSE(pallet.at(7).FIsVisible);
    EXPECT_EQ(pallet.getSelectedPalletIndex(), 0);
    EXPECT_EQ(image(7).pixel(8, 3), 0xFFFFFFFFu);  // white cross on the dark canvas

    press(7, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(log.take(), (Events{"warning 0", "shown 7"}));
    EXPECT_TRUE(pallet.at(7).FIsVisible);
    EXPECT_EQ(image(7).pixel(8, 3), 0xFF000000u);
}

TEST_F(PalletPanel, DoubleClickShowsWarning) {
    TPalletBox* box = panel.box(2);
    // The double click is sent without the press that would precede it in real use, so the log
    // holds the warning alone.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &dbl);
    EXPECT_EQ(log.take(), (Events{"warning 1"}));
}

TEST_F(PalletPanel, DigitKeysPressTheFirstTenBoxes) {
    struct Case {
        QChar key;
        Qt::KeyboardModifiers mods;
        Events expected;
    };
    // Keys follow the keyboard row: '1' gives box 0, '9' gives box 8 and '0' comes last with box
    // 9. Shift changes nothing, while Ctrl hides, as with the mouse. '/' is the character just
    // before '0', and U+0663 counts as a digit in Unicode, so a plain isDigit test would let it
    // through.
    const Case cases[] = {
        {QLatin1Char('1'), Qt::NoModifier, {"selected 0", "clicked 0"}},
        {QLatin1Char('5'), Qt::ShiftModifier, {"selected 4", "clicked 4"}},
        {QLatin1Char('9'), Qt::NoModifier, {"selected 8", "clicked 8"}},
        {QLatin1Char('0'), Qt::NoModifier, {"selected 9", "clicked 9"}},
        {QLatin1Char('3'), Qt::ControlModifier, {"warning 0", "hidden 2"}},
        {QLatin1Char('a'), Qt::NoModifier, {}},
        {QLatin1Char('/'), Qt::NoModifier, {}},
        {QChar(0x0663), Qt::NoModifier, {}},  // a digit of another script
    };
    for (const Case& c : cases) {
        panel.selectPaletteByDigitKey(c.key, c.mods);
        EXPECT_EQ(log.take(), c.expected) << QString(c.key).toStdString();
    }
    // The rows share one panel, and those after '0' select nothing, so 9 remains.
    EXPECT_EQ(pallet.getSelectedPalletIndex(), 9);
    EXPECT_FALSE(pallet.at(2).FIsVisible);
}

TEST_F(PalletPanel, ShowAllMakesEveryEntryVisibleAndSelectsFirst) {
    press(30, Qt::LeftButton);
    press(31, Qt::LeftButton, Qt::ControlModifier);
    panel.togglePaletteVisibility(36);
    log.take();
    panel.showAllPaletteEntries(true);
    // Entries 31 and 36 become visible again without a "shown" event each; the single "selected 0"
    // reports the whole change.
    EXPECT_EQ(log.take(), (Events{"selected 0"}));
    for (int i = 0; i < TPalletList::count(); ++i)
        EXPECT_TRUE(pallet.at(i).FIsVisible) << i;
    EXPECT_EQ(pallet.getSelectedPalletIndex(), 0);
}

TEST_F(PalletPanel, BackgroundSwitchRepaintsBoxesInOtherColour) {
    struct Case {
        bool dark;
        QRgb background;
        QRgb line;
    };
    // The panel starts dark, so each row is a real switch, and the last one proves that going back
    // to white works as well.
    for (const Case& c : {Case{false, 0xFFFFFFFF, 0xFF00008B}, Case{true, 0xFF000000, 0xFF00FFFF},
                          Case{false, 0xFFFFFFFF, 0xFF00008B}}) {
        panel.setBlackBackgroundMode(c.dark);
        const QImage box = image(1);  // entry 1 is not selected: no frame
        EXPECT_EQ(box.pixel(20, 2), c.background) << c.dark;
        const QImage first = image(0);
        // Row 7 is the middle of the 15-pixel box, where the line runs. Entry 0 is selected, but
        // its frame stays at the edge.
        EXPECT_EQ(first.pixel(20, 7), c.line) << c.dark;
        EXPECT_EQ(pallet.styleOf(0).color, c.line) << c.dark;
    }
}

TEST_F(PalletPanel, BoxPaintingTable) {
    // Pixels: on the frame (0, 3), on the cross (8, 3), on the line (5, 7).
    struct Case {
        const char* name;
        bool selected, visible, dark;
        QRgb frame, cross, line;
    };
    // The frame is red if selected, otherwise the background colour; the cross contrasts with the
    // background and appears only on hidden entries; the line takes the colour of the current
    // mode. So "selected hidden" on white gives red, black and blue.
    const Case cases[] = {
        {"plain dark", false, true, true, 0xFF000000, 0xFF000000, 0xFFFF0000},
        {"plain white", false, true, false, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF0000FF},
        {"selected", true, true, true, 0xFFFF0000, 0xFF000000, 0xFFFF0000},
        {"hidden dark", false, false, true, 0xFF000000, 0xFFFFFFFF, 0xFFFF0000},
        {"hidden white", false, false, false, 0xFFFFFFFF, 0xFF000000, 0xFF0000FF},
        {"selected hidden", true, false, false, 0xFFFF0000, 0xFF000000, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        TDrawPallet e;
        e.FColor_BlackMode = 0xFFFF0000;
        e.FColor_WhiteMode = 0xFF0000FF;
        e.FIsBlackBackgroundMode = c.dark;
        e.FIsSelected = c.selected;
        e.FIsVisible = c.visible;
        QImage img(40, 15, QImage::Format_ARGB32);
        // Green is none of the expected colours, so a pixel left unpainted fails the check.
        img.fill(Qt::green);
        QPainter p(&img);
        paintPalletBox(p, e, img.size(), c.dark);
        // Painting has to end before the image is read.
        p.end();
        EXPECT_EQ(img.pixel(0, 3), c.frame) << c.name;
        EXPECT_EQ(img.pixel(8, 3), c.cross) << c.name;
        EXPECT_EQ(img.pixel(5, 7), c.line) << c.name;
    }
}

TEST_F(PalletPanel, EditorCancelLeavesPaletteUntouched) {
    press(17, Qt::LeftButton);
    log.take();
    const TPalletList before = pallet;
    int chosen = -1;
    // The runner takes the place of showing the dialog: it works the editor's controls and returns
    // the result code the panel acts on.
    panel.setEditorRunner([&](TfrmEditPallet& editor) {
        chosen = editor.chosenIndex();
        editor.findChild<QLineEdit*>("edColor")->setText("#112233");
        // Switching entries between the two edits means Cancel has to discard changes to both 17
        // and 3.
        editor.chooseEntry(3);
        editor.findChild<QRadioButton*>("rbSolid")->setChecked(true);
        return int(TfrmEditPallet::ResultCancel);
    });
    panel.editPalette();
    EXPECT_EQ(chosen, 17) << "the editor opens on the selected entry";
    EXPECT_EQ(pallet, before);
    EXPECT_EQ(log.take(), (Events{"editor 0"}));
}

TEST_F(PalletPanel, EditorOkAppliesEveryEditAtOnce) {
    panel.setEditorRunner([](TfrmEditPallet& editor) {
        editor.chooseEntry(3);
        editor.findChild<QLineEdit*>("edColor")->setText("#112233");
        editor.findChild<QCheckBox*>("chkIgnoreInPrinting")->setChecked(true);
        // Edits belong to the entry chosen at that moment, and those on entry 3 must survive the
        // move to 36.
        editor.chooseEntry(36);
        editor.findChild<QRadioButton*>("rbDash")->setChecked(true);
        editor.findChild<QDoubleSpinBox*>("nbThickness")->setValue(2.5);
        return int(TfrmEditPallet::ResultOk);
    });
    panel.editPalette();
    EXPECT_EQ(log.take(), (Events{"editor 0", "edited 0"}));
    EXPECT_EQ(pallet.at(3).FColor_BlackMode, 0xFF112233u);
    // The colour field writes just the colour of the current mode, here the dark one, so the
    // white-mode colour keeps its built-in value.
    EXPECT_EQ(pallet.at(3).FColor_WhiteMode, 0xFFBDB76Bu);
    EXPECT_TRUE(pallet.at(3).FIgnoreInPrinting);
    EXPECT_EQ(pallet.at(36).FDash, TStrokeDash::Dash);
    EXPECT_FLOAT_EQ(pallet.at(36).FThickness, 2.5f);
    // Choosing entries inside the editor does not move the palette's selection.
    EXPECT_EQ(pallet.getSelectedPalletIndex(), 0);
    EXPECT_EQ(image(3).pixel(20, 7), 0xFF112233u);
}

TEST_F(PalletPanel, EditorDefaultResetsBuiltInPaletteNotThePreviousOne) {
    // These writes bypass the panel and give no signals; they set up differences that Default must
    // either reset or keep.
    pallet.at(0).FDash = TStrokeDash::Dot;
    pallet.at(0).FColor_BlackMode = 0xFF445566;
    pallet.at(4).FDash = TStrokeDash::Solid;
    pallet.at(4).FIgnoreInPrinting = true;
    panel.togglePaletteVisibility(5);
    press(6, Qt::LeftButton);
    log.take();
    panel.setEditorRunner([](TfrmEditPallet& editor) {
        // This edit is dropped too: after Default, entry 10 has its built-in colour, not #ABCDEF.
        editor.chooseEntry(10);
        editor.findChild<QLineEdit*>("edColor")->setText("#ABCDEF");
        return int(TfrmEditPallet::ResultDefault);
    });
    panel.editPalette();
    EXPECT_EQ(log.take(), (Events{"editor 0", "edited 0"}));
    // A newly built list supplies the built-in values to compare with.
    const TPalletList fresh;
    EXPECT_EQ(pallet.at(0).FColor_BlackMode, fresh.at(0).FColor_BlackMode);
    EXPECT_EQ(pallet.at(0).FDash, TStrokeDash::Dot) << "a user dash on entry 0 survives";
    EXPECT_EQ(pallet.at(4).FDash, TStrokeDash::Dot) << "entry 4's dash is reset";
    // Default leaves the printing flag, visibility and selection as the user had them.
    EXPECT_TRUE(pallet.at(4).FIgnoreInPrinting);
    EXPECT_EQ(pallet.at(10).GetColor(), fresh.at(10).GetColor());
    EXPECT_FALSE(pallet.at(5).FIsVisible);
    EXPECT_EQ(pallet.getSelectedPalletIndex(), 6);
}

TEST_F(PalletPanel, EditButtonOpensEditor) {
    int runs = 0;
    panel.setEditorRunner([&runs](TfrmEditPallet&) {
        ++runs;
        return int(TfrmEditPallet::ResultCancel);
    });
    // The click runs the handler synchronously, so the counter is final when it returns.
    panel.findChild<QPushButton*>("btnEditPalette")->click();
    EXPECT_EQ(runs, 1);
}

}  // namespace
