// Invariants under test: the iron tree chooses the stitch tool's iron and
// blade count the way its clicks promise, and start-up chooses the 4 mm
// diamond iron when the set has it; the stitching tab's boxes follow their
// pitch mode; the simulation switch toggles once per debounced F6 and
// follows the leather simulator tool; the toolbox edits the window's iron
// set in place, asks through the prompts before losing edits, refuses what
// cannot be applied, and leaves holes in the shape of their irons with one
// history step only for the selected holes it was asked to change.
#include "main_window_fixture.h"
#include "support/editor_shapes.h"

#include "core/atomic_file.h"
#include "model/pricking_iron_group.h"
#include "model/vek_path.h"
#include "tools/stitch_options.h"
#include "widgets/number_box.h"
#include "widgets/pricking_iron_toolbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

// The helpers reach the tree, the tab's boxes and the toolbox through the widgets, mostly by
// object name, and check the outcome in the stitch options, the window's iron set and the
// document. They look up the window anew at each call, which lets a test shut it down and start
// another.
class PrickingIronsTest : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }
    // The window is shown and its events are run because the clicks below aim at item rectangles,
    // which need a finished layout.
    TfrmTesvano& startShown() {
        start(quietServices());
        window->show();
        QApplication::processEvents();
        return *window;
    }
    const TStitchOptions& options() { return w().editorCore().toolOptions().get<TStitchOptions>(); }
    const TPrickingIronGroups& groups() { return w().state().stitching.FPrickingIronGroups; }
    QTreeWidget* tree() { return w().findChild<QTreeWidget*>(QStringLiteral("tvPrickingIrons")); }
    template <class T>
    T* named(const char* name) {
        T* found = w().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The group item of a group of the set.
    QTreeWidgetItem* itemOf(const TPrickingIronGroupRef& group) {
        // The tree lists the groups in the order of the set, so a position in one is a row in the
        // other. A group that is not in the set gives the row past the end, for which Qt returns a
        // null item.
        const auto at = std::find(groups().begin(), groups().end(), group) - groups().begin();
        return tree()->topLevelItem(int(at));
    }
    // A left click on the item's row, as the pointer makes it.
    void clickItem(QTreeWidgetItem* item) {
        // An item scrolled out of sight has a rectangle outside the viewport, so it is brought
        // into view and the scrolling settled before its centre is taken.
        tree()->scrollToItem(item);
        QApplication::processEvents();
        const QPoint at = tree()->visualItemRect(item).center();
        // Item views handle the mouse in their viewport, and visualItemRect is in the viewport's
        // coordinates too, so the events go there and not to the tree itself.
        QWidget* port = tree()->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, at, port->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(port, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, port->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(port, &release);
    }
    // The result is null when no group has this letter and pitch; tests that depend on a certain
    // group assert it first.
    TPrickingIronGroupRef group(const char* letter, float pitch) {
        return findPrickingIronGroup(groups(), QString::fromLatin1(letter), pitch, false);
    }
    // Runs work on the toolbox once it is shown; Ctrl+H opens it unless
    // byButton, then the tab's button does.
    void withToolbox(const std::function<void(TfrmChangeStitchingHoleType&)>& work, bool byButton = false) {
        bool ran = false;
        // Opening the dialog blocks until it is closed, so the work has to be queued beforehand.
        // The timer fires inside the dialog's own event loop, while the locals captured by
        // reference are still alive.
        QTimer::singleShot(0, &w(), [&] {
            auto* dialog = w().findChild<TfrmChangeStitchingHoleType*>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->isVisible());
            ran = true;
            // A failed ASSERT inside work returns from work alone. The check after it then still
            // closes the dialog, without which the call that opened it would not return.
            work(*dialog);
            if (dialog->isVisible())  // the test left it open: it ends here
                dialog->reject();
        });
        if (byButton) {
            named<QToolButton>("btnOpenPrickingToolbox")->click();
        } else {
            QAction* open = nullptr;
            // The action is found by its shortcut and triggered directly, so the test depends on
            // Ctrl+H being bound but not on which widget has the keyboard focus.
            for (QAction* a : w().findChildren<QAction*>())
                if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_H))
                    open = a;
            ASSERT_NE(open, nullptr);
            open->trigger();
        }
        // The flag is set only once the dialog was found, so a toolbox that did not open, or an
        // opening that did not wait for it, fails here instead of skipping the checks in work
        // unnoticed.
        EXPECT_TRUE(ran);
        EXPECT_EQ(w().findChild<TfrmChangeStitchingHoleType*>(), nullptr) << "the dialog is freed";
    }
    // A click on the group's line in the toolbox's list.
    static void selectGroup(TfrmChangeStitchingHoleType& d, const TPrickingIronGroupRef& g,
                            const TPrickingIronGroups& all) {
        // The list's rows follow the order of the set passed in, so that set has to be the current
        // one; after a move, an older copy would point at the wrong row.
        QListWidget* list = d.lbPrickingIronGroups;
        QListWidgetItem* item = list->item(int(std::find(all.begin(), all.end(), g) - all.begin()));
        list->scrollToItem(item);
        const QPoint at = list->visualItemRect(item).center();
        QWidget* port = list->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, at, port->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(port, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, port->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(port, &release);
        // The tests edit whatever group is selected, so a click that missed its row must stop here
        // rather than change another group.
        ASSERT_EQ(d.getSelectedGroup(), g);
    }
    // The hole is given the group's own shared iron, not a copy, so an edit of the group's iron
    // reaches it. The returned index is what shape() takes.
    int addHole(const TPrickingIronGroupRef& g, TPointF at, bool selected) {
        TVek_Path hole(36, 0xFF00FF00, 1.0f, TStrokeDash::Solid, -1);
        hole.createStichPath(at, false, g->ironRef(), 0.0f, 0.0f);
        return addCommittedShape(w().editorCore(), hole, selected);
    }
    // This is a reference into the document, so a test that compares an outline before and after
    // an edit copies the data first.
    const TVek_Path& shape(int i) { return w().editorCore().document().at(i); }
    int steps() { return w().editorCore().history().undoCount(); }
};

}  // namespace

