// Invariants under test: the editor works on copies and never writes a
// control back while it fills the controls from an entry; the colour text,
// swatch and red/green/blue boxes agree; the thickness box takes expressions.
#include "widgets/color_controls.h"
#include "widgets/color_picker.h"
#include "widgets/edit_pallet.h"
#include "support/recording_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// Drives the pallet editor, the colour picker and the controls they share by finding child widgets
// by object name and sending them events or values. The EditPallet fixture keeps the list it
// handed to the editor, so a test can compare the editor's working copies with what they started
// from. Separate tests cover the colour text conversions, the linked strip, quad and box, and the
// painted sample. Events are delivered directly, so no window has to be shown.
template <class W>
W* child(QWidget& parent, const char* name) {
    W* w = parent.findChild<W*>(QLatin1String(name));
    // This doesn't stop the test: a wrong name or type is reported here, and the null pointer
    // still goes back to the caller.
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Sends a left press and release at a position in the widget's own coordinates; sendEvent delivers
// both before it returns.
void clickAt(QWidget* w, QPoint pos) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The last button argument is the state after the event, so the release names the left button
    // but has none held.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Returns the event's accepted flag after delivery, which includes any parent that Qt passed an
// ignored key on to.
bool pressEnter(QWidget* w) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &key);
    return key.isAccepted();
}

// An empty expected value means the text is refused as a colour.
struct HexCase {
    const char* name;
    const char* text;
    std::optional<TAlphaColor> expected;
};

void PrintTo(const HexCase& c, std::ostream* os) { *os << c.name; }

class HexToColor : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexToColor, ReadsText) {
    EXPECT_EQ(hexToColor(QString::fromLatin1(GetParam().text)), GetParam().expected);
}

// One leading # may be left out, then exactly six digits are needed, and the alpha is always FF.
// Each pair is read by itself, and one that is no hex number counts as 0: in "#1G2233" the pair 1G
// gives 00, so the result is 0xFF002233 and not a refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexToColor,
    ::testing::Values(HexCase{"LowerCase", "#00ff80", 0xFF00FF80}, HexCase{"NoHash", "00FF80", 0xFF00FF80},
                      HexCase{"UpperCase", "#00FF80", 0xFF00FF80}, HexCase{"FourDigits", "#00FF", std::nullopt},
                      HexCase{"SevenDigits", "#00FF801", std::nullopt},
                      HexCase{"InvalidPairCountsZero", "#GG0000", 0xFF000000},
                      HexCase{"HalfInvalidPair", "#1G2233", 0xFF002233}, HexCase{"Empty", "", std::nullopt},
                      HexCase{"HashOnly", "#", std::nullopt}, HexCase{"TwoHashes", "##00FF80", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorToHex, DropsAlphaAndWritesUpperCase) {
    EXPECT_EQ(colorToHex(0x80123456), "#123456");
    EXPECT_EQ(colorToHex(0xFFABCDEF), "#ABCDEF");
    EXPECT_EQ(colorToHex(0x00000000), "#000000");
    // The way back holds only for opaque colours, since the text carries no alpha and reading it
    // sets FF.
    for (TAlphaColor c : {0xFF00FF80u, 0xFF010203u, 0xFFFFFFFFu})
        EXPECT_EQ(hexToColor(colorToHex(c)), c);
}

TEST(ColorControls, ExactColourSurvivesAndUserPickEmits) {
    TColorBox box;
    TColorQuad quad;
    THueStrip strip;
    // With 101 pixels the positions run from 0 to 100, so 50 is exactly the middle and 100 the far
    // edge.
    quad.setFixedSize(101, 101);
    strip.setFixedSize(20, 101);
    // The controls form a chain: the strip passes its colour to the quad, and the quad to the box.
    strip.setColorQuad(&quad);
    quad.setColorBox(&box);
    int edits = 0;
    QObject::connect(&quad, &TColorQuad::colorEdited, [&edits] { ++edits; });

    // Grey has no hue, and the last colour is half transparent. Equality shows that the colour
    // itself is handed on, not one worked out again from hue, saturation and luminance.
    for (TAlphaColor c : {0xFF00FF80u, 0xFF123456u, 0xFF808080u, 0x80FF0000u}) {
        strip.setColor(c);
        EXPECT_EQ(box.color(), c);
        EXPECT_EQ(quad.color(), c);
    }
    // Colours set by code are no edits; colorEdited is kept for the user's picks.
    EXPECT_EQ(edits, 0);

    strip.setColor(0x80FF0000);
    clickAt(&quad, QPoint(100, 50));  // full saturation, half luminance: the pure hue
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(box.color() & 0x00FFFFFF, 0x00FF0000u);
    EXPECT_EQ(box.color() >> 24, 0x80u) << "a pick keeps the alpha";
    clickAt(&quad, QPoint(0, 0));  // luminance 1: white
    EXPECT_EQ(box.color() & 0x00FFFFFF, 0x00FFFFFFu);
}

// prompts stands before editor because the editor is built with a reference to it, and members are
// built in order of declaration. pallet is the untouched original to compare with.
class EditPallet : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    TfrmEditPallet editor{prompts};
    TPalletList pallet;

    void SetUp() override { editor.setPalletList(pallet); }
    template <class W>
    W* get(const char* name) { return child<W>(editor, name); }
    const TDrawPallet& copy(int i) const { return editor.workingCopies().at(i); }
};

