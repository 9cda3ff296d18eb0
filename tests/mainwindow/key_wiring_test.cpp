// Invariants under test: key presses that reach the main window choose
// tools, end what is under way one Esc at a time, flip the current tool's
// boxes with its own letters, nudge the selection and convert it; keys typed
// into the text box or a number box stay theirs even when the box passes
// them on; every shortcut belongs to one action.
#include "main_window_fixture.h"
#include "support/editor_shapes.h"

#include "widgets/number_box.h"
#include "model/vek_path.h"
#include "tools/dimension_tool.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Sends key events straight to the window or to one of its boxes and checks what they did to the
// tool, the options, the selection and the undo history. SetUp starts a fresh window for each
// test, so tool, options and document begin from their defaults. The helpers build the events and
// the lines they act on, and the state is read back from the editor core and the widgets. Some
// tests build on earlier key presses, so the order within a test matters.
class KeyWiringTest : public MainWindowTest {
protected:
    TfrmTesvano& w() { return *window; }
    void SetUp() override {
        MainWindowTest::SetUp();
        start(quietServices());
    }
    // Sends the press and the release to the target itself, whatever has the focus. Qt passes a
    // key event the target does not accept on to its parents, which is how a key typed into a box
    // could still reach the window.
    static void press(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(target, &up);
    }
    // Qt's key codes for letters are the upper-case characters, so 't' goes out as Key_T with the
    // text "t". No Shift is set for 'L' either, and signs such as '#' keep their own code.
    void type(QWidget* target, char c) {
        press(target, QChar::fromLatin1(c).toUpper().unicode(), Qt::NoModifier, QString(QChar::fromLatin1(c)));
    }
    // Returns the line's index in the document. That index holds only until shapes are removed or
    // merged.
    int addLine(TPointF a, TPointF b, bool selected = true) {
        TVek_Path s(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1);
        s.drawLinePath(a, b);
        return addCommittedShape(w().editorCore(), s, selected);
    }
    TToolKind tool() { return w().editorCore().currentTool(); }
    int steps() { return w().editorCore().history().undoCount(); }
};

}  // namespace

TEST_F(KeyWiringTest, LettersChooseToolsAndEscEndsOneThingAtATime) {
    type(&w(), 't');
    EXPECT_EQ(tool(), TToolKind::Text);
    type(&w(), 'L');
    EXPECT_EQ(tool(), TToolKind::Line);
    EXPECT_TRUE(w().findChild<QAbstractButton*>(QStringLiteral("sbLine"))->isChecked());

    clicks({{100, 100}});
    ASSERT_EQ(w().editorCore().pointer().Clicked_Points.size(), 1);
    // The first Esc drops the pending point and keeps the tool; the next one, with nothing under
    // way, leaves the tool for Select.
    press(&w(), Qt::Key_Escape);
    EXPECT_TRUE(w().editorCore().pointer().Clicked_Points.isEmpty());
    EXPECT_EQ(tool(), TToolKind::Line);
    press(&w(), Qt::Key_Escape);
    EXPECT_EQ(tool(), TToolKind::Select);
    EXPECT_TRUE(w().findChild<QAbstractButton*>(QStringLiteral("sbSelect"))->isChecked());

    // A tool chosen with the pointer comes back after the selection is cleared.
    w().findChild<QAbstractButton*>(QStringLiteral("sbArc"))->click();
    // Choosing Select by its button while Arc is current makes Arc the tool to come back to.
    w().findChild<QAbstractButton*>(QStringLiteral("sbSelect"))->click();
    addLine({0, 0}, {10, 0});
    // The selection is what this Esc ends, so the tool stays Select; the return to Arc takes a
    // second press.
    press(&w(), Qt::Key_Escape);
    EXPECT_EQ(w().editorCore().selectionCommands().countSelectedShapes(false, false), 0);
    EXPECT_EQ(tool(), TToolKind::Select);
    press(&w(), Qt::Key_Escape);
    EXPECT_EQ(tool(), TToolKind::Arc);
}

