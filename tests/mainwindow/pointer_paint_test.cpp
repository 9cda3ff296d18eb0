#include "main_window_fixture.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWheelEvent>

// What follows the pointer is painted from what the pointer and the drawing
// are now: the rulers' markers move by repainting only the strips the marker
// leaves and enters, and the canvas only where its live band (rubber band,
// rings, range frame) was and goes, yet the screen shows them painted whole,
// also after the view or the selection changed; the hover rings kept
// between paints follow the drawing under a pointer that stays put.

namespace {

class PaintRegions : public QObject {
public:
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

bool covers(const QRegion& region, const QRect& rect) { return QRegion(rect).subtracted(region).isEmpty(); }

// The ruler as the window's screen shows it, and as it paints when asked whole.
QImage onScreen(QWidget& ruler) {
    const QPoint at = ruler.mapTo(ruler.window(), QPoint(0, 0));
    return ruler.screen()
        ->grabWindow(ruler.window()->winId(), at.x(), at.y(), ruler.width(), ruler.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
QImage paintedWhole(QWidget& ruler) { return ruler.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The window shown at 1200 × 700, its canvas at 4 pixels a millimetre with
// the origin at (50, 50).
TCanvasWidget* showAtFourPixelsAMillimetre(TfrmTesvano& w) {
    w.resize(1200, 700);
    w.show();
    QApplication::processEvents();
    auto* canvas = w.findChild<TCanvasWidget*>();
    TViewTransform view;
    view.FScale = {4, 4};
    view.FOffset = {50, 50};
    canvas->setView(view);
    return canvas;
}

TVek_Path line(TPointF a, TPointF b) {
    TVek_Path s(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, -1);
    s.drawLinePath(a, b);
    return s;
}

}  // namespace

TEST_F(MainWindowTest, RulerMarkersMoveInStripsAndLeaveNoTrace) {
    TfrmTesvano& w = start();
    w.resize(1200, 700);
    w.show();
    addShape(w, [] {
        TVek_Path s(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, -1);
        s.drawLinePath({10, 10}, {40, 30});
        return s;
    }());
    QApplication::processEvents();
    QWidget* rulers[] = {w.findChild<QWidget*>(QStringLiteral("pbRulerX")),
                         w.findChild<QWidget*>(QStringLiteral("pbRulerY"))};
    PaintRegions seen[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(rulers[i]);
        rulers[i]->installEventFilter(&seen[i]);
    }
    auto* canvas = w.findChild<TCanvasWidget*>();
    const QPointF path[] = {{200, 150}, {230, 170}, {231, 171}, {420, 300}, {90, 60}};
    auto expectScreenEqualsWhole = [&](const char* step) {
        for (QWidget* r : rulers)
            EXPECT_TRUE(onScreen(*r) == paintedWhole(*r)) << step << ", " << r->objectName().toStdString();
    };
    for (QPointF at : path) {
        sendToCanvas(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        QApplication::processEvents();
        expectScreenEqualsWhole("a move");
    }
    // Plain moves repainted strips, never a whole ruler.
    for (int i = 0; i < 2; ++i) {
        const QRect whole = rulers[i]->rect();
        int strips = 0;
        for (const QRegion& r : seen[i].regions)
            if (!covers(r, whole))
                ++strips;
        EXPECT_GE(strips, 3) << "ruler " << i;
        seen[i].regions.clear();
    }

    // A wheel step zooms: the ticks move, each ruler is repainted whole.
    QWheelEvent wheel(QPointF(300, 200), canvas->mapToGlobal(QPointF(300, 200)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    sendToCanvas(QEvent::MouseMove, {310, 210}, Qt::NoButton, Qt::NoButton);
    QApplication::processEvents();
    expectScreenEqualsWhole("a zoom");
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(seen[i].regions.empty());
        EXPECT_TRUE(covers(seen[i].regions.back(), rulers[i]->rect())) << "ruler " << i;
    }

    // Clicking the line selects it: both rulers band its box.
    const TPointF middle = canvas->view().realToScreen({25, 20});
    clicks({QPointF(middle.x, middle.y)});
    QApplication::processEvents();
    ASSERT_FALSE(w.editorCore().selection().isEmpty());
    expectScreenEqualsWhole("a selection");
    for (int i = 0; i < 2; ++i)
        rulers[i]->removeEventFilter(&seen[i]);
}

TEST_F(MainWindowTest, HoverRingsFollowTheDrawingUnderAStillPointer) {
    TfrmTesvano& w = start();
    TCanvasWidget* canvas = showAtFourPixelsAMillimetre(w);
    addShape(w, line({0, 0}, {100, 0}));
    choose("sbLine");
    // 20 mm (80 pixels) below the line's end: its key points are ringed.
    sendToCanvas(QEvent::MouseMove, {450, 130}, Qt::NoButton, Qt::NoButton);
    QApplication::processEvents();
    const QImage first = w.canvasController().renderCanvas(canvas->size());
    // A line nearer to the pointer takes the rings over.
    addShape(w, line({110, 20}, {150, 20}));
    QApplication::processEvents();
    const QImage second = w.canvasController().renderCanvas(canvas->size());
    // Below each ring's centre: the first line's end, the second's start.
    const QPoint underFirst(450, 57), underSecond(490, 137);
    EXPECT_NE(first.pixel(underFirst), second.pixel(underFirst)) << "the first line's ring is gone";
    EXPECT_NE(first.pixel(underSecond), second.pixel(underSecond)) << "the second line's ring is there";
}

TEST_F(MainWindowTest, PointerMovesRepaintTheLiveBandOnlyAndLeaveNoTrail) {
    TfrmTesvano& w = start();
    TCanvasWidget* canvas = showAtFourPixelsAMillimetre(w);
    addShape(w, line({0, 0}, {100, 0}));
    addShape(w, line({20, 40}, {120, 60}));
    // The start-up panel lies over the canvas on screen, not in its paint.
    if (auto* panel = w.findChild<QWidget*>(QStringLiteral("pnlOpenDemoAtStartup")))
        panel->hide();
    QApplication::processEvents();
    PaintRegions seen;
    canvas->installEventFilter(&seen);
    const QRect whole = canvas->rect();
    // The screen over the canvas against a paint of it whole; the paints
    // since the first after the series began repainted parts only.
    auto expectPartsAndNoTrail = [&](const char* series) {
        QApplication::processEvents();
        ASSERT_GE(seen.regions.size(), 3u) << series;
        for (std::size_t i = 1; i < seen.regions.size(); ++i)
            EXPECT_FALSE(covers(seen.regions[i], whole)) << series << ", paint " << i;
        EXPECT_TRUE(onScreen(*canvas) == paintedWhole(*canvas)) << series;
        seen.regions.clear();
    };
    auto moveAlong = [&](std::initializer_list<QPointF> path, Qt::MouseButtons buttons) {
        for (QPointF at : path) {
            sendToCanvas(QEvent::MouseMove, at, Qt::NoButton, buttons);
            QApplication::processEvents();
        }
    };

    // A rubber band from a first click, its length labels and the rings
    // about the line ends it passes.
    choose("sbLine");
    sendToCanvas(QEvent::MouseMove, {300, 250}, Qt::NoButton, Qt::NoButton);
    clicks({QPointF(300, 250)});
    QApplication::processEvents();
    ASSERT_FALSE(w.editorCore().pointer().Clicked_Points.isEmpty());
    seen.regions.clear();
    moveAlong({{420, 300}, {455, 55}, {452, 58}, {130, 210}, {520, 290}, {610, 300}, {330, 240}}, Qt::NoButton);
    expectPartsAndNoTrail("line tool");

    // The select tool: moves, then a range being dragged open and shut.
    choose("sbSelect");
    QApplication::processEvents();
    seen.regions.clear();
    moveAlong({{500, 450}, {440, 470}, {60, 40}}, Qt::NoButton);
    sendToCanvas(QEvent::MouseButtonPress, {400, 400}, Qt::LeftButton, Qt::LeftButton);
    moveAlong({{460, 440}, {600, 500}, {420, 410}, {550, 330}}, Qt::LeftButton);
    expectPartsAndNoTrail("select tool");
    canvas->removeEventFilter(&seen);
}
