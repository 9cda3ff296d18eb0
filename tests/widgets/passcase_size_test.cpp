// Invariants under test: the pass-case size dialog opens with its designed
// values and ranges, answers in millimetres what it holds on OK (a value
// typed beyond a range as the range's end) and nothing on Cancel, and the
// window's prompts keep one dialog, so its values stay between uses.
#include "widgets/passcase_size.h"

#include "widgets/number_box.h"
#include "widgets/prompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs edit on the modal dialog once it shows.
void whenShown(std::function<void(TfrmPasscaseSize&)> edit) {
    QTimer::singleShot(0, [edit = std::move(edit)] {
        auto* dialog = qobject_cast<TfrmPasscaseSize*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        edit(*dialog);
    });
}

}  // namespace

TEST(PasscaseSizeDialog, DesignedValuesAndRanges) {
    TfrmPasscaseSize dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Passcase Size"));
    EXPECT_EQ(dialog.passcaseSize(), TPasscaseSize{});
    struct Range {
        TNumberBox* box;
        double min, max;
    };
    for (const Range& r : {Range{dialog.nbWidth, 50, 300}, Range{dialog.nbHeight, 50, 300},
                           Range{dialog.nbSpace, 1, 10}, Range{dialog.nbPitch, 2.5, 10}, Range{dialog.nbR, 0, 20}}) {
        EXPECT_EQ(r.box->minimum(), r.min) << r.box->objectName().toStdString();
        EXPECT_EQ(r.box->maximum(), r.max) << r.box->objectName().toStdString();
    }
    EXPECT_TRUE(dialog.Button1->isDefault());
}

TEST(PasscaseSizeDialog, OkAnswersWhatItHoldsAndCancelNothing) {
    TfrmPasscaseSize dialog;
    whenShown([](TfrmPasscaseSize& d) {
        d.nbWidth->setValue(120);
        d.nbPitch->setValue(3.5);
        d.nbR->setText(QStringLiteral("35"));  // typed beyond the range, then Enter
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d.nbR, &enter);
        d.Button1->click();
    });
    const std::optional<TPasscaseSize> size = askPasscaseSize(dialog);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, (TPasscaseSize{120, 160, 3, 3.5f, 20}));

    whenShown([](TfrmPasscaseSize& d) { d.Button2->click(); });
    EXPECT_FALSE(askPasscaseSize(dialog).has_value());
}

TEST(PasscaseSizeDialog, ThePromptsKeepItsValuesBetweenUses) {
    WidgetPrompts prompts(nullptr);
    whenShown([](TfrmPasscaseSize& d) {
        d.nbHeight->setValue(180);
        d.Button1->click();
    });
    ASSERT_TRUE(prompts.askPasscaseSize().has_value());
    whenShown([](TfrmPasscaseSize& d) {
        EXPECT_EQ(d.nbHeight->value(), 180.0);
        EXPECT_EQ(d.Label1->text(), QStringLiteral("パスケースのサイズはいかがいたしましょう？"));
        d.Button1->click();
    });
    const std::optional<TPasscaseSize> again = prompts.askPasscaseSize();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->height, 180.0f);
}