TEST_F(PrickingIronsTest, StartUpChoosesTheFourMillimetreDiamondWithOneBlade) {
    startShown();
    const TPrickingIronGroupRef d4 = group("D", 4.0f);
    ASSERT_NE(d4, nullptr);
    EXPECT_EQ(options().FSelectedPrickingIron, d4->ironRef());
    EXPECT_EQ(options().FSelectedNumOfBlades, 1);
    EXPECT_DOUBLE_EQ(named<TNumberBox>("nbFixedPitchLen1")->value(), 4.0);

    ASSERT_EQ(tree()->topLevelItemCount(), int(groups().size()));
    for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree()->topLevelItem(i);
        const TPrickingIronGroup& g = *groups()[std::size_t(i)];
        // Only the chosen group is open. The addresses are compared, so another group with the
        // same letter and pitch would not pass for it.
        EXPECT_EQ(top->isExpanded(), &g == d4.get()) << i;
        ASSERT_EQ(top->childCount(), int(g.AvailableBlades().size()));
        for (int j = 0; j < top->childCount(); ++j)
            EXPECT_EQ(top->child(j)->text(0),
                      top->text(0) + QStringLiteral("(%1)").arg(g.AvailableBlades()[std::size_t(j)]));
    }
    // The current row is the group's first blade item, the one for a single blade, and not the
    // group's own row.
    EXPECT_EQ(tree()->currentItem(), itemOf(d4)->child(0));
}

