// Invariants under test: the box joint maker's controls follow each other
// (same thickness, open box and its lid choice, the groove boxes), every
// change builds the preview again, the inner dimensions are written in the
// options' unit, the values come back in millimetres, and Make Pattern is
// disabled with the reason shown while the values do not make a box.
#include "widgets/box_joint_dialog.h"

#include "io/vek_options.h"
#include "widgets/number_box.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

// Works through one dialog in sequence, so each step starts from the values the previous one left;
// the expected widths depend on that order.
TEST(BoxJointDialog, SameThicknessOpenBoxAndSlidingLidSwitchTheirBoxes) {
    TfrmBoxJoint dialog;
    TVek_Options options;
    dialog.setUnitMode(options);
    // Starts at 1 because box 1 stays the one to edit while the others follow it.
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_FALSE(dialog.nbBJ_Thickness[i]->isEnabled()) << i;

    dialog.nbBJ_Thickness[0]->setValue(4);
    EXPECT_EQ(dialog.nbBJ_Thickness[5]->value(), 4) << "boxes 2 to 6 follow box 1";
    // The 45 mm starting width loses a 4 mm board on each side: 45 - 8 = 37.
    EXPECT_EQ(dialog.values().IW, 45 - 8) << "and the preview was built again";

    dialog.chkBJ_IsSameThickness->setChecked(false);
    EXPECT_TRUE(dialog.nbBJ_Thickness[1]->isEnabled());
    dialog.nbBJ_Thickness[1]->setValue(2);
    // Box 1 changes after box 2, so a link still active would overwrite the 2 just entered.
    dialog.nbBJ_Thickness[0]->setValue(3);
    EXPECT_EQ(dialog.nbBJ_Thickness[1]->value(), 2) << "off, each board keeps its own";
    // The 4 is left from the earlier linked change: one side board is now 2 and the other still 4,
    // giving 39, and box 1's new 3 takes no part in the width.
    EXPECT_EQ(dialog.values().IW, 45 - 2 - 4);
    dialog.chkBJ_IsSameThickness->setChecked(true);
    EXPECT_EQ(dialog.nbBJ_Thickness[1]->value(), 3) << "on again, all take the first at once";
    // With 3 mm on both sides this is 45 - 6 = 39, the same as before the switch, so only the
    // check on box 2 above shows that the thickness changed.
    EXPECT_EQ(dialog.values().IW, 39);

    EXPECT_FALSE(dialog.rbBJ_WithSlidingLid->isEnabled());
    dialog.rbBJ_OpenBox->setChecked(true);
    EXPECT_TRUE(dialog.rbBJ_WithSlidingLid->isEnabled());
    EXPECT_FALSE(dialog.values().closed);
    EXPECT_FALSE(dialog.nbBJ_GrooveOffset->isEnabled());
    dialog.rbBJ_WithSlidingLid->setChecked(true);
    EXPECT_TRUE(dialog.nbBJ_GrooveOffset->isEnabled());
    EXPECT_FALSE(dialog.paths().EngravePath.isEmpty());
    dialog.rbBJ_ClosedBox->setChecked(true);
    EXPECT_FALSE(dialog.rbBJ_WithSlidingLid->isEnabled());
    EXPECT_TRUE(dialog.rbBJ_WithSlidingLid->isChecked()) << "the lid choice is kept";
    EXPECT_TRUE(dialog.paths().EngravePath.isEmpty()) << "and a closed box ignores it";
}

TEST(BoxJointDialog, InnerDimensionsInTheOptionsUnit) {
    TfrmBoxJoint dialog;
    TVek_Options options;
    dialog.setUnitMode(options);
    EXPECT_EQ(dialog.innerDimensionText(),
              QStringLiteral("Inner Dimension: Width=39.00 mm / Height=44.00 mm / Depth=54.00 mm"));
    dialog.rbBJ_OpenBox->setChecked(true);
    dialog.rbBJ_WithSlidingLid->setChecked(true);
    // The sliding lid costs 2 mm of inner height, 44 to 42, while width and depth stay the same.
    EXPECT_EQ(dialog.innerDimensionText(),
              QStringLiteral("Inner Dimension: Width=39.00 mm / Height=42.00 mm / Depth=54.00 mm"));

    options.SetUnitMode(TUnitMode::umIN);
    // The dialog is handed the options again after the unit changes, which converts the boxes
    // already filled in.
    dialog.setUnitMode(options);
    EXPECT_EQ(dialog.nbBJ_BoxWidth->unitMode(), TUnitMode::umIN);
    // 45 mm is 1.77 in, snapped to 1 3/4 in by the switch; read back in millimetres.
    EXPECT_NEAR(dialog.readBoxValues().BoxWidth, 1.75f * 25.4f, 1e-3f);
    // The search is case-sensitive and includes the leading space, so the word "Inner" at the
    // start of the text can't satisfy it.
    EXPECT_TRUE(dialog.innerDimensionText().contains(QStringLiteral(" in"))) << dialog.innerDimensionText().toStdString();
    EXPECT_FALSE(dialog.innerDimensionText().contains(QStringLiteral("mm")));
}

TEST(BoxJointDialog, MakePatternWaitsForValuesThatMakeABox) {
    TfrmBoxJoint dialog;
    TVek_Options options;
    dialog.setUnitMode(options);
    EXPECT_TRUE(dialog.btnBJ_MakePattern->isEnabled());
    EXPECT_TRUE(dialog.lblBJ_Problem->text().isEmpty());

    dialog.nbBJ_BoxWidth->setValue(10);  // one 5 mm pin on the bottom's 4 mm edges
    // With 3 mm boards, a 10 mm width leaves 10 - 3 - 3 = 4 mm, too short for a 5 mm pin.
    EXPECT_FALSE(dialog.btnBJ_MakePattern->isEnabled());
    EXPECT_TRUE(dialog.lblBJ_Problem->text().contains(QStringLiteral("Bottom"))) << "names the edge";

    dialog.nbBJ_PinWidth->setValue(1);
    EXPECT_TRUE(dialog.btnBJ_MakePattern->isEnabled());

    // The pin width is still 1 here, so these long edges need far more pins, and so more lines,
    // than the 5 mm pins set further down.
    dialog.nbBJ_BoxWidth->setValue(10000);
    dialog.nbBJ_BoxHeight->setValue(10000);
    dialog.nbBJ_BoxDepth->setValue(10000);
    EXPECT_FALSE(dialog.btnBJ_MakePattern->isEnabled()) << "past the line limit";
    EXPECT_TRUE(dialog.paths().CutPath.isEmpty()) << "and not built";
    dialog.nbBJ_PinWidth->setValue(5);
    EXPECT_TRUE(dialog.btnBJ_MakePattern->isEnabled()) << "the largest box with 5 mm pins is accepted";
}

TEST(BoxJointDialog, PreviewDrawsTheLayoutInItsColours) {
    TfrmBoxJoint dialog;
    // A QImage made this way starts with undefined pixels, so the black corner checked at the end
    // has to come from paintPreview() itself.
    QImage image(600, 400, QImage::Format_ARGB32);
    {
        // The inner scope ends the painter before any pixel is read.
        QPainter painter(&image);
        dialog.paintPreview(painter, image.size());
    }
    int white = 0;
    for (int y = 60; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += image.pixel(x, y) == 0xFFFFFFFF ? 1 : 0;
    // Only fully white pixels count, so blended edge pixels add nothing to the total.
    EXPECT_GT(white, 500) << "the cut outlines";
    EXPECT_EQ(image.pixel(1, image.height() - 1), 0xFF000000) << "on black, outside the layout";
}
