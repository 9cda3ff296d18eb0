// The canvas widget: the wheel zooms about the pointer and hands the other
// rows to the window; a fit asked for before the canvas has a size waits for
// the first resize instead of leaving a zero scale; what follows the
// pointer is repainted where it was and goes, and the screen shows it whole.
#include "widgets/canvas_widget.h"

#include "model/draw_pallet.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <utility>
#include <vector>

namespace {

TEST(CanvasWidget, WheelZoomsAboutThePointerAndPassesSelectionRowsOn) {
    TCanvasWidget w;
    w.resize(400, 300);
    w.setLastMousePos({123, 45});
    const TPointF under = w.view().screenToReal({123, 45});
    w.wheelStep(120, Qt::NoModifier);
    EXPECT_GT(w.view().FScale.x, 10.0f);
    const TPointF back = w.view().realToScreen(under);
    EXPECT_NEAR(back.x, 123.0f, 0.01f);
    EXPECT_NEAR(back.y, 45.0f, 0.01f);

    std::vector<std::pair<TWheelAction, int>> rows;
    QObject::connect(&w, &TCanvasWidget::wheelAction, [&](TWheelAction a, int d) { rows.emplace_back(a, d); });
    const TViewTransform before = w.view();
    w.setReverseWheel(true);
    w.wheelStep(120, Qt::ControlModifier);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, TWheelAction::RotateSelection);
    EXPECT_EQ(rows[0].second, -120);
    EXPECT_EQ(w.view(), before);
}

TEST(CanvasWidget, ItsSourceIsAskedFirstAndMayTakeAWheelStep) {
    struct Source : TCanvasSource {
        std::vector<int> asked;
        void fillCanvasState(TCanvasState&) override {}
        bool preemptWheel(int delta, Qt::KeyboardModifiers modifiers) override {
            asked.push_back(delta);
            return modifiers.testFlag(Qt::ShiftModifier);
        }
    } source;
    TCanvasWidget w;
    w.resize(400, 300);
    w.setSource(&source);
    w.setReverseWheel(true);
    int rows = 0;
    QObject::connect(&w, &TCanvasWidget::wheelAction, [&] { ++rows; });
    const TViewTransform before = w.view();
    w.wheelStep(120, Qt::ShiftModifier);
    EXPECT_EQ(w.view(), before) << "taken: no zoom";
    EXPECT_EQ(rows, 0) << "taken: no row";
    w.wheelStep(120, Qt::NoModifier);
    EXPECT_NE(w.view(), before) << "left: the wheel zooms";
    EXPECT_EQ(source.asked, (std::vector<int>{-120, -120})) << "asked with the reversed delta";
}

TEST(CanvasWidget, FitWaitsForASizeAndPaintsThroughTheState) {
    TShapeList doc;
    TVek_Path line(0, 0xFF00FFFF, 3.0f, TStrokeDash::Solid, 1);
    line.drawLinePath({0, 0}, {100, 0});
    doc.add(line, doc.Layers().front());
    TPalletList palette;

    TCanvasWidget w;
    w.resize(0, 0);
    w.fitAll(doc);
    EXPECT_TRUE(w.isFitPending());
    EXPECT_EQ(w.view().FScale, TPointF(10.0f, 10.0f));
    w.resize(1100, 500);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isFitPending());
    EXPECT_EQ(w.view().FScale, TPointF(10.0f, 10.0f));
    EXPECT_EQ(w.view().FOffset, TPointF(50.0f, 50.0f));

    struct Source : TCanvasSource {
        const TShapeList& doc;
        const TPalletList& palette;
        Source(const TShapeList& d, const TPalletList& p) : doc(d), palette(p) {}
        void fillCanvasState(TCanvasState& st) override {
            st.document = &doc;
            st.palette = &palette;
        }
    } source(doc, palette);
    w.setSource(&source);
    const QImage img = w.grab().toImage();
    EXPECT_EQ(img.pixel(550, 50), 0xFF00FFFFu);  // the middle of the line
    EXPECT_EQ(img.pixel(550, 35), 0xFF000000u);
}

// The live band a refresh measured stands for the band its paint paints
// only while what it was measured from stays: a mark moved between the
// refresh and the paint is still shown whole where it went, and none is
// left where it was.
TEST(CanvasWidget, AMarkMovedBeforeItsPaintIsShownWholeAndLeavesNoTrace) {
    struct Source : TCanvasSource {
        TPointF sticky;
        void fillCanvasState(TCanvasState& st) override {
            st.stickyExists = true;
            st.stickyPoint = sticky;
        }
    } source;
    TCanvasWidget w;
    w.setSource(&source);
    w.resize(400, 300);
    TViewTransform view;
    view.FScale = {1, 1};
    view.FOffset = {0, 0};
    w.setView(view);
    w.show();
    QCoreApplication::processEvents();
    const auto onScreen = [&w] {
        return w.screen()->grabWindow(w.winId(), 0, 0, w.width(), w.height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    };
    const auto paintedWhole = [&w] { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Moves the way the window makes them: the state, then a refresh.
    for (TPointF at : {TPointF(100, 100), TPointF(120, 110), TPointF(50, 50)}) {
        source.sticky = at;
        w.refresh();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(onScreen() == paintedWhole()) << "plain moves";
    source.sticky = {60, 40};
    w.refresh();
    source.sticky = {300, 200};
    QCoreApplication::processEvents();
    EXPECT_TRUE(onScreen() == paintedWhole()) << "a move after the refresh";
}

}  // namespace
