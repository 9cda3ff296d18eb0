// Invariants under test: the preview's pages keep their part of the drawing
// when the window's scale changes; tile print lays the pages out at once
// and takes the margins' switch away; the tile count is never below one;
// Enter in its number boxes evaluates arithmetic and reports bad input;
// our page setup for PDF files gives back what was set and refuses margins
// that leave nothing to print on.
#include "widgets/number_box.h"
#include "widgets/print_page_setup.h"
#include "widgets/print_preview.h"
#include "model/shape_list.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// A4 on its side is 297 × 210 mm, so 15 mm margins leave 267 × 180 mm to print on. The file name
// only fills the field, as these tests start no print.
TPrinterChoice a4Landscape() {
    TPrinterChoice choice;
    choice.outputFileName = QStringLiteral("unused.pdf");
    choice.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                                    QPageLayout::Millimeter);
    return choice;
}

// Delivers the key straight to the box before returning, so the result can be checked on the next
// line and no active window is needed.
void pressEnter(QWidget* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
}

class PrintPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts with exactly one page, at offset zero.
        core.printPages().assign(1, TPrintPage{});
        preview.setProject(&core);
        preview.setBoundary(TRectF(-5, -5, 410, 310));
        ASSERT_TRUE(preview.applyPageSetup(a4Landscape()));
        preview.resize(900, 600);
        preview.show();
        // Lets the layout give the preview its real size; the scale and page rectangles read by
        // the tests depend on it.
        QApplication::processEvents();
    }
    // Each member is built from one declared above it, so this order must stay: prompts, window,
    // core, preview.
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    TfrmPreview preview{prompts};
};

}  // namespace

TEST_F(PrintPreviewTest, PagesKeepTheirPartOfTheDrawingWhenTheScaleChanges) {
    core.printPages().at(0).offset = TPointF(40, 30);
    const float before = preview.dpi();
    // The offset is kept in preview pixels, so the same pixels would mean another place in the
    // drawing once the scale changes. This is the place in the drawing, which must stay.
    const TPointF corner = preview.getOffsetRealPt(0);
    preview.resize(1300, 900);
    QApplication::processEvents();
    // With an unchanged scale the checks below would pass without proving anything.
    ASSERT_NE(preview.dpi(), before);
    EXPECT_NEAR(preview.getOffsetRealPt(0).x, corner.x, 0.01);
    EXPECT_NEAR(preview.getOffsetRealPt(0).y, corner.y, 0.01);
    EXPECT_EQ(preview.cache().size(), preview.pbPreview->size());
}

TEST_F(PrintPreviewTest, TilePrintLaysThePagesOutAndMasksTheMargins) {
    preview.btnAddPage->click();
    // With the page from SetUp there are now three, so index 2 exists below.
    preview.btnAddPage->click();
    preview.chkTilePrint->setChecked(true);
    EXPECT_FALSE(preview.chkPrintIntoMergin->isChecked());
    EXPECT_FALSE(preview.chkPrintIntoMergin->isEnabled());
    // 10 mm in preview pixels: at 61.3 dpi, for example, 10 / 25.4 × 61.3 is about 24.1.
    const float overlap = 10.0f / 25.4f * preview.dpi();
    const QRectF first = preview.pageRect(0);
    // Page 1 stands right of page 0 and page 2 starts the next row, each moved back by the overlap
    // so that the strip prints twice.
    EXPECT_NEAR(preview.pageRect(1).left(), first.left() + first.width() - overlap, 0.01);
    EXPECT_NEAR(preview.pageRect(2).top(), first.top() + first.height() - overlap, 0.01);

    preview.nbPreview_TileX->setText(QStringLiteral("0"));
    EXPECT_EQ(preview.getNumTileX(), 1);
    preview.chkTilePrint->setChecked(false);
    EXPECT_TRUE(preview.chkPrintIntoMergin->isEnabled());
}

TEST_F(PrintPreviewTest, EnterEvaluatesArithmeticAndReportsBadInput) {
    preview.nbTileOverlapLen->setFocus();
    preview.nbTileOverlapLen->setText(QStringLiteral("4*2"));
    pressEnter(preview.nbTileOverlapLen);
    EXPECT_DOUBLE_EQ(preview.nbTileOverlapLen->value(), 8.0);
    preview.nbTileOverlapLen->setText(QStringLiteral("4*"));
    pressEnter(preview.nbTileOverlapLen);
    // "4*" lacks its second operand, so the box keeps the 8 from the earlier entry.
    EXPECT_DOUBLE_EQ(preview.nbTileOverlapLen->value(), 8.0);
    // One message after two presses: the valid "4*2" reported nothing.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Invalid operator!"));
}

TEST(PageSetupForPdf, GivesBackWhatWasSetAndRefusesNoRoom) {
    TfrmPageSetup dialog;
    // The four margins (left, top, right, bottom) all differ, so two of them swapped on the way
    // would show; the zero checks that no margin is allowed too.
    const QPageLayout a3(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(10, 20, 5, 0),
                         QPageLayout::Millimeter);
    dialog.setPageLayout(a3);
    const QPageLayout back = dialog.pageLayout();
    EXPECT_TRUE(back.pageSize().isEquivalentTo(a3.pageSize()));
    EXPECT_EQ(back.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(back.margins(QPageLayout::Millimeter), QMarginsF(10, 20, 5, 0));
    QPushButton* ok = dialog.buttons->button(QDialogButtonBox::Ok);
    EXPECT_TRUE(ok->isEnabled());
    dialog.nbMarginTop->setValue(150);
    // The bottom margin was 0, so 150 mm at the top alone still left 147 mm; only this second
    // value uses up the height.
    dialog.nbMarginBottom->setValue(150);
    EXPECT_FALSE(ok->isEnabled()) << "300 mm of margins on a 297 mm height";
}