TEST_F(KeyWiringTest, DimensionLettersFlipItsBoxesOnlyWhileItIsTheTool) {
    const auto box = [this](const char* name) { return w().findChild<QCheckBox*>(QString::fromLatin1(name)); };
    QCheckBox* single = box("chkDms_SingleLine");
    QCheckBox* inside = box("chkDms_TextInside");
    QCheckBox* arrowOnly = box("chkDms_ArrowOnly");
    QCheckBox* reverse = box("chkDms_TextReverse");
    ASSERT_TRUE(single && inside && arrowOnly && reverse);
    // Held by reference, so each later check reads the values as the keys and clicks have left
    // them.
    const TDimensionOptions& options = w().editorCore().toolOptions().get<TDimensionOptions>();
    // Checks that boxes and options agree, whichever of the two was changed first. It does not say
    // which value is right, so the tests assert that separately.
    auto expectShown = [&](const std::string& when) {
        EXPECT_EQ(single->isChecked(), options.singleLine) << when;
        EXPECT_EQ(inside->isChecked(), options.textInside) << when;
        EXPECT_EQ(arrowOnly->isChecked(), options.arrowOnly) << when;
        EXPECT_EQ(reverse->isChecked(), options.textReverse) << when;
        EXPECT_EQ(inside->isEnabled(), single->isChecked()) << when << ": inside counts for a single line only";
    };

    type(&w(), '#');
    ASSERT_EQ(tool(), TToolKind::DimensionLine);
    const bool intersections = w().editorCore().intersections().showIntersections();
    for (char c : {'s', 'I', 'w', 'R'})
        type(&w(), c);
    EXPECT_TRUE(single->isChecked() && inside->isChecked() && arrowOnly->isChecked() && reverse->isChecked());
    expectShown("after S, I, W, R");
    EXPECT_EQ(w().editorCore().intersections().showIntersections(), intersections) << "I belongs to the tool";
    type(&w(), 'S');
    EXPECT_FALSE(single->isChecked());
    expectShown("after S again");

    // A click on a box still writes the options.
    arrowOnly->click();
    // The box was checked by its letter, so one click clears it, and the option has to follow.
    EXPECT_FALSE(options.arrowOnly);
    expectShown("after a click on Arrow Only");

    // Leaving the dimension tool first is the point: the same R now picks a tool, and the reverse
    // box keeps its check.
    type(&w(), 'L');
    type(&w(), 'r');
    EXPECT_EQ(tool(), TToolKind::Rect) << "elsewhere R chooses the rectangle";
    EXPECT_TRUE(reverse->isChecked());
    expectShown("under another tool");
}