TEST_F(EditPallet, FillsControlsFromChosenCopyWithoutWritingBack) {
    // Each value would show a write-back: 1.25 would come back from the box with one decimal, and
    // Custom would come back as Dash-Dot-Dot. The list must be set again afterwards, as the editor
    // took its copies in SetUp.
    pallet.at(4).FIgnoreInPrinting = true;
    pallet.at(4).FThickness = 1.25f;  // the box rounds to one decimal when shown
    pallet.at(5).FDash = TStrokeDash::Custom;
    editor.setPalletList(pallet);
    auto* cmb = get<QComboBox>("cmbLineTypeNum");
    ASSERT_EQ(cmb->count(), 40);
    EXPECT_EQ(cmb->itemText(0), "Line Type #1");
    EXPECT_EQ(cmb->itemText(39), "Line Type #40");
    EXPECT_EQ(editor.chosenIndex(), 0);

    // Moving between unlike entries makes the controls change, which is when a stray signal could
    // write one entry's values into another.
    for (int i : {4, 5, 36, 0}) {
        editor.chooseEntry(i);
        EXPECT_EQ(editor.chosenIndex(), i);
    }
    editor.chooseEntry(4);
    EXPECT_EQ(get<QLineEdit>("edColor")->text(), "#EE82EE");
    EXPECT_EQ(get<QSpinBox>("nbPaletteR")->value(), 0xEE);
    EXPECT_EQ(get<QSpinBox>("nbPaletteG")->value(), 0x82);
    EXPECT_TRUE(get<QRadioButton>("rbDot")->isChecked());
    EXPECT_TRUE(get<QCheckBox>("chkIgnoreInPrinting")->isChecked());
    editor.chooseEntry(5);
    EXPECT_TRUE(get<QRadioButton>("rbDashDotDot")->isChecked());  // Custom shows as Dash-Dot-Dot

    // Nothing was written into any copy by showing it.
    EXPECT_EQ(editor.workingCopies(), pallet);
}

TEST_F(EditPallet, ControlsWriteIntoChosenCopyOnly) {
    editor.chooseEntry(3);
    // Setting a control from code emits the same change signals as a user's action, so these lines
    // take the path into the copy.
    get<QRadioButton>("rbDot")->setChecked(true);
    get<QCheckBox>("chkIgnoreInPrinting")->setChecked(true);
    get<QDoubleSpinBox>("nbThickness")->setValue(3.2);
    EXPECT_EQ(copy(3).FDash, TStrokeDash::Dot);
    EXPECT_TRUE(copy(3).FIgnoreInPrinting);
    EXPECT_FLOAT_EQ(copy(3).FThickness, 3.2f);
    EXPECT_EQ(copy(3).GetColor(), pallet.at(3).GetColor());

    // The hue strip's pick moves the colour and the texts with it.
    clickAt(get<THueStrip>("ColorPicker1"), QPoint(5, 0));
    // The exact hue isn't fixed here, only that copy, swatch, text and blue box (the lowest byte)
    // agree on it.
    const TAlphaColor picked = copy(3).GetColor();
    EXPECT_EQ(picked, get<TColorBox>("ColorBox1")->color());
    EXPECT_EQ(get<QLineEdit>("edColor")->text(), colorToHex(picked));
    EXPECT_EQ(get<QSpinBox>("nbPaletteB")->value(), int(picked & 0xFF));

    for (int i = 0; i < TPalletList::count(); ++i)
        if (i != 3)
            EXPECT_EQ(copy(i), pallet.at(i)) << i;
}

TEST_F(EditPallet, TypedColourIsTakenButTextLeftAsTyped) {
    editor.chooseEntry(7);
    // This box takes text set from code as an edit, unlike the one in the colour picker dialog.
    auto* ed = get<QLineEdit>("edColor");
    ed->setText("#00ff8");  // incomplete: nothing changes
    EXPECT_EQ(copy(7).GetColor(), pallet.at(7).GetColor());
    ed->setText("#00ff80");
    EXPECT_EQ(copy(7).GetColor(), 0xFF00FF80u);
    // Writing it back as "#00FF80" would move the cursor while the user is still typing.
    EXPECT_EQ(ed->text(), "#00ff80");
    EXPECT_EQ(get<QSpinBox>("nbPaletteR")->value(), 0);
    EXPECT_EQ(get<QSpinBox>("nbPaletteG")->value(), 255);
    EXPECT_EQ(get<QSpinBox>("nbPaletteB")->value(), 128);
    EXPECT_EQ(get<TColorBox>("ColorBox1")->color(), 0xFF00FF80u);
}