TEST_F(PrickingIronsTest, AnIronSetWithoutTheFourMillimetreDiamondChoosesNothing) {
    startShown();
    const QString folder = w().state().services.FAppDataPath;
    // A shut-down writes the iron file, so the test's own file is put in place after it and before
    // the next start; written earlier, it would be mixed with the first window's set.
    shutDown();
    TPrickingIronGroups own;
    // This iron has the right pitch but another letter, which shows that start-up does not settle
    // for the pitch alone.
    own.push_back(std::make_shared<TPrickingIronGroup>());  // "F", pitch 4
    QFile file(prickingIronFilePath(folder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(prickingIronFileBytes(own));
    file.close();

    startShown();
    ASSERT_EQ(groups().size(), 1u);
    EXPECT_EQ(options().FSelectedPrickingIron, nullptr);
    // The box stays at 1 and does not take the pitch 4 of the only group, since nothing was
    // chosen.
    EXPECT_DOUBLE_EQ(named<TNumberBox>("nbFixedPitchLen1")->value(), 1.0);
    EXPECT_EQ(tree()->currentItem(), nullptr);
    EXPECT_FALSE(tree()->topLevelItem(0)->isExpanded());
}

TEST_F(PrickingIronsTest, TreeClicksChooseTheIronAndBladeCount) {
    startShown();
    choose("sbStitch");
    QApplication::processEvents();
    const TPrickingIronGroupRef d4 = group("D", 4.0f);
    const TPrickingIronGroupRef f3 = group("F", 3.0f);
    ASSERT_NE(f3, nullptr);

    // A collapsed group: the others collapse, its one blade is chosen.
    clickItem(itemOf(f3));
    EXPECT_TRUE(itemOf(f3)->isExpanded());
    EXPECT_FALSE(itemOf(d4)->isExpanded());
    EXPECT_EQ(options().FSelectedPrickingIron, f3->ironRef());
    EXPECT_EQ(options().FSelectedNumOfBlades, 1);
    EXPECT_EQ(tree()->currentItem(), itemOf(f3)->child(0));
    EXPECT_DOUBLE_EQ(named<TNumberBox>("nbFixedPitchLen1")->value(), 3.0);

    // The five-blade item of that group.
    QTreeWidgetItem* five = nullptr;
    // The item is sought by its text and not by a fixed row, so the test does not depend on where
    // 5 stands among the blade counts.
    for (int j = 0; j < itemOf(f3)->childCount(); ++j)
        if (itemOf(f3)->child(j)->text(0).endsWith(QStringLiteral("(5)")))
            five = itemOf(f3)->child(j);
    ASSERT_NE(five, nullptr);
    clickItem(five);
    EXPECT_EQ(options().FSelectedNumOfBlades, 5);

    // An expanded group changes nothing.
    clickItem(itemOf(f3));
    // Had the click chosen the group again, the count would have gone back to one blade, as it did
    // on the first click; the 5 shows that the earlier choice stands.
    EXPECT_EQ(options().FSelectedNumOfBlades, 5);
    EXPECT_EQ(options().FSelectedPrickingIron, f3->ironRef());
}

TEST_F(PrickingIronsTest, InInchModeTheClickedIronsPitchShowsInInches) {
    // The option is written before the window starts, because it is read at the start; the
    // assertion on the unit mode below confirms that it took effect.
    writeOptionsText(QStringLiteral("[General]\nUnit=1\n"));
    startShown();
    choose("sbStitch");
    QApplication::processEvents();
    const TPrickingIronGroupRef f3 = group("F", 3.0f);
    clickItem(itemOf(f3));
    auto* pitch = named<TNumberBox>("nbFixedPitchLen1");
    const TLengthFormatSettings inches = w().state().services.FOptions.LengthFormatSettings();
    ASSERT_EQ(inches.UnitMode, TUnitMode::umIN);
    EXPECT_EQ(pitch->unitMode(), TUnitMode::umIN);
    // With no box to fill, the call serves for its return value: 3 mm is about 0.118 inches, in
    // the form a box would hold it.
    EXPECT_DOUBLE_EQ(pitch->value(), setNumberBoxValueFromMm(3.0, nullptr, inches));
    // The option stays in millimetres while the box shows inches. The tolerance of 0.05 mm leaves
    // room for rounding on the way to inches and back.
    EXPECT_NEAR(options().fixedPitch, 3.0f, 0.05f);
}

TEST_F(PrickingIronsTest, TheTabsPitchModeEnablesItsBoxes) {
    startShown();
    choose("sbStitch");
    auto* pitch = named<TNumberBox>("nbFixedPitchLen1");
    auto* count = named<TNumberBox>("nbNumOfStitchingHoles");
    // Automatic pitch is the mode at start-up. It uses neither box, so both are disabled.
    EXPECT_TRUE(named<QRadioButton>("rbAutoPitchAdjust")->isChecked());
    EXPECT_FALSE(pitch->isEnabled());
    EXPECT_FALSE(count->isEnabled());

    // A new count (the disabled box takes no keys; its value changes all
    // the same) chooses the mode that uses it.
    count->setValue(12);
    EXPECT_TRUE(named<QRadioButton>("rbSetNumOfHoles")->isChecked());
    EXPECT_TRUE(count->isEnabled());
    EXPECT_EQ(options().pitchMode, TPitchMode::SetNumber);
    EXPECT_EQ(options().numOfStitchingHoles, 12);

    named<QRadioButton>("rbFixedPitch")->click();
    EXPECT_TRUE(pitch->isEnabled());
    EXPECT_FALSE(count->isEnabled());
    EXPECT_EQ(options().pitchMode, TPitchMode::Fixed);

    named<QRadioButton>("rbAutoPitchAdjust")->click();
    EXPECT_FALSE(pitch->isEnabled());
    EXPECT_FALSE(count->isEnabled());
    EXPECT_EQ(options().pitchMode, TPitchMode::Auto);

    // Each click flips a switch from its start-up state: inverted goes on, the other two go off.
    // The odd stitches are left alone and must stay on, which shows that the even switch does not
    // touch them.
    named<QCheckBox>("chkInverted")->click();
    named<QCheckBox>("chkReduceOneBlade")->click();
    named<QCheckBox>("chkShowEvenStitches")->click();
    EXPECT_TRUE(options().FIsInvertedStitchMode);
    EXPECT_FALSE(options().reduceOneBlade);
    EXPECT_FALSE(options().showEvenStitches);
    EXPECT_TRUE(options().showOddStitches);
}

TEST_F(PrickingIronsTest, TheSimulationSwitchTogglesOncePerDebouncedF6AndFollowsTheLeatherTool) {
    startShown();
    auto* show = named<QCheckBox>("chkShowStitchPattern");
    QAction* f6 = named<QAction>("actShowHideStitchingSimulator");
    // The key events go to the window itself, as the debounce works on keys; triggering the action
    // would not test it.
    auto pressF6 = [this] {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
        QApplication::sendEvent(&w(), &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_F6, Qt::NoModifier);
        QApplication::sendEvent(&w(), &up);
    };
    pressF6();
    // Two toggles would leave the pattern off again, so finding it on proves that the second press
    // was ignored.
    pressF6();  // well within 400 ms
    EXPECT_TRUE(options().FShowStitchPattern);
    EXPECT_TRUE(show->isChecked());
    EXPECT_TRUE(f6->isChecked());
    // The box is not held back by the key's debounce: its click takes effect at once although F6
    // was pressed just before.
    show->click();
    EXPECT_FALSE(options().FShowStitchPattern);

    const TPalletList& palette = w().editorCore().style().FPalletList;
    // Entry 36 is the one addHole draws its holes with. It has to be visible at first, or finding
    // it hidden under the simulator would prove nothing.
    ASSERT_TRUE(palette.find(36)->FIsVisible);
    choose("sbLeatherSimulator");
    EXPECT_FALSE(palette.find(36)->FIsVisible) << "hole outlines hidden";
    EXPECT_TRUE(options().FShowStitchPattern);
    EXPECT_TRUE(show->isChecked());
    choose("sbLine");
    EXPECT_TRUE(palette.find(36)->FIsVisible);
    // The pattern was off before the simulator was chosen, and leaving the simulator turns it off
    // again along with the box and the F6 action.
    EXPECT_FALSE(options().FShowStitchPattern);
    EXPECT_FALSE(show->isChecked());
    EXPECT_FALSE(f6->isChecked());
}

TEST_F(PrickingIronsTest, ToolboxRefusesWhatItCannotDoAndKeepsTheListInPlace) {
    startShown();
    choose("sbStitch");  // the iron page offers the toolbox
    const TPrickingIronGroupRef first = groups().front();
    const TPrickingIronGroupRef last = groups().back();
    // The copy holds the same groups as the window's set, so comparing the two lists checks which
    // groups there are and their order but not what is in them. The contents are checked
    // separately.
    const TPrickingIronGroups before = groups();
    withToolbox([&](TfrmChangeStitchingHoleType& d) {
        EXPECT_EQ(d.lbPrickingIronGroups->count(), int(groups().size()));
        EXPECT_EQ(d.getSelectedGroup(), nullptr);
        EXPECT_FALSE(d.pnlProperties->isEnabled());

        selectGroup(d, first, groups());
        EXPECT_TRUE(d.pnlProperties->isEnabled());
        EXPECT_FALSE(d.btnDeletePrickingIronGroup->isEnabled()) << "built in";
        EXPECT_FALSE(d.btnPTB_ApplyChange->isEnabled()) << "loading a group is no edit";
        // A disabled button swallows click(), so the handler is called directly to reach its own
        // refusal.
        d.btnDeletePrickingIronGroupClick();  // as a click would, were it enabled
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text,
                  QStringLiteral("This pricking iron group is defined by system. Cannot be deleted."));
        // The first group cannot go up and the last cannot go down; both moves must leave the
        // selection and the order as they were.
        d.btnUp->click();
        EXPECT_EQ(d.getSelectedGroup(), first);
        selectGroup(d, last, groups());
        d.btnDown->click();
        EXPECT_EQ(groups(), before);

        // Refused blade counts: a message, the group unchanged.
        const std::vector<int> blades = last->AvailableBlades();
        const QString name = last->PrickingIron().Name();
        d.edPrickingIronName->setText(QStringLiteral("Changed"));
        // The three texts fail in different ways: a comma instead of a plain space, a count below
        // 1, and a number too large for a 32-bit int.
        for (const char* text : {"2, 5", "0 2", "99999999999"}) {
            d.edNumOfBlades->setText(QString::fromLatin1(text));
            d.btnPTB_ApplyChange->click();
            // The name was edited along with the counts, so both are checked: a refusal must come
            // before anything is written to the group, or half of the edit would remain.
            EXPECT_EQ(last->AvailableBlades(), blades) << text;
            EXPECT_EQ(last->PrickingIron().Name(), name) << text;
        }
        // One message came from the refused deletion and one from each of the three texts. Index 2
        // is therefore the answer to "0 2".
        ASSERT_EQ(prompts.messages.size(), 4u);
        EXPECT_EQ(prompts.messages[2].text, QStringLiteral(
            "Please put 1 or larger number(s) in the numbers of blades field separated by space."));

        // OK with those edits, Yes: they are refused again and the dialog stays.
        prompts.answers = {Prompts::Answer::Yes};
        d.Button1->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.edPrickingIronName->text(), QStringLiteral("Changed"));
        // Cancel keeps it open too; No discards.
        prompts.answers = {Prompts::Answer::Cancel};
        d.Button1->click();
        EXPECT_TRUE(d.isVisible());
        prompts.answers = {Prompts::Answer::No};
        d.Button1->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(groups(), before);
    EXPECT_EQ(last->PrickingIron().Name().contains(QStringLiteral("Changed")), false);
    // Each of the three OK clicks asked once: Yes, Cancel and No. The refused Apply clicks raised
    // messages but no question.
    EXPECT_EQ(prompts.questions.size(), 3u);
}

TEST_F(PrickingIronsTest, ToolboxSpeaksTheChosenLanguageDownToItsOkAndCancel) {
    startShown();
    choose("sbStitch");  // the iron page offers the toolbox
    // OK reads the same in both languages, so it is the Cancel and reverse texts that show a
    // translation took place.
    const struct {
        const char* lang;
        const char* ok;
        const char* cancel;
        const char* invert;
    } cases[] = {{"ja", "OK", "キャンセル", "刃の向きを反転"}, {"de", "OK", "Abbrechen", "Zinken umkehren"}};
    for (const auto& c : cases) {
        // The language changes while the window runs, and each pass opens a new dialog, so its
        // texts must come from the language current at that moment.
        w().language().setLanguage(QString::fromLatin1(c.lang));
        withToolbox([&](TfrmChangeStitchingHoleType& d) {
            EXPECT_EQ(d.Button1->text(), QString::fromUtf8(c.ok)) << c.lang;
            EXPECT_EQ(d.Button2->text(), QString::fromUtf8(c.cancel)) << c.lang;
            EXPECT_EQ(d.chkPTB_Invert->text(), QString::fromUtf8(c.invert)) << c.lang;
            d.Button2->click();
        });
    }
}

TEST_F(PrickingIronsTest, ApplyThenCancelKeepsTheEditAndReshapesItsHolesWithoutAStep) {
    startShown();
    const TPrickingIronGroupRef f3 = group("F", 3.0f);
    const int hole = addHole(f3, {10, 10}, false);
    const int other = addHole(group("D", 4.0f), {20, 10}, false);
    const TPathData otherOutline = shape(other).Data();
    // Adding the holes may mark the document as changed. The flag is cleared here so that finding
    // it set at the end can be put down to the toolbox.
    w().editorCore().setChangedFlag(false);
    choose("sbStitch");
    const int stepsBefore = steps();
    withToolbox([&](TfrmChangeStitchingHoleType& d) {
        selectGroup(d, f3, groups());
        EXPECT_EQ(d.edNumOfBlades->text(), QStringLiteral("1 2 5 10"));
        d.cmbStitchingHoleType->setCurrentIndex(2);  // flat
        // The counts are typed out of order and without 1. Expected are 1, 10, 5, 2: the missing 1
        // is put in front and the typed order is kept, not sorted.
        d.edNumOfBlades->setText(QStringLiteral("10 5 2"));
        EXPECT_TRUE(d.btnPTB_ApplyChange->isEnabled());
        d.btnPTB_ApplyChange->click();
        EXPECT_FALSE(d.btnPTB_ApplyChange->isEnabled());
        // Cancel closes the dialog but does not take back what Apply has already written to the
        // group.
        d.Button2->click();
    });
    EXPECT_EQ(f3->PrickingIron().BladeType(), QStringLiteral("L"));
    EXPECT_TRUE(f3->IsSystemGroup()) << "an applied built-in group stays built in";
    EXPECT_EQ(f3->AvailableBlades(), (std::vector<int>{1, 10, 5, 2}));
    EXPECT_EQ(shape(hole).StitchType(), QStringLiteral("L")) << "the hole took its iron's new shape";
    // The hole of the other group must keep its outline: only holes whose iron was edited are
    // reshaped.
    EXPECT_EQ(shape(other).Data(), otherOutline);
    // Neither hole was selected, so no history step is due even though one of them changed its
    // shape.
    EXPECT_EQ(steps(), stepsBefore);
    EXPECT_TRUE(w().editorCore().document().IsChanged()) << "closing asks to save the new shapes";
    // The tree shows the new blade counts.
    EXPECT_EQ(itemOf(f3)->childCount(), 4);
    EXPECT_TRUE(itemOf(f3)->child(1)->text(0).endsWith(QStringLiteral("(10)")));
}

TEST_F(PrickingIronsTest, OkAfterOnlyReverseBladeReshapesTheSelectedHolesInOneStep) {
    startShown();
    const TPrickingIronGroupRef d4 = group("D", 4.0f);
    const TPrickingIronGroupRef f3 = group("F", 3.0f);
    // Both holes start with the same iron and differ in being selected, so any difference between
    // them at the end comes from the selection.
    const int selected = addHole(d4, {10, 10}, true);
    const int unselected = addHole(d4, {20, 10}, false);
    const TPathData kept = shape(unselected).Data();
    const int stepsBefore = steps();
    withToolbox(
        [&](TfrmChangeStitchingHoleType& d) {
            selectGroup(d, f3, groups());
            d.chkPTB_Invert->click();
            EXPECT_FALSE(d.btnPTB_ApplyChange->isEnabled()) << "a preview switch is no edit";
            d.Button1->click();  // no question: nothing to apply
        });
    EXPECT_TRUE(prompts.questions.empty());
    // The iron and the slant of the selected hole change together in a single step, so one undo
    // covers both.
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_EQ(shape(selected).PrickingIron(), f3->ironRef());
    EXPECT_TRUE(shape(selected).StitchInversed());
    EXPECT_EQ(shape(unselected).Data(), kept);
    EXPECT_FALSE(shape(unselected).StitchInversed());

    // With no group chosen the selected holes keep their own iron and take
    // the dialog's slant, again as one step.
    withToolbox([&](TfrmChangeStitchingHoleType& d) { d.Button1->click(); });
    EXPECT_EQ(steps(), stepsBefore + 2);
    EXPECT_EQ(shape(selected).PrickingIron(), f3->ironRef());
    // The reverse switch does not carry over from the first opening: the new dialog starts with it
    // off, and OK sets the hole back to that.
    EXPECT_FALSE(shape(selected).StitchInversed());
}

TEST_F(PrickingIronsTest, ADeletedGroupsIronStaysWithItsHolesAndTheStitchTool) {
    startShown();
    choose("sbStitch");
    // The count is taken before the new group exists, so that group is first at index count and,
    // after one move up, at index count - 1.
    std::size_t count = groups().size();
    TPrickingIronGroupRef added;
    withToolbox([&](TfrmChangeStitchingHoleType& d) {
        d.btnCreateNewGroup->click();
        ASSERT_EQ(groups().size(), count + 1);
        added = groups().back();
        EXPECT_EQ(d.getSelectedGroup(), added);
        EXPECT_TRUE(d.btnDeletePrickingIronGroup->isEnabled());
        d.btnUp->click();  // moved before the last built-in group
        d.Button1->click();
    });
    ASSERT_EQ(groups().size(), count + 1);
    EXPECT_EQ(groups()[count - 1], added);
    EXPECT_EQ(tree()->topLevelItem(int(count - 1))->text(0), QStringLiteral("Unknown"));

    // Chosen in the tree and punched, then deleted.
    clickItem(itemOf(added));
    ASSERT_EQ(options().FSelectedPrickingIron, added->ironRef());
    const int hole = addHole(added, {5, 5}, false);
    // The bare pointer keeps nothing alive. It serves to check below that the tool and the hole
    // still hold this very iron and not an equal one.
    const TPrickingIron* iron = added->ironRef().get();
    withToolbox(
        [&](TfrmChangeStitchingHoleType& d) {
        // The current set is passed, not an earlier copy, because the new group was moved and its
        // row has changed.
        selectGroup(d, added, groups());
        prompts.answers = {Prompts::Answer::Yes};
        d.btnDeletePrickingIronGroup->click();
        EXPECT_EQ(prompts.questions.back().text, QStringLiteral("Are you sure to delete Unknown?"));
        d.Button1->click();
        },
        true);
    // The test gives up its own reference to the group, so that it does not keep the iron alive;
    // what remains must be held by the stitch tool and the hole.
    added.reset();
    EXPECT_EQ(groups().size(), count);
    EXPECT_EQ(tree()->topLevelItemCount(), int(count));
    EXPECT_EQ(options().FSelectedPrickingIron.get(), iron);
    EXPECT_EQ(shape(hole).PrickingIron().get(), iron);
    EXPECT_EQ(shape(hole).StitchType(), QStringLiteral("F"));
}

// Another window of the program saved the iron file while this one ran:
// this window's shut-down keeps that window's iron beside its own edit, and
// writes the built-in set, which both made at their start, once. A file it
// cannot read is kept aside and reported.
TEST_F(PrickingIronsTest, AShutDownKeepsTheIronsAnotherWindowSaved) {
    startShown();  // no iron file: the built-in set
    const QString folder = w().state().services.FAppDataPath;
    const std::size_t count = groups().size();
    // The list is copied but the groups in it are shared with the running window, so an edit to
    // one of them would show in both lists.
    TPrickingIronGroups others = groups();
    others.push_back(std::make_shared<TPrickingIronGroup>());
    others.back()->editPrickingIron().setName(QStringLiteral("Other's"));
    savePrickingIronGroups(others, folder);
    // The pitch is changed only after the other list was saved. Done earlier, the file would hold
    // 2.5 as well and would not show whose edit was kept.
    groups().front()->editPrickingIron().setPitch(2.5f);
    shutDown();
    TPrickingIronGroups saved;
    loadPrickingIronGroups(saved, folder);
    // The built-in groups are in both the file and the window but must be matched, not added up:
    // count + 1 is expected, where plain joining would give twice count plus one.
    ASSERT_EQ(saved.size(), count + 1);
    EXPECT_EQ(saved.front()->PrickingIron().Pitch(), 2.5f);
    EXPECT_EQ(saved.back()->PrickingIron().Name(), QStringLiteral("Other's"));
    EXPECT_TRUE(prompts.messageTexts().isEmpty()) << prompts.messageTexts().join(u'\n').toStdString();

    startShown();
    // The bad file is written while the window runs, so the start read a good one and it is the
    // shut-down that meets the unreadable bytes.
    writeFileAtomically(prickingIronFilePath(folder), "not an iron file");
    shutDown();
    const QString aside = QDir(folder).filePath(QStringLiteral("prickingirons_unreadable.vekcp"));
    EXPECT_EQ(readWholeFile(aside), QByteArray("not an iron file"));
    ASSERT_EQ(prompts.messageTexts().size(), 1);
    EXPECT_TRUE(prompts.messageTexts()[0].contains(QDir::toNativeSeparators(aside)))
        << prompts.messageTexts()[0].toStdString();
    // The list is emptied first, so that the count below tells only what the file holds now.
    saved.clear();
    loadPrickingIronGroups(saved, folder);
    // The other window's iron is still there: this window had loaded it at its start, so its own
    // set fills the new file even though nothing could be read from the old one.
    EXPECT_EQ(saved.size(), count + 1);
}

// Another window renamed an iron this one renamed too, and deleted one this
// one edited: this window's shut-down keeps its own name and tells the other
// window's, kept in a copy of that window's file, and the edited iron stays.
TEST_F(PrickingIronsTest, AShutDownKeepsItsOwnRenameAndTellsTheOtherWindows) {
    startShown();  // no iron file: the built-in set, as the other window made it
    const QString folder = w().state().services.FAppDataPath;
    TPrickingIronGroups others;
    // The built-in set is made anew rather than copied from the window, so the edits here do not
    // reach the window's own groups.
    addSystemPrickingIrons(others, false);
    others.front()->editPrickingIron().setName(QStringLiteral("Other's diamond"));
    others.erase(others.begin() + 3);  // the 4 mm diamond
    savePrickingIronGroups(others, folder);
    // The bytes are read before the shut-down rewrites the file, to be compared with the copy that
    // is kept aside.
    const QByteArray othersFile = readWholeFile(prickingIronFilePath(folder));

    // Both windows have now renamed the same built-in iron, and one name can stand in the file:
    // this window's own.
    groups().front()->editPrickingIron().setName(QStringLiteral("My diamond"));
    // The other window's file lacks this iron. Because it was edited here, the edit outweighs the
    // deletion and the iron must be saved with its new width.
    group("D", 4.0f)->editPrickingIron().setWidth(0.7f);
    const std::size_t count = groups().size();
    shutDown();

    TPrickingIronGroups saved;
    loadPrickingIronGroups(saved, folder);
    // The size is this window's own count: the deletion did not remove the edited iron, and the
    // iron renamed on both sides was not saved twice.
    ASSERT_EQ(saved.size(), count);
    EXPECT_EQ(saved.front()->PrickingIron().Name(), QStringLiteral("My diamond"));
    const TPrickingIronGroupRef edited = findPrickingIronGroup(saved, QStringLiteral("D"), 4.0f, false);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->PrickingIron().Width(), 0.7f);
    const QString copy = QDir(folder).filePath(QStringLiteral("prickingirons_kept.vekcp"));
    EXPECT_EQ(readWholeFile(copy), othersFile);
    ASSERT_EQ(prompts.messageTexts().size(), 1) << prompts.messageTexts().join(u'\n').toStdString();
    const QString told = prompts.messageTexts()[0];
    // One message has to name both irons and the path of the copy, so that the user can find the
    // name that was not kept. The path is compared in the platform's own separators, as it is
    // shown.
    EXPECT_TRUE(told.contains(QStringLiteral("\"My diamond\"")) && told.contains(QStringLiteral("\"Other's diamond\"")) &&
                told.contains(QDir::toNativeSeparators(copy)))
        << told.toStdString();
}