TEST_F(KeyWiringTest, CtrlArrowsNudgeAndF9ConvertsOnceWithinItsInterval) {
    const int i = addLine({0, 0}, {10, 0});
    const int before = steps();
    // With Shift the step is 0.1 units and without it 1, and down increases y. The line therefore
    // ends up running from (0.1, 1) to (10.1, 1), in two undo steps.
    press(&w(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(w().editorCore().document().at(i).StartPt().x, 0.1f, 1e-4f);
    press(&w(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_NEAR(w().editorCore().document().at(i).StartPt().y, 1.0f, 1e-4f);
    EXPECT_EQ(steps(), before + 2);

    // Starts exactly where the nudged line ends, so the two selected lines meet and can become one
    // shape.
    addLine({10.1f, 1}, {10.1f, 11});
    const int beforeConvert = steps();
    press(&w(), Qt::Key_F9, Qt::ShiftModifier);  // Shift does not make it a copy
    ASSERT_EQ(w().editorCore().document().count(), 1);
    EXPECT_EQ(w().editorCore().document().at(0).ShapeType(), shape_kind::Other);
    EXPECT_TRUE(isSelectedAt(w().editorCore(), 0));
    EXPECT_EQ(steps(), beforeConvert + 1);

    // A second F9 within 400 ms is the same press arriving again.
    w().editorCore().selectionCommands().deselectAllShapes();
    // Selected alone after the deselection, so a conversion that did go through would change this
    // line's type.
    addLine({50, 50}, {60, 50});
    // Has to come within 400 ms of the first F9 for the check to hold; a long pause between the
    // two would make it a new press.
    press(&w(), Qt::Key_F9);
    EXPECT_EQ(w().editorCore().document().at(1).ShapeType(), shape_kind::Line);
}

TEST_F(KeyWiringTest, KeysTypedIntoBoxesNeverReachTheDrawing) {
    addLine({0, 0}, {10, 0});
    addLine({0, 5}, {10, 5});
    auto* number = w().findChild<TNumberBox*>(QStringLiteral("nbLineLength1"));
    auto* text = w().findChild<QLineEdit*>(QStringLiteral("edText"));
    ASSERT_NE(number, nullptr);
    ASSERT_NE(text, nullptr);
    // A disabled widget does not handle key presses, so the box must be enabled for them to count
    // as typing.
    text->setEnabled(true);
    const int before = steps();
    for (QWidget* box : {static_cast<QWidget*>(number), static_cast<QWidget*>(text)}) {
        // T and L choose tools when sent to the window, so a leak shows up as a changed tool.
        for (char c : {'l', 'T', 'q', '*', '3', '+', 'j'})
            type(box, c);
        press(box, Qt::Key_Delete);
        press(box, Qt::Key_Backspace);
        if (box == text)
            press(box, Qt::Key_Return);  // a number box's Enter sizes the selection: its own command
        EXPECT_EQ(tool(), TToolKind::Select) << box->objectName().toStdString();
        EXPECT_EQ(w().editorCore().document().count(), 2) << box->objectName().toStdString();
        // Both lines were added selected, so a leaked key that deletes or deselects would show in
        // this count or the one before.
        EXPECT_EQ(w().editorCore().selectionCommands().countSelectedShapes(false, false), 2)
            << box->objectName().toStdString();
    }
    EXPECT_FALSE(w().editorCore().mandala().FIsMandalaMode);
    EXPECT_EQ(steps(), before);

    // The same key sent to the window removes both lines, which shows that the boxes were what
    // held it back.
    press(&w(), Qt::Key_Delete);
    EXPECT_EQ(w().editorCore().document().count(), 0) << "on the canvas Delete deletes";
}

TEST_F(KeyWiringTest, EveryShortcutBelongsToOneActionAndTheNewCommandsAreThere) {
    QHash<QString, QStringList> owners;
    // Actions without a shortcut are skipped, or they would all gather under one empty key and
    // count as a clash.
    for (QAction* a : w().findChildren<QAction*>())
        if (!a->shortcut().isEmpty())
            owners[a->shortcut().toString()] << a->objectName();
    for (auto it = owners.begin(); it != owners.end(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << ": " << it.value().join(' ').toStdString();
    // value() gives an empty list for an unknown key, so a missing shortcut fails here as well as
    // a wrong owner.
    EXPECT_EQ(owners.value(QStringLiteral("Ctrl+Alt+H")), QStringList{"actLayer_HideOtherLayers"});
    EXPECT_EQ(owners.value(QStringLiteral("Ctrl+E")), QStringList{"actDrawCommonTangent"});

    addLine({0, 0}, {10, 0});
    addLine({0, 20}, {30, 20}, false);
    w().editorCore().selectionCommands().deselectAllShapes();
    // The margin the command asks for. Nothing is selected, yet both lines count: they span x 0 to
    // 30 and y 0 to 20, which 5 on each side widens to -5 to 35 and -5 to 25.
    prompts.texts.push_back(QStringLiteral("5"));
    w().findChild<QAction*>(QStringLiteral("actDrawBoundary"))->trigger();
    // The two lines plus four sides. Shape 2 is the first side, starting at (-5, -5), and shape 4
    // is the third, starting at the opposite corner.
    ASSERT_EQ(w().editorCore().document().count(), 6);
    EXPECT_EQ(w().editorCore().document().at(2).StartPt(), TPointF(-5, -5));
    EXPECT_EQ(w().editorCore().document().at(4).StartPt(), TPointF(35, 25));
}