TEST_F(EditPallet, EditsColourOfBackgroundInForce) {
    // An entry has one colour for each background. With black mode off, the editor shows and
    // writes the white one and leaves the other alone.
    pallet.setBlackBackgroundMode(false);
    editor.setPalletList(pallet);
    editor.chooseEntry(0);
    EXPECT_EQ(get<QLineEdit>("edColor")->text(), "#00008B");
    get<QLineEdit>("edColor")->setText("#102030");
    EXPECT_EQ(copy(0).FColor_WhiteMode, 0xFF102030u);
    EXPECT_EQ(copy(0).FColor_BlackMode, pallet.at(0).FColor_BlackMode);
}

TEST_F(EditPallet, ThicknessBoxEvaluatesExpressionOnEnter) {
    editor.chooseEntry(2);
    auto* nb = get<QDoubleSpinBox>("nbThickness");
    struct Case {
        const char* text;
        double expected;
    };
    // Results are held to the box's range: 81 becomes 5.0 and 0.1 becomes 0.5. The 1.5 between the
    // two fives shows that the second is a fresh result and not the first one left over.
    for (const Case& c : {Case{"2.5*2", 5.0}, Case{"(1+2)/2", 1.5}, Case{"9*9", 5.0}, Case{"0.1", 0.5}}) {
        nb->findChild<QLineEdit*>()->setText(QString::fromLatin1(c.text));
        EXPECT_TRUE(pressEnter(nb)) << "Enter must not reach the dialog's buttons";
        EXPECT_DOUBLE_EQ(nb->value(), c.expected) << c.text;
        EXPECT_FLOAT_EQ(copy(2).FThickness, float(c.expected)) << c.text;
    }
    EXPECT_TRUE(prompts.messages.empty());

    // An expression that can't be read gives an error message and leaves the 0.5 of the last case
    // in place.
    nb->findChild<QLineEdit*>()->setText("2.5*+");
    pressEnter(nb);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_FLOAT_EQ(copy(2).FThickness, 0.5f);
}

TEST_F(EditPallet, CopyToWritesEveryCopy) {
    editor.chooseEntry(9);
    get<QLineEdit>("edColor")->setText("#010203");
    // Choosing another entry must not lose the edit made to entry 9; both are expected in the
    // target.
    editor.chooseEntry(39);
    get<QRadioButton>("rbDashDot")->setChecked(true);
    TPalletList target;
    // Selects an entry other than the editor's, so the check at the end shows that copyTo replaces
    // the target's selection as well: 20 before, 0 after.
    target.selectPaletteEntry(20);
    editor.copyTo(target);
    EXPECT_EQ(target.at(9).GetColor(), 0xFF010203u);
    EXPECT_EQ(target.at(39).FDash, TStrokeDash::DashDot);
    // The copies carry the flags they were taken with.
    EXPECT_EQ(target.getSelectedPalletIndex(), 0);
}

TEST(PalletSample, PaintsInEntryStyleOnBlack) {
    TDrawPallet e;
    e.FColor_BlackMode = 0xFFFF0000;
    e.FThickness = 3.0f;
    QImage image(300, 220, QImage::Format_ARGB32);
    // Green is neither the line's colour nor the background's, so a pixel the sample failed to
    // paint would show.
    image.fill(Qt::green);
    QPainter p(&image);
    paintPalletSample(p, e, image.size());
    p.end();
    EXPECT_EQ(image.pixel(150, 5), 0xFFFF0000u);  // the top line
    EXPECT_EQ(image.pixel(5, 15), 0xFFFF0000u);   // first of the short lines
    EXPECT_EQ(image.pixel(250, 100), 0xFF000000u);
    EXPECT_EQ(image.pixel(299, 219), 0xFF000000u);
}

TEST(ColorPickerDialog, TextSwatchAndControlsAgree) {
    TfrmColorPicker picker;
    picker.setColor(0xFF336699);
    EXPECT_EQ(picker.color(), 0xFF336699u);
    auto* ed = child<QLineEdit>(picker, "edColor");
    EXPECT_EQ(ed->text(), "#336699");

    // setText doesn't count as typing: QLineEdit emits textChanged for it but not textEdited.
    ed->setText("#12345");
    ed->setText("#123456");
    // Only the user's typing moves the colour.
    EXPECT_EQ(picker.color(), 0xFF336699u);
    ed->clear();
    // Key events go through the line edit's own input handling and so count as typing. The colour
    // is complete only with the last character.
    for (QChar c : QStringLiteral("#00ff80")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(ed, &key);
    }
    EXPECT_EQ(picker.color(), 0xFF00FF80u);
    EXPECT_EQ(ed->text(), "#00ff80");

    clickAt(child<TColorQuad>(picker, "ColorQuad1"), QPoint(0, 199));  // luminance 0
    EXPECT_EQ(picker.color() & 0x00FFFFFF, 0u);
    // A pick in the quad rewrites the text, whereas typed text is left as it was entered.
    EXPECT_EQ(ed->text(), "#000000");
}

}  // namespace
