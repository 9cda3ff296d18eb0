// What the painters draw of a drag reads the editor core: a line whose end is being
// dragged is drawn to the pointer while the document keeps it; a copy of
// the shape (a preview) is not moved; a dragged circle near a line shows
// its red guide and, touching, the violet foot; a handle dragged with Shift
// finds the joined curve for the mirror preview. The view maps millimetre m
// to pixel 10·m.
#include "canvas/drag_painting.h"
#include "canvas/shape_painter.h"

#include "model/draw_pallet.h"
#include "model/vek_path.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "support/editor_shapes.h"
#include "tools/shape_drag.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

constexpr QRgb kGround = 0xFF000000;

// The drag answers of the window's layers, straight from the core.
struct DragLayers : TCanvasLayers {
    const TEditorCore& core;
    explicit DragLayers(const TEditorCore& c) : core(c) {}
    std::optional<TEdgeDragGeometry> edgeDragGeometry(const TVek_Path& shape) const override {
        return ::edgeDragGeometry(core, shape);
    }
    std::optional<TPointF> snapCircleTangentToLines(const TVek_Path& circle, QPainter& p) const override {
        return snapDraggedCircle(core, circle, p);
    }
};

class DragPainting : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts, zoomedView(10)};
    TEditorCore core{window};
    DragLayers layers{core};
    TPalletList palette;
    TCanvasState state;
    QImage img{200, 200, QImage::Format_ARGB32};

    int add(TVek_Path shape, bool selected) {
        const int i = addCommittedShape(core, std::move(shape));
        core.selection().set(core.document().keyAt(i), selected);
        return i;
    }
    static TVek_Path blank() { return TVek_Path(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1); }
    void paint(const TVek_Path& shape) {
        state.palette = &palette;
        state.view.FScale = {10, 10};
        state.layers = &layers;
        img.fill(kGround);
        QPainter p(&img);
        {
            TShapePainter sp(p, state);
            sp.drawShape(shape, false, isSelected(core, shape));
        }
        p.end();
    }
    // Anything drawn within a pixel of (x, y).
    bool lit(int x, int y) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (img.pixel(x + dx, y + dy) != kGround)
                    return true;
        return false;
    }
    int count(QRgb colour) const {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == colour;
        return n;
    }
};

}  // namespace

TEST_F(DragPainting, DraggedLineEndIsDrawnAtThePointerAndTheDocumentKeepsIt) {
    TVek_Path l = blank();
    l.drawLinePath({2, 2}, {8, 2});
    const int i = add(std::move(l), false);
    TPointerToolState& p = core.pointer();
    p.FIsEdgeDragging = true;
    p.FDraggingEdges.push_back({false, true, std::nullopt, core.document().keyAt(i), 0});
    p.FLastMousePos = {80, 150};
    paint(core.document().at(i));
    EXPECT_TRUE(lit(50, 85)) << "on the way from (2, 2) to (8, 15)";
    EXPECT_FALSE(lit(70, 20)) << "not along the old line";
    EXPECT_EQ(core.document().at(i).EndPt(), TPointF(8, 2));

    const TVek_Path copy = core.document().at(i).createCopy();
    paint(copy);
    EXPECT_TRUE(lit(70, 20)) << "a copy is drawn where it lies";
}

TEST_F(DragPainting, DraggedCircleShowsItsGuideToTheLineItTouches) {
    TVek_Path c = blank();
    c.drawEllipsePath({10, 10}, 6, 6);
    const int circle = add(std::move(c), true);
    TVek_Path l = blank();
    l.drawLinePath({0, 13}, {20, 13});
    add(std::move(l), false);
    core.pointer().FIsShapeDragging = true;
    state.isShapeDragging = true;
    state.selectionCount = 1;
    paint(core.document().at(circle));
    EXPECT_GT(count(0xFFFF0000), 0) << "the red guide";
    EXPECT_GT(count(0xFFEE82EE), 10) << "the violet foot: the circle touches";
}

TEST_F(DragPainting, HandleDraggedWithShiftFindsTheJoinedCurve) {
    TVek_Path a = blank();
    a.drawBezierPath({0, 0}, {2, 3}, {8, 3}, {10, 0});
    const int edited = add(std::move(a), true);
    TVek_Path b = blank();
    b.drawBezierPath({10, 0}, {12, -3}, {18, -3}, {20, 0});
    const int next = add(std::move(b), false);
    core.pointer().FBezierEditInfo = {true, core.document().at(edited).ID(), false};
    EXPECT_EQ(joinedNeighbourOf(core, core.document().at(edited), {10, 0}), &core.document().at(next));
    EXPECT_EQ(joinedNeighbourOf(core, core.document().at(edited), {0, 0}), nullptr);
}
