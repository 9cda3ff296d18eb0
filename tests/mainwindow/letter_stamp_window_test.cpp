// Invariants under test: the letter-stamp simulator is reached from the
// Pattern Generators menu as a user reaches it; a set added there is saved
// to the data folder's font-set file, a text is calculated, and Create Frame
// puts a frame of the stamped block under the pointer, which follows the
// pointer over the canvas until a click puts it down.
#include "shown_window.h"

#include "generators/letter_stamp.h"
#include "model/groups.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "widgets/letter_stamp_simulator.h"
#include "widgets/number_box.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

class LetterStampWindowTest : public ShownWindowTest {
protected:
    void hover(QPointF at) { sendToCanvas(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    TRectF frameBounds() {
        std::vector<int> indices;
        for (int i = 0; i < core().document().count(); ++i)
            indices.push_back(i);
        return getBoundaryOfPaths(core().document(), indices);
    }
};

TEST_F(LetterStampWindowTest, ASetAddedATextCalculatedAndTheFramePlaced) {
    hover({200, 150});
    const TPointF corner = core().view().screenToReal({200, 150});
    const int steps = core().history().undoCount();
    bool shown = false;
    QTimer::singleShot(0, window.get(), [this, &shown] {
        auto* d = w().findChild<TfrmLetterStampSimulator*>();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->isVisible());
        EXPECT_EQ(d->windowTitle(), "Letter Stamp Simulator");
        shown = true;
        d->btnLS_AddFont->click();
        d->sgrid->item(0, 2)->setText("3");  // "A", 3 mm wide
        d->sgrid->item(1, 2)->setText("4");  // "B"
        prompts.texts = {QString("Basic")};
        d->btnLS_Save->click();
        d->memoText->setPlainText("AB\nBA");
        d->nbLS_LineGap->setValue(1.5);
        d->btnLS_Calc->click();
        ASSERT_TRUE(d->btnLS_MakePlaceholder->isEnabled());
        d->btnLS_MakePlaceholder->click();
    });
    QAction* entry = generatorsMenuEntry("actLetterStampSimulator");
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompts.messages.empty());

    const TFontSetFileContent saved =
        loadFontSetFile(fontSetFilePath(w().state().services.FAppDataPath));
    ASSERT_EQ(saved.sets.size(), 1u);
    EXPECT_EQ(saved.sets[0].FName, "Basic");

    // Four selected sides, 7 × 15.5 mm, the top-left corner under the pointer.
    ASSERT_EQ(core().document().count(), 4);
    EXPECT_EQ(core().history().undoCount(), steps + 1);
    TRectF box = frameBounds();
    EXPECT_EQ(TPointF(box.left, box.top), corner);
    EXPECT_NEAR(box.bottom - box.top, 15.5f, 1e-4);
    EXPECT_NEAR(box.right - box.left, 7.0f, 1e-4);

    // It follows the pointer; a click puts it down.
    const TPointF shift = core().view().screenToReal({260, 190}) - core().view().screenToReal({200, 150});
    hover({230, 170});
    hover({260, 190});
    clicks({{260, 190}});
    box = frameBounds();
    EXPECT_NEAR(box.left, corner.x + shift.x, 1e-3);
    EXPECT_NEAR(box.top, corner.y + shift.y, 1e-3);
    EXPECT_EQ(core().history().undoCount(), steps + 2);
    hover({300, 300});
    EXPECT_NEAR(frameBounds().left, box.left, 1e-6) << "placed: it follows no more";
}

}  // namespace
