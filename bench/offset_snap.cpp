// The offset tool's work on large drawings: the live preview of a 1,000-
// segment selection (copies computed and stroked into a canvas-sized image,
// as each pointer move repaints it) and the end snap after a creation over
// 10,000 shapes, which finds the line ends through a grid, not every pair.
// The goal for each is under 16 ms (one frame).
#include "bench_main.h"
#include "project_drawing.h"
#include "quiet_editor.h"

#include "canvas/view_transform.h"
#include "core/random.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/offset_tool.h"
#include "tools/tool_preview.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <memory>

namespace {

// A preview canvas that strokes into an image, as the real one does.
class ImageCanvas : public TToolPreviewCanvas {
public:
    // The painter is held by reference and must outlive the canvas; the view is copied, so later
    // changes to the caller's view do not show here.
    ImageCanvas(QPainter& painter, TViewTransform view) : FPainter(painter), FView(view) {}
    TPointF pointer() const override { return {}; }
    bool shiftHeld() const override { return false; }
    QPointF toScreen(TPointF model) const override { return FView.realToScreen(model).toQPointF(); }
    TAlphaColor colour(TPreviewColour) const override { return 0xFFFF00FF; }
    QString phrase(const char*, const char* english) const override { return QString::fromLatin1(english); }
    QString length(double mm) const override { return QString::number(mm); }
    const TPreviewPen& pen() const override { return FPen; }
    // The pen is kept for pen() to return and also set on the painter at once, so it applies to
    // whatever is drawn next.
    void setPen(const TPreviewPen& pen) override {
        FPen = pen;
        FPainter.setPen(QPen(QColor::fromRgba(pen.color), pen.thickness));
    }
    void line(QPointF a, QPointF b, float) override { FPainter.drawLine(a, b); }
    void rect(const QRectF& r, float) override { FPainter.drawRect(r); }
    void ellipse(const QRectF& r, float) override { FPainter.drawEllipse(r); }
    void fillEllipse(const QRectF& r, float) override { FPainter.drawEllipse(r); }
    void outline(const TVek_Path& shape, float) override { FPainter.drawPath(FView.toScreenPath(shape.Data())); }
    // Text is left out, so the measured time holds no label drawing.
    void label(QPointF, const QString&, int, bool, float) override {}
    void connectionRoute(const std::vector<TVek_Path>& pieces) override {
        for (const TVek_Path& piece : pieces)
            outline(piece, 1.0f);
    }
    void onPainter(TFunctionRef<void(QPainter&)> draw) override { draw(FPainter); }

private:
    QPainter& FPainter;
    TViewTransform FView;
    TPreviewPen FPen;
};

// A wavy outline of 1,000 pieces, lines and Béziers in turn, all selected.
struct Selection {
    // The window stands before the core because members are built in order and the core takes a
    // reference to it; they are destroyed in reverse, so the window also outlasts the core.
    QuietWindow window;
    TEditorCore core{window};
    std::unique_ptr<TTool> tool;
    TViewTransform view;

    Selection() {
        auto change = core.change();
        for (int i = 0; i < 1000; ++i) {
            // Each piece ends where the next begins, since x2 and y2 follow the same formula one
            // step on: piece 10 runs from x 9.0 to 9.9. The whole outline spans x 0 to 900 and y
            // 260 to 340.
            const float x = float(i) * 0.9f, y = 300.0f + 40.0f * std::sin(float(i) * 0.05f);
            const float x2 = x + 0.9f, y2 = 300.0f + 40.0f * std::sin(float(i + 1) * 0.05f);
            TVek_Path s(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, -1);
            if (i % 2 == 0)
                s.drawLinePath({x, y}, {x2, y2});
            else
                s.drawBezierPath({x, y}, {x + 0.3f, y - 1.0f}, {x + 0.6f, y2 + 1.0f}, {x2, y2});
            // The shape is moved from here and must not be used again. Its key is looked up in the
            // change's own document, as the change is not committed yet.
            const int index = change.add(std::move(s));
            core.selection().select(change.document().keyAt(index));
        }
        change.commitWithoutStep();
        core.selectTool(TToolKind::Offset);
        // The predicate accepts every shape, so all 1,000 pieces are selected once the tool is
        // chosen.
        core.selection().selectWhere(core.document(), [](const TVek_Path&) { return true; });
        view.FScale = {1, 1};
        // Half way along the outline in x, and 60 units clear of its lowest y of 260.
        core.pointer().FLastMousePos = {450, 200};
    }
};

Selection& selection() {
    static Selection s;
    return s;
}

void BM_OffsetPreviewOf1000Segments(benchmark::State& state) {
    Selection& s = selection();
    QImage image(1000, 800, QImage::Format_ARGB32_Premultiplied);
    const TTool* tool = s.core.currentToolState();
    for (auto _ : state) {
        image.fill(Qt::black);
        // Painter and canvas last one pass, so no painter is active on the image when the next
        // pass fills it.
        QPainter painter(&image);
        ImageCanvas canvas(painter, s.view);
        tool->paintPreview(s.core, canvas);
    }
}
BENCHMARK(BM_OffsetPreviewOf1000Segments)->Unit(benchmark::kMillisecond);

void BM_SnapNearEndPointsOver10000Shapes(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles the
    // iteration count; the fixed seed gives the same shapes in each run.
    static const TShapeList doc = [] {
        TShapeList d;
        TRandomGenerator rnd(777);
        for (int i = 0; i < 10000; ++i)
            d.add(benchdrawing::randomShape(rnd, i + 1), 0);
        return d;
    }();
    for (auto _ : state)
        benchmark::DoNotOptimize(snapNearEndPoints(doc));
}
BENCHMARK(BM_SnapNearEndPointsOver10000Shapes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { (void)selection(); });
}
