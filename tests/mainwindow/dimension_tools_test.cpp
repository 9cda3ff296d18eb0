// Invariants under test: the dimension, distance-marking and trimming tools,
// chosen by their buttons, make their shapes from clicks on the canvas with
// the tab's options, one history step each; the notch mode check box
// switches the trimming tool's clicks to notches, whose depth starts at
// 5 mm and never goes below 0.5 mm; choosing the dimension tool shows the
// dimensions that F5 hid.
#include "main_window_fixture.h"

#include "widgets/canvas_widget.h"
#include "model/vek_path.h"
#include "tools/notch_tool.h"
#include "widgets/number_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

#include <cmath>
#include <vector>

namespace {

class DimensionTools : public MainWindowTest {
protected:
    // The pointer moves to each point and clicks; a key point within 5
    // pixels, the one under the pointer included, snaps.
    void clicks(const std::vector<QPointF>& points) {
        for (QPointF at : points) {
            sendToCanvas(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
            sendToCanvas(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            sendToCanvas(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        }
    }
    // The window shown with one line drawn by the line tool across the canvas.
    TfrmTesvano& startWithLine() {
        TfrmTesvano& w = start(quietServices());
        w.show();
        QApplication::processEvents();
        choose("sbLine");
        clicks({{40, 200}, {440, 200}});
        return w;
    }
    TPointF model(QPointF screen) const {
        return window->canvasController().canvas().view().screenToReal({float(screen.x()), float(screen.y())});
    }
};

}  // namespace

TEST_F(DimensionTools, DimensionMarkRunAndNotchFromCanvasClicks) {
    TfrmTesvano& w = startWithLine();
    const TShapeList& doc = w.editorCore().document();
    ASSERT_EQ(doc.count(), 1);
    const float y = doc.at(0).StartPt().y;
    const float length = doc.at(0).EndPt().x - doc.at(0).StartPt().x;

    int steps = w.editorCore().history().undoCount();
    choose("sbDimensionLine");
    clicks({{40, 200}, {440, 200}, {240, 300}});
    ASSERT_EQ(doc.count(), 6) << "a text and four lines";
    EXPECT_EQ(w.editorCore().history().undoCount(), ++steps);
    int texts = 0;
    for (const TVek_Path& s : doc)
        if (s.ShapeType() == shape_kind::Text) {
            ++texts;
            EXPECT_TRUE(s.IsDimensionLine());
            EXPECT_TRUE(s.Text().startsWith(QString::number(double(length), 'f', 1))) << s.Text().toStdString();
        }
    EXPECT_EQ(texts, 1);

    choose("sbDistMarkLine");
    clicks({{41, 201}, {140, 200}});
    ASSERT_EQ(doc.count(), 7) << "a start on the line's end, then one mark";
    EXPECT_EQ(w.editorCore().history().undoCount(), ++steps);
    const TVek_Path& mark = doc.at(6);
    EXPECT_NEAR((mark.StartPt().x + mark.EndPt().x) / 2.0f, doc.at(0).StartPt().x + 3.0f, 1e-3f);
    EXPECT_NEAR(std::abs(mark.EndPt().y - mark.StartPt().y), 3.0f, 1e-3f) << "across the line";

    choose("sbTrimming");
    auto* notchMode = w.findChild<QCheckBox*>(QStringLiteral("chkTrim_NotchMode"));
    ASSERT_NE(notchMode, nullptr);
    notchMode->setChecked(true);
    ASSERT_TRUE(w.editorCore().pointer().FIsNotchMode);
    clicks({{340, 200}, {340, 260}});
    ASSERT_EQ(doc.count(), 9) << "two legs";
    EXPECT_EQ(w.editorCore().history().undoCount(), ++steps);
    for (int i = 7; i < 9; ++i) {
        EXPECT_NEAR(doc.at(i).EndPt().y, y, 1e-3f) << "trimmed on the line";
        EXPECT_GT(doc.at(i).StartPt().y, y) << "the apex lies toward the second click";
    }
    EXPECT_EQ(doc.at(0).EndPt(), model({440, 200})) << "the edge is not cut";

    // The painter draws the notch preview while the mouth is held.
    clicks({{300, 200}});
    sendToCanvas(QEvent::MouseMove, {300, 240}, Qt::NoButton, Qt::NoButton);
    const QImage shot = w.canvasController().renderCanvas(QSize(600, 400));
    int blue = 0;
    for (int yy = 205; yy < 235; ++yy)
        blue += qBlue(shot.pixel(299, yy)) + qBlue(shot.pixel(300, yy)) > 150 && qRed(shot.pixel(300, yy)) < 80;
    EXPECT_GT(blue, 5);
}

TEST_F(DimensionTools, ContinuousMarkRunFromTheOpenRunOfALine) {
    TfrmTesvano& w = startWithLine();
    const TShapeList& doc = w.editorCore().document();
    ASSERT_EQ(doc.count(), 1);
    const TPointF mid = (doc.at(0).StartPt() + doc.at(0).EndPt()) / 2.0f;

    choose("sbDistMarkLine");
    w.findChild<QCheckBox*>(QStringLiteral("chkContinuousDistanceMarking"))->setChecked(true);
    clicks({{241, 201}});
    ASSERT_EQ(doc.count(), 2) << "the red start mark on the line's midpoint";
    EXPECT_EQ(doc.at(1).Color(), 0xFFFF0000u);
    clicks({{298, 200}, {350, 200}});
    std::vector<float> xs;
    for (int i = 1; i < doc.count(); ++i)
        xs.push_back((doc.at(i).StartPt().x + doc.at(i).EndPt().x) / 2.0f);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0], mid.x + 3.0f, 1e-3f);
    EXPECT_NEAR(xs[1], mid.x + 6.0f, 1e-3f);
}

TEST_F(DimensionTools, ChoosingTheToolShowsDimensionsThatWereHidden) {
    TfrmTesvano& w = start(quietServices());
    w.show();
    QApplication::processEvents();
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &f5);
    ASSERT_FALSE(w.state().view.FShowDimensionShapes);
    choose("sbDimensionLine");
    EXPECT_TRUE(w.state().view.FShowDimensionShapes) << "new dimensions would be drawn unseen";
}

TEST_F(DimensionTools, NotchDepthStartsAtFiveMillimetresWithAHalfAtLeast) {
    TfrmTesvano& w = start(quietServices());
    auto* depth = w.findChild<TNumberBox*>(QStringLiteral("nbNotchDepth1"));
    ASSERT_NE(depth, nullptr);
    EXPECT_DOUBLE_EQ(depth->value(), 5.0);
    EXPECT_DOUBLE_EQ(w.editorCore().toolOptions().get<TNotchOptions>().depthMm, 5.0);
    depth->setValue(0.1);
    EXPECT_DOUBLE_EQ(depth->value(), 0.5);
}
