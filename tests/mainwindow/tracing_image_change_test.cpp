// Invariants under test: tracing images are written only through the
// document's change, so a change that throws after adding one leaves no
// image and the history as it was; an image dragged on the canvas with the
// tracing tool goes back with one undo from the Edit menu.
#include "shown_window.h"

#include "model/backdrop.h"
#include "tools/backdrop_commands.h"
#include "widgets/canvas_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <stdexcept>

namespace {

class TracingImageChange : public ShownWindowTest {
protected:
    QString pictureFile() {
        QImage picture(300, 300, QImage::Format_RGB32);  // 25.4 mm at 300 dpi
        picture.fill(Qt::red);
        const QString file = dataDir.filePath(QStringLiteral("trace.png"));
        EXPECT_TRUE(picture.save(file));
        return file;
    }
    const TBackdropList& images() { return w().editorCore().tracing().FBackdrops; }
    QPointF screen(TPointF model) {
        const TPointF s = w().findChild<TCanvasWidget*>()->view().realToScreen(model);
        return {s.x, s.y};
    }
};

}  // namespace

TEST_F(TracingImageChange, AChangeThatThrowsTakesItsNewImageAway) {
    const QString file = pictureFile();
    const int steps = w().editorCore().history().undoCount();
    try {
        auto change = w().editorCore().change();
        ASSERT_NE(w().backdropCommands().addBackdropImage(QString(), file), nullptr);
        ASSERT_EQ(images().size(), 1) << "in while the change is open";
        throw std::runtime_error("fails after the image");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(images().isEmpty());
    EXPECT_EQ(w().editorCore().history().undoCount(), steps);

    // Alone, adding is one step.
    ASSERT_NE(w().backdropCommands().addBackdropImage(QString(), file), nullptr);
    EXPECT_EQ(images().size(), 1);
    EXPECT_EQ(w().editorCore().history().undoCount(), steps + 1);
}

TEST_F(TracingImageChange, ADragOfAnImageIsUndoneByOneStep) {
    ASSERT_NE(w().backdropCommands().addBackdropImage(QString(), pictureFile()), nullptr);
    const TPointF before = images().front()->LeftTop();
    const int steps = w().editorCore().history().undoCount();
    w().findChild<QAbstractButton*>(QStringLiteral("sbBackdrop"))->click();

    const QPointF from = screen(before + TPointF(10, 10)), to = screen(before + TPointF(20, 15));
    sendToCanvas(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    sendToCanvas(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendToCanvas(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendToCanvas(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendToCanvas(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    const TPointF moved = images().front()->LeftTop();
    EXPECT_NEAR(moved.x - before.x, 10.0f, 0.05f);
    EXPECT_NEAR(moved.y - before.y, 5.0f, 0.05f);
    EXPECT_EQ(w().editorCore().history().undoCount(), steps + 1) << "the moves are no steps, the release is";

    editMenuEntry(QStringLiteral("Undo"))->trigger();
    ASSERT_EQ(images().size(), 1);
    EXPECT_EQ(images().front()->LeftTop(), before);
}
