// Invariants under test: the dice cup designer hands its eight lengths back in
// millimetres in either unit (the correction factor, a percentage, never
// converted), and the hint of a length box shows it in both units.
#include "widgets/dice_cup_dialog.h"

#include "io/vek_options.h"
#include "widgets/number_box.h"

#include <QCheckBox>

#include <gtest/gtest.h>

TEST(DiceCupDialog, LengthsComeBackInMillimetresInEitherUnit) {
    TfrmDiceCup dialog;
    TVek_Options options;
    dialog.setUnitMode(options);
    const TDiceCupInputs mm = dialog.inputs();
    EXPECT_EQ(mm.topDiameter, 60.0f);
    EXPECT_EQ(mm.offsetSeam, 2.5f);
    EXPECT_FLOAT_EQ(mm.compensation, 0.58f);
    EXPECT_TRUE(mm.stitchTopRim);

    options.SetUnitMode(TUnitMode::umIN);
    dialog.setUnitMode(options);
    for (TNumberBox* box : {dialog.nbDC_TopD, dialog.nbDC_BottomD, dialog.nbDC_CupHeight,
                            dialog.nbDC_LeatherThickness, dialog.nbDC_OffsetToStitchLine_sb,
                            dialog.nbDC_OffsetToStitchLine_ss, dialog.nbDC_OffsetToStitchLine_sd,
                            dialog.nbDC_OffsetToStitchLine_st})
        EXPECT_EQ(box->unitMode(), TUnitMode::umIN) << box->objectName().toStdString();
    EXPECT_EQ(dialog.nbDC_CompensationFactor->value(), 58.0);
    // 60 mm is 2.36 in, snapped to 2 3/8 in by the switch.
    dialog.chkStitchTopRim->setChecked(false);
    const TDiceCupInputs in = dialog.inputs();
    EXPECT_NEAR(in.topDiameter, 2.375f * 25.4f, 1e-3f);
    EXPECT_FLOAT_EQ(in.compensation, 0.58f);
    EXPECT_FALSE(in.stitchTopRim);

    dialog.nbDC_TopDMouseEnter(dialog.nbDC_TopD);
    EXPECT_TRUE(dialog.nbDC_TopD->toolTip().contains(QStringLiteral("mm"))) << dialog.nbDC_TopD->toolTip().toStdString();
}
