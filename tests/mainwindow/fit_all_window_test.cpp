// Invariants under test: after the reset-view key, a generator's Make
// Pattern and opening a project, the whole drawing is on the canvas, on the
// usual screens. The drawings are chosen so that their exact fit lies just
// above a step of the view's scale, where rounding to the nearest step would
// have gone a whole step up.
#include "event_wait.h"
#include "shown_window.h"

#include "model/groups.h"
#include "support/doc_shapes.h"
#include "tools/editor_core.h"
#include "widgets/box_joint_dialog.h"
#include "widgets/number_box.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// The first step of a key press from the window system: the shortcuts of
// the window that has the focus. Exported by Qt's gui library.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

class FitAllWindowTest : public ShownWindowTest {
protected:
    TCanvasWidget& canvas() { return w().canvasController().canvas(); }
    void showAt(QSize size) {
        w().resize(size);
        w().activateWindow();
        ASSERT_TRUE(waitUntil([this, size] { return w().size() == size && w().isActiveWindow(); }, 15000));
        QApplication::processEvents();
    }
    // Ctrl+R as the keyboard sends it: the window's shortcuts take it.
    void pressResetViewKey() {
        w().activateWindow();
        ASSERT_TRUE(waitUntil([this] { return w().isActiveWindow(); }, 15000));
        const bool taken = qt_sendShortcutOverrideEvent(w().windowHandle(), 0, Qt::Key_R, Qt::ControlModifier, {},
                                                        false, 1);
        ASSERT_TRUE(taken) << "Ctrl+R is no shortcut of the window";
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_R, Qt::ControlModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &w(), &up);
        QApplication::processEvents();
    }
    // The drawing's box grown as the fit grows it, in millimetres.
    QSizeF grownDrawing() {
        const TRectF r = getBoundaryOfAllPaths(core().document());
        return {std::max(r.width() + 10.0, 10.0), std::max(r.height() + 10.0, 10.0)};
    }
    // Makes the window a little smaller, so that the exact fit of the drawing
    // lies a hundredth above a step, at least one step below where it was.
    void sizeTheWindowForAFitJustAboveAStep() {
        const QSizeF grown = grownDrawing();
        const double across = canvas().width() / grown.width(), down = canvas().height() / grown.height();
        const bool wide = across <= down;
        const double target = std::floor(std::min(across, down) * 10.0 - 1.0) / 10.0 + 0.01;
        ASSERT_GE(target, 0.1);
        const int needed = int(std::ceil(target * (wide ? grown.width() : grown.height())));
        for (int tries = 0; tries < 3; ++tries) {
            const int change = needed - (wide ? canvas().width() : canvas().height());
            if (change == 0)
                return;
            showAt(w().size() + (wide ? QSize(change, 0) : QSize(0, change)));
        }
        FAIL() << "the canvas did not take the size asked for";
    }
    // Where the drawing's box lies on the canvas, for failure messages.
    std::string shown() {
        const TRectF r = canvas().view().worldRectToScreen(getBoundaryOfAllPaths(core().document()));
        return "drawing at x " + std::to_string(r.left) + ".." + std::to_string(r.right) + ", y " +
               std::to_string(r.top) + ".." + std::to_string(r.bottom) + " on a canvas of " +
               std::to_string(canvas().width()) + " x " + std::to_string(canvas().height()) + " at scale " +
               std::to_string(canvas().view().FScale.x);
    }
    void expectDrawingOnTheCanvas(const std::string& when) {
        ASSERT_GT(core().document().count(), 0) << when;
        const TRectF r = canvas().view().worldRectToScreen(getBoundaryOfAllPaths(core().document()));
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= canvas().width() && r.bottom <= canvas().height())
            << when << ": " << shown();
    }
    // In place of the drawing there was.
    static void addRectangle(TEditorCore& core, TRectF r) {
        auto change = core.change();
        while (change.document().count() > 0)
            change.remove(change.document().count() - 1);
        for (auto [a, b] : {std::pair{r.topLeft(), TPointF(r.right, r.top)},
                            std::pair{TPointF(r.right, r.top), r.bottomRight()},
                            std::pair{r.bottomRight(), TPointF(r.left, r.bottom)},
                            std::pair{TPointF(r.left, r.bottom), r.topLeft()}})
            change.add(doc_shapes::line(a, b, -1));
        change.commit();
    }
    // The box joint maker's Make Pattern: a box with a sliding lid, 215 mm
    // wide, the lid's cell ending the layout some 550 mm to the right.
    void makeBoxWithSlidingLid() {
        bool made = false;
        QTimer::singleShot(0, &w(), [this, &made] {
            auto* dialog = w().findChild<TfrmBoxJoint*>();
            ASSERT_NE(dialog, nullptr);
            dialog->nbBJ_BoxWidth->setValue(215);
            dialog->rbBJ_WithSlidingLid->click();
            dialog->btnBJ_MakePattern->click();
            made = true;
        });
        QAction* maker = generatorsMenuEntry("actBoxJoint");
        ASSERT_NE(maker, nullptr);
        maker->trigger();
        ASSERT_TRUE(made);
    }
};

TEST_F(FitAllWindowTest, TheResetViewKeyShowsAWideDrawingWhole) {
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        showAt(screen);
        const std::string where = std::to_string(screen.width()) + " x " + std::to_string(screen.height());
        // Some 750 x 170 mm, as wide as makes the exact fit a hundredth
        // above a step on this canvas.
        const double fit = std::floor(canvas().width() / 760.0 * 10.0) / 10.0 + 0.01;
        const float width = float(canvas().width() / fit) - 10.0f;
        addRectangle(core(), TRectF(0, 0, width, 170));
        TViewTransform away = canvas().view();
        away.FScale = {25, 25};
        away.FOffset = {-4000, 300};
        canvas().setView(away);
        pressResetViewKey();
        EXPECT_NE(canvas().view().FScale.x, 25.0f) << where << ": Ctrl+R did not fit";
        expectDrawingOnTheCanvas(where + ", " + std::to_string(width) + " mm wide");
    }
}

TEST_F(FitAllWindowTest, TheDrawingIsWholeAfterTheBoxJointMakerAndAfterOpening) {
    showAt({1366, 768});
    // Once to learn the drawing's size and choose the window's for it.
    makeBoxWithSlidingLid();
    sizeTheWindowForAFitJustAboveAStep();
    prompts.answers = {Prompts::Answer::No};  // not saved
    w().findChild<QAction*>(QStringLiteral("actNewProject"))->trigger();
    ASSERT_EQ(core().document().count(), 0);

    makeBoxWithSlidingLid();
    expectDrawingOnTheCanvas("after Make Pattern");
    TViewTransform away = canvas().view();
    away.FScale = {25, 25};
    canvas().setView(away);
    pressResetViewKey();
    expectDrawingOnTheCanvas("after Ctrl+R");

    const QString path = dataDir.filePath(QStringLiteral("box.vekc"));
    prompts.fileNames = {path};
    w().findChild<QAction*>(QStringLiteral("actSaveProjectAs"))->trigger();
    ASSERT_TRUE(QFile::exists(path));
    const int shapes = core().document().count();
    w().findChild<QAction*>(QStringLiteral("actNewProject"))->trigger();
    ASSERT_EQ(core().document().count(), 0);
    prompts.fileNames = {path};
    w().findChild<QAction*>(QStringLiteral("actLoadProject"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(core().document().count(), shapes);
    expectDrawingOnTheCanvas("after opening");
}

}  // namespace
