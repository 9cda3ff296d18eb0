// Invariants under test: while a drawing tool holds points, the preview
// shows exactly the shape the next click at the pointer makes (the tools'
// own constraints, fixed sizes and arc construction), with its lengths in
// the user's unit; it measures to the unsnapped pointer while Ctrl is held;
// bad input (a semicircle ratio of 0, collinear points) draws nothing rather
// than a wrong or non-finite shape. What was drawn is read from a recording
// paint device, never from pixels.
#include "canvas/tool_previews.h"

#include "canvas/canvas_painter.h"
#include "canvas/drawing_routines.h"
#include "geometry/geometry_routines.h"
#include "model/draw_pallet.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/paint_recorder.h"
#include "support/recording_prompts.h"
#include "tools/dimension_preview.h"
#include "tools/dimension_tool.h"
#include "tools/distance_marks.h"
#include "tools/drawing_tools.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Compares what the tool previews paint with what the tools then make. The fixture drives a
// TEditorCore with clicks, copies its tool and taken points into a TCanvasState and runs the
// preview functions on a recording device; the recorded calls are then picked out by kind and pen
// colour, or searched for label text. The window and the canvas state must share one view, and a
// preview must be painted before the click that finishes the shape. The distinct colours below are
// what tells outlines, centre lines and labels apart.
constexpr TAlphaColor kDrawing = 0xFF00FFFF;
constexpr TAlphaColor kCentre = 0xFFFF00FF;
constexpr TAlphaColor kLabel = 0xFFFFFF80;
constexpr TShiftState kShift = 1;

using Mode = TDrawingOptions::TArcMode;

// A window showing the model at 10 pixels per millimetre from (5, 7), as
// the canvas does.
class TabWindow : public FakeEditorWindow {
public:
    using FakeEditorWindow::FakeEditorWindow;
    // Must stay equal to the view SetUp gives the canvas state: the tools work through this one
    // and the previews through that one, so a difference would move one against the other.
    TPointerView pointerView() const override {
        TPointerView view;
        view.FScale = {10.0f, 10.0f};
        view.FOffset = {5.0f, 7.0f};
        return view;
    }
};

// Gives the colour as one 0xAARRGGBB number, which compares directly with the TAlphaColor
// constants.
QRgb rgba(const QColor& c) { return c.rgba(); }

bool finitePoint(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Looks at the coordinates that belong to the call's kind. For a rectangle two opposite corners
// are enough, since an infinite or NaN width or height shows in the bottom right one.
bool allFinite(const PaintCall& c) {
    switch (c.kind) {
    case PaintCall::Line: return finitePoint(c.line.p1()) && finitePoint(c.line.p2());
    case PaintCall::Rect:
    case PaintCall::Ellipse: return finitePoint(c.rect.topLeft()) && finitePoint(c.rect.bottomRight());
    case PaintCall::Path:
        for (int i = 0; i < c.path.elementCount(); ++i)
            if (!finitePoint(c.path.elementAt(i)))
                return false;
        return true;
    default:
        for (QPointF p : c.polygon)
            if (!finitePoint(p))
                return false;
        return true;
    }
}

// A label the previews wrote: where its box starts, its size and how.
struct Label {
    // In device pixels, after the painter's transform; the size below comes from the font alone
    // and is not transformed.
    QPointF topLeft;
    QSizeF size;
    qreal opacity = 1.0;
    QRgb colour = 0;
};

// Every label of that text among the calls: its glyph runs written one
// after another (a run per font where a fallback font writes some letters),
// the first run's line starting at the label's top left.
std::vector<Label> labelsOf(const std::vector<PaintCall>& calls, const QString& text) {
    // From each call on, text runs are joined as long as they continue the wanted text. "R = "
    // followed by "5" would be joined to "R = 5", while a run that does not fit ends the attempt
    // and the search moves on by one call.
    std::vector<Label> found;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        QString joined;
        std::size_t end = i;
        // The length test stops the joining once the text is complete, so a second label with the
        // same text right after it is counted separately.
        while (end < calls.size() && calls[end].kind == PaintCall::Text && joined.size() < text.size() &&
               text.startsWith(joined + calls[end].text))
            joined += calls[end++].text;
        if (joined.isEmpty() || joined != text)
            continue;
        const PaintCall& c = calls[i];
        const QFontMetricsF fm(c.font);
        // Text is recorded at the left end of its baseline, so the ascent is taken off below to
        // reach the top of the box.
        const QPointF baseline = c.transform.map(c.rect.topLeft());
        found.push_back({baseline - QPointF(0, fm.ascent()), QSizeF(fm.horizontalAdvance(text), fm.height()), c.opacity,
                         rgba(c.pen.color())});
        // The loop's own increment then lands on the first call after this label, and its later
        // runs are not examined again.
        i = end - 1;
    }
    return found;
}

// Texts are placed to 64ths of a pixel: a step off, and a little more.
constexpr double kTextPlacement = 1.5 / 64;

// The default tolerance is a thousandth of a pixel, which leaves room for float rounding but not
// for a different construction.
void expectNear(QPointF actual, QPointF expected, const std::string& what, double tol = 1e-3) {
    EXPECT_NEAR(actual.x(), expected.x(), tol) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tol) << what;
}

void expectSamePath(const QPainterPath& actual, const QPainterPath& expected, const std::string& what) {
    // A differing count ends the comparison here, before elementAt could be asked for an element
    // that does not exist. ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(actual.elementCount(), expected.elementCount()) << what;
    for (int i = 0; i < expected.elementCount(); ++i)
        expectNear(actual.elementAt(i), expected.elementAt(i), what + " element " + std::to_string(i));
}

class ToolPreviews : public ::testing::Test {
protected:
    // The order of these members matters: the window is built from the prompts and the core from
    // the window, and members are constructed in the order they are declared.
    RecordingPrompts prompts;
    TabWindow window{prompts};
    TEditorCore core{window};
    TPalletList palette;
    TCanvasState state;
    TLengthFormatSettings format;
    // Not owned. A test points it at a local text shape, which has to live until the last paint
    // that uses it.
    const TVek_Path* editingText = nullptr;
    bool rangeSelecting = false;
    // Refers to the options held by the core, so it must be declared after it, and a change made
    // here is what the core's tools see.
    TMarkingOptions& marking = core.toolOptions().get<TMarkingOptions>();
    // The calls of the latest paint only; each paint replaces them.
    std::vector<PaintCall> calls;

    void SetUp() override {
        // Current colour and thickness are chosen here so that tests can expect them in the
        // previews: thickness 2 becomes 3 for a line preview and 4 for a centre line.
        core.style().FCurrentColor = 0xFF00FF00;
        core.style().FCurrentThickness = 2.0f;
        core.startHistory();
        state.palette = &palette;
        // The same scale and offset as TabWindow::pointerView. One millimetre is 10 px, which is
        // where the pixel sizes in the tests come from.
        state.view.FScale = {10.0f, 10.0f};
        state.view.FOffset = {5.0f, 7.0f};
        state.canvasSize = QSizeF(800, 600);
        state.scheme.FColor_Drawing = kDrawing;
        state.scheme.FColor_Centerline = kCentre;
        state.scheme.FStrokeDefs.RulerTextColor = kLabel;
    }

    // Returns a reference, so setting a field changes what both the next click and the next
    // preview read.
    TDrawingOptions& options() { return core.toolOptions().get<TDrawingOptions>(); }
    QPointF screen(TPointF p) const { return sp(state.view.realToScreen(p)); }
    static QPointF sp(TPointF p) { return {p.x, p.y}; }

    void click(TPointF p, TShiftState shift = 0) {
        // Hands the point straight to the current tool's state, along with its canvas position.
        // Nothing is painted, so the calls of an earlier preview stay available for comparison.
        core.currentToolState()->click(core, TToolClick{p, state.view.realToScreen(p), shift | 8u, false});
    }
    // Brings a tool to the state just before its last click: the tool is selected and the given
    // points are clicked in order, without Shift.
    void take(TToolKind tool, const std::vector<TPointF>& points) {
        core.selectTool(tool);
        for (TPointF p : points)
            click(p);
    }

    // Built anew for each paint, so a test may change the style, format or text beforehand and the
    // next preview follows. The core itself is passed by pointer and read live.
    TToolPreviewInputs inputs() {
        TToolPreviewInputs in;
        in.core = &core;
        in.currentColor = core.style().FCurrentColor;
        in.currentThickness = core.style().FCurrentThickness;
        in.currentDash = core.style().FCurrentDash;
        in.lengthFormat = format;
        in.rangeSelecting = rangeSelecting;
        in.editingText = editingText;
        return in;
    }

    // The preview with the pointer (the sticky point) at p.
    void preview(TPointF p, TShiftState shift = 0) {
        // The snapped point and the raw mouse position are put in the same place, so it makes no
        // difference here which one a preview measures to. The Ctrl test sets them apart by hand.
        state.stickyExists = true;
        state.stickyPoint = p;
        state.lastMousePos = state.view.realToScreen(p);
        state.shiftHeld = (shift & kShift) != 0;
        paint([this](TShapePainter& painter) { drawToolPreviews(painter, inputs()); });
    }
    void paint(const std::function<void(TShapePainter&)>& draw) {
        // The canvas state holds copies, and a click changes only the core. Tool and points are
        // therefore copied again before every paint, or the preview would show an earlier step.
        state.tool = core.currentTool();
        const QList<TPointF>& clicked = core.pointer().Clicked_Points;
        state.clickedPoints.assign(clicked.cbegin(), clicked.cend());
        PaintRecorder device;
        QPainter painter(&device);
        {
            // The inner block destroys the shape painter before the QPainter it draws with is
            // ended.
            TShapePainter shapes(painter, state);
            draw(shapes);
        }
        painter.end();
        calls = device.calls();
        // Checked on every paint, so each test that uses this helper also guards against infinite
        // and NaN coordinates.
        for (const PaintCall& c : calls)
            EXPECT_TRUE(allFinite(c)) << "no coordinate the painter gets is infinite or not a number";
    }

    // Picks outlines from the last paint, in the order drawn. Filled calls are left out, so the
    // disc at an ellipse's centre does not count as a path; without a colour, any pen matches.
    std::vector<PaintCall> of(PaintCall::Kind kind, std::optional<TAlphaColor> pen = std::nullopt) const {
        std::vector<PaintCall> out;
        for (const PaintCall& c : calls)
            if (c.kind == kind && !c.filled() && (!pen || rgba(c.pen.color()) == *pen))
                out.push_back(c);
        return out;
    }
    // Takes millimetres and formats them with the test's own settings, so the expected text
    // follows the unit mode and no number format is spelled out in the tests.
    QString mm(double v) const { return formatLength(v, format, true, false); }
    // Copies the shapes from index count onward. The caller must read the count before the click,
    // and this relies on new shapes being added at the end.
    std::vector<TVek_Path> madeSince(int count) const {
        std::vector<TVek_Path> made;
        for (int i = count; i < core.document().count(); ++i)
            made.push_back(core.document().at(i));
        return made;
    }
};

// ---- The preview is the shape the next click makes ------------------------

struct Case {
    const char* name;
    TToolKind tool;
    // May be empty, in which case the tool runs with default options.
    std::function<void(TDrawingOptions&)> set;
    std::vector<TPointF> taken;
    // Used twice: as the pointer of the preview and then as the point of the click that makes the
    // shape.
    TPointF pointer;
    TShiftState shift = 0;
};

// The preview's outline against the made shapes, in canvas pixels.
void expectPreviewIsMade(const Case& c, const std::vector<PaintCall>& calls, const std::vector<TVek_Path>& made,
                         const std::function<QPointF(TPointF)>& screen, const TViewTransform& view) {
    const std::string name = c.name;
    // Strokes in the drawing colour only, so labels and other helper marks do not disturb the
    // counts below.
    auto drawn = [&](PaintCall::Kind kind) {
        std::vector<PaintCall> out;
        for (const PaintCall& call : calls)
            if (call.kind == kind && !call.filled() && rgba(call.pen.color()) == kDrawing)
                out.push_back(call);
        return out;
    };
    // Every branch reads made[0], so an empty list has to end the check here.
    ASSERT_FALSE(made.empty()) << name;
    switch (c.tool) {
    case TToolKind::Line: {
        const auto lines = drawn(PaintCall::Line);
        ASSERT_EQ(lines.size(), 1u) << name;
        // The preview line runs from the pointer back to the first point, so its first end is the
        // made line's end.
        expectNear(lines[0].line.p1(), screen(made[0].EndPt()), name + " end");
        expectNear(lines[0].line.p2(), screen(made[0].StartPt()), name + " start");
        EXPECT_EQ(lines[0].pen.style(), Qt::DotLine) << name;
        EXPECT_FLOAT_EQ(float(lines[0].pen.widthF()), 3.0f) << name << ": 1.5 times the current thickness";
        break;
    }
    case TToolKind::Rect: {
        const auto rects = drawn(PaintCall::Rect);
        ASSERT_EQ(rects.size(), 1u) << name;
        // A rectangle is made as four separate lines, so its box has to be gathered from their
        // ends.
        ASSERT_EQ(made.size(), 4u) << name;
        QRectF box(screen(made[0].StartPt()), screen(made[0].StartPt()));
        // Each side is flat, with zero width or height, yet it still widens the box: united()
        // ignores only a rectangle that is zero in both. normalized() turns a side drawn leftward
        // or upward into one with positive size.
        for (const TVek_Path& side : made)
            box = box.united(QRectF(screen(side.StartPt()), screen(side.EndPt())).normalized());
        expectNear(rects[0].rect.topLeft(), box.topLeft(), name + " top left");
        expectNear(rects[0].rect.bottomRight(), box.bottomRight(), name + " bottom right");
        break;
    }
    case TToolKind::Circle: {
        const auto ellipses = drawn(PaintCall::Ellipse);
        ASSERT_EQ(ellipses.size(), 1u) << name;
        QRectF box;
        // The click may make one shape with a width and height, or several pieces. One shape gives
        // its box from centre and half size.
        if (made.size() == 1) {
            const TPointF half(made[0].Width() / 2, made[0].Height() / 2);
            box = QRectF(screen(made[0].Center() - half), screen(made[0].Center() + half));
        } else {
            // With several pieces only their ends are gathered, which gives the full box as long
            // as the pieces meet at the shape's leftmost, rightmost, top and bottom points.
            box = QRectF(screen(made[0].StartPt()), screen(made[0].StartPt()));
            for (const TVek_Path& piece : made)
                box = box.united(QRectF(screen(piece.StartPt()), screen(piece.EndPt())).normalized());
        }
        expectNear(ellipses[0].rect.topLeft(), box.topLeft(), name + " top left");
        expectNear(ellipses[0].rect.bottomRight(), box.bottomRight(), name + " bottom right");
        break;
    }
    case TToolKind::Arc: {
        std::vector<PaintCall> paths;
        // Colour is not filtered here, since after two points the arc is drawn in the centre-line
        // colour instead of the drawing colour.
        for (const PaintCall& call : calls)
            if (call.kind == PaintCall::Path && !call.filled())
                paths.push_back(call);
        ASSERT_EQ(paths.size(), 1u) << name;
        ASSERT_EQ(made.size(), 1u) << name;
        // The made shape goes through the same view transform, so the paths must agree element by
        // element and not merely look alike.
        expectSamePath(paths[0].path, view.toScreenPath(made[0].Data()), name);
        break;
    }
    case TToolKind::Bezier: {
        std::vector<PaintCall> lines;
        for (const PaintCall& call : calls)
            if (call.kind == PaintCall::Line)
                lines.push_back(call);
        // The preview is the three lines joining the curve's four points, not the curve itself.
        ASSERT_EQ(lines.size(), 3u) << name;
        const TVek_Path& curve = made[0];
        // Listed from the pointer backward: for points (10, 10), (14, 2), (20, 3) and the pointer
        // at (25, 12), the first line runs from (25, 12) to (20, 3) and the last one ends at (10,
        // 10).
        const TPointF ends[] = {curve.EndPt(), curve.BezierCp2(), curve.BezierCp1(), curve.StartPt()};
        for (int i = 0; i < 3; ++i) {
            expectNear(lines[i].line.p1(), screen(ends[i]), name + " piece " + std::to_string(i));
            expectNear(lines[i].line.p2(), screen(ends[i + 1]), name + " piece " + std::to_string(i));
            // Only the piece that moves with the pointer has the drawing colour; the pieces
            // between points already taken have the label colour.
            EXPECT_EQ(rgba(lines[i].pen.color()), i == 0 ? kDrawing : kLabel) << name;
        }
        break;
    }
    // A case for a tool without a branch fails instead of passing unchecked.
    default: FAIL() << name;
    }
}

TEST_F(ToolPreviews, EachToolAndOptionPreviewsTheShapeTheNextClickMakes) {
    // A line ending at (10, 10), for the relative angle.
    addCommittedShape(core, doc_shapes::line({0, 10}, {10, 10}, -1));
    // The arc cases cover both sides of the chord and both sizes of arc. With ends (10, 10) and
    // (20, 10), a third point at (15, 13) lies 3 mm off the chord on a radius of about 5.7, less
    // than a half circle; at (15, 2) it lies 8 mm off on a radius of about 5.6, so the arc is
    // reflex.
    const std::vector<Case> cases = {
        {"line", TToolKind::Line, {}, {{10, 10}}, {23.4f, 17.7f}},
        {"line with Shift", TToolKind::Line, {}, {{10, 10}}, {23.4f, 17.7f}, kShift},
        {"line, horizontal option", TToolKind::Line,
         [](TDrawingOptions& o) { o.lineAngleMode = TDrawingOptions::TLineAngle::Horizontal; }, {{10, 10}},
         {13.4f, 27.7f}},
        {"line, fixed length", TToolKind::Line,
         [](TDrawingOptions& o) {
             o.lineLengthFixed = true;
             // The pointer is about 15.5 mm from the start, so the fixed 12.5 mm must win over the
             // pointer's distance.
             o.lineLength = 12.5f;
         },
         {{10, 10}}, {23.4f, 17.7f}},
        {"line, fixed length with Shift", TToolKind::Line,
         [](TDrawingOptions& o) {
             o.lineLengthFixed = true;
             o.lineLength = 12.5f;
         },
         {{10, 10}}, {13.4f, 27.7f}, kShift},
        {"line, relative angle", TToolKind::Line,
         [](TDrawingOptions& o) {
             o.lineAngleMode = TDrawingOptions::TLineAngle::RelativeAngle;
             o.lineAngle = 30.0f;
         },
         {{10, 10}}, {23.4f, 17.7f}},
        {"rectangle", TToolKind::Rect, {}, {{10, 10}}, {23.4f, 17.7f}},
        {"rectangle, fixed width, pointer to the left", TToolKind::Rect,
         [](TDrawingOptions& o) {
             o.rectWidthFixed = true;
             // The pointer lies left of the first corner and only 6.6 mm away, so neither its side
             // nor its distance can be mistaken for the fixed width.
             o.rectWidth = 30.0f;
         },
         {{10, 10}}, {3.4f, 17.7f}},
        {"rectangle, fixed width and height", TToolKind::Rect,
         [](TDrawingOptions& o) {
             o.rectWidthFixed = o.rectHeightFixed = true;
             o.rectWidth = 30.0f;
             o.rectHeight = 20.0f;
         },
         {{10, 10}}, {3.4f, 7.7f}},
        {"ellipse", TToolKind::Circle, {}, {{30, 30}}, {38.5f, 35.5f}},
        {"circle with Shift", TToolKind::Circle, {}, {{30, 30}}, {38.5f, 35.5f}, kShift},
        {"ellipse, fixed width", TToolKind::Circle,
         [](TDrawingOptions& o) {
             o.ellipseWidthFixed = true;
             o.ellipseWidth = 12.0f;
         },
         {{30, 30}}, {38.5f, 35.5f}},
        {"ellipse, fixed width and height, Shift", TToolKind::Circle,
         [](TDrawingOptions& o) {
             o.ellipseWidthFixed = o.ellipseHeightFixed = true;
             o.ellipseWidth = 12.0f;
             o.ellipseHeight = 6.0f;
         },
         {{30, 30}}, {31.5f, 30.5f}, kShift},
        {"arc radius, pointer above", TToolKind::Arc,
         [](TDrawingOptions& o) {
             o.arcMode = Mode::Radius;
             o.arcRadius = 8.0f;
         },
         {{10, 10}, {20, 10}}, {15, 2}},
        {"arc radius, pointer below", TToolKind::Arc,
         [](TDrawingOptions& o) {
             o.arcMode = Mode::Radius;
             o.arcRadius = 8.0f;
         },
         {{10, 10}, {20, 10}}, {16, 19}},
        {"arc radius, chord pulled in", TToolKind::Arc,
         [](TDrawingOptions& o) {
             o.arcMode = Mode::Radius;
             // The points are about 30 mm apart, but a circle of radius 5 spans at most 10 mm, so
             // the chord has to be shortened before an arc exists.
             o.arcRadius = 5.0f;
         },
         {{10, 10}, {40, 12}}, {16, 19}},
        {"arc semicircle 60 %", TToolKind::Arc,
         [](TDrawingOptions& o) {
             o.arcMode = Mode::HalfMoon;
             o.arcHalfMoonRatio = 60.0f;
         },
         {{10, 10}, {20, 14}}, {12, 3}},
        {"arc three points", TToolKind::Arc, [](TDrawingOptions& o) { o.arcMode = Mode::ThreePoints; },
         {{10, 10}, {20, 10}}, {15, 13}},
        {"arc three points, far side (reflex)", TToolKind::Arc,
         [](TDrawingOptions& o) { o.arcMode = Mode::ThreePoints; }, {{10, 10}, {20, 10}}, {15, 2}},
        {"arc three points, pointer beyond the second point", TToolKind::Arc,
         [](TDrawingOptions& o) { o.arcMode = Mode::ThreePoints; }, {{10, 10}, {20, 10}}, {30, 14}},
        {"bezier", TToolKind::Bezier, {}, {{10, 10}, {14, 2}, {20, 3}}, {25, 12}},
    };
    for (const Case& c : cases) {
        // Options live in the core and outlast a case; without the reset a fixed length or arc
        // mode would leak into the next one.
        options() = {};
        // Calling an empty std::function throws, so cases without options skip this.
        if (c.set)
            c.set(options());
        take(c.tool, c.taken);
        // The preview comes first, while the tool still holds its points. The count is read next,
        // so that only shapes made by the following click are compared with it.
        preview(c.pointer, c.shift);
        const int before = core.document().count();
        click(c.pointer, c.shift);
        expectPreviewIsMade(c, calls, madeSince(before), [this](TPointF p) { return screen(p); }, state.view);
    }
}

TEST_F(ToolPreviews, AfterOnePointBothCandidateArcsAreTheArcsEitherThirdClickMakes) {
    for (Mode mode : {Mode::Radius, Mode::HalfMoon}) {
        options() = {};
        options().arcMode = mode;
        // The chord to (20, 14) is about 10.8 mm and the diameter 16 mm, so the radius fits
        // without shortening the chord.
        options().arcRadius = 8.0f;
        options().arcHalfMoonRatio = 80.0f;
        take(TToolKind::Arc, {{10, 10}});
        preview({20, 14});
        std::vector<PaintCall> paths = of(PaintCall::Path, kDrawing);
        ASSERT_EQ(paths.size(), 2u) << "one candidate on each side";
        // The third click chooses the side: the arc bulges toward it.
        for (TPointF third : {TPointF(0, 40), TPointF(30, -20)}) {
            // The third click of the round before finished an arc. Putting the first point back
            // lets both rounds start from the state that was previewed.
            core.pointer().Clicked_Points = {{10, 10}};
            click({20, 14});
            // Read after the second click, so that the arc from the third click is the only shape
            // counted.
            const int before = core.document().count();
            click(third);
            const std::vector<TVek_Path> made = madeSince(before);
            ASSERT_EQ(made.size(), 1u);
            const QPainterPath arc = state.view.toScreenPath(made[0].Data());
            // Both candidates share the ends of the chord, so the element after the start is what
            // tells them apart. If the first candidate does not fit, the second is compared, and a
            // mismatch with both is reported there.
            const bool first = paths[0].path.elementCount() == arc.elementCount() &&
                               QLineF(paths[0].path.elementAt(1), arc.elementAt(1)).length() < 1e-3;
            expectSamePath(paths[first ? 0 : 1].path, arc, "candidate toward the third click");
        }
    }
}

// ---- The listed cases -------------------------------------------------------

TEST_F(ToolPreviews, RadiusModeAfterTwoClicksShowsTheArcAwayFromThePointerOrBothOnATie) {
    options().arcMode = Mode::Radius;
    // Half the chord is 4 mm, so the centres lie sqrt(25 - 16) = 3 mm to either side of it.
    options().arcRadius = 5.0f;  // centres (15, 13) and (15, 7)
    take(TToolKind::Arc, {{11, 10}, {19, 10}});
    // The pointer is 17 mm from the centre (15, 13) and 23 mm from (15, 7); the arc about the
    // farther centre is the one shown.
    preview({15, 30});
    std::vector<PaintCall> paths = of(PaintCall::Path, kCentre);
    ASSERT_EQ(paths.size(), 1u) << "after two points in the centre-line colour";
    // About (15, 7): from y = 10 bulging down to y = 12, toward the pointer.
    EXPECT_NEAR(paths[0].path.boundingRect().bottom(), screen({15, 12}).y(), 0.05);
    // The arc starts and ends on the chord at y = 10 and must not rise above it; 9.99 leaves a
    // tenth of a pixel for rounding. On the canvas a larger y is lower.
    EXPECT_GT(paths[0].path.boundingRect().top(), screen({15, 9.99f}).y());
    // Now both centres are 3 mm away, so neither arc is preferred.
    preview({15, 10});
    EXPECT_EQ(of(PaintCall::Path, kCentre).size(), 2u) << "the pointer as far from both centres";
}

TEST_F(ToolPreviews, ARadiusBelowHalfThePointerDistanceGivesSemicirclesOnTheShortenedChord) {
    options().arcMode = Mode::Radius;
    options().arcRadius = 5.0f;
    take(TToolKind::Arc, {{10, 10}});
    // The pointer is 30 mm out but the diameter is 10 mm, so both candidates end at (20, 10) and
    // not under the pointer.
    preview({40, 10});
    const std::vector<PaintCall> paths = of(PaintCall::Path, kDrawing);
    ASSERT_EQ(paths.size(), 2u);
    for (const PaintCall& arc : paths) {
        const QRectF box = arc.path.boundingRect();
        expectNear(arc.path.elementAt(arc.path.elementCount() - 1), screen({20, 10}), "ends one diameter out", 0.02);
        EXPECT_NEAR(box.width(), 100.0, 0.1) << "a half circle spans the diameter";
        EXPECT_NEAR(box.height(), 50.0, 0.1) << "and the radius on one side";
    }
    // The labels must give the shape that is drawn: chord 10 mm, not the 30 mm to the pointer.
    EXPECT_EQ(labelsOf(calls, QStringLiteral("R = ") + mm(5)).size(), 1u);
    EXPECT_EQ(labelsOf(calls, QStringLiteral("Distance=") + mm(10)).size(), 1u) << "the shortened chord";
}

TEST_F(ToolPreviews, ArcLabelsGiveChordAndRadiusAboveTheChordMiddle) {
    options().arcMode = Mode::ThreePoints;
    take(TToolKind::Arc, {{10, 10}, {20, 10}});
    preview({15, 15});  // centre (15, 10), radius 5
    const QPointF middle = (screen({10, 10}) + screen({20, 10})) / 2.0;
    const std::vector<Label> chord = labelsOf(calls, QStringLiteral("Distance=") + mm(10));
    const std::vector<Label> radius = labelsOf(calls, QStringLiteral("R = ") + mm(5));
    ASSERT_EQ(chord.size(), 1u);
    ASSERT_EQ(radius.size(), 1u);
    // Adding half the width gives the middle of the label's top edge, so the check holds whatever
    // font the text is written in.
    expectNear(chord[0].topLeft + QPointF(chord[0].size.width() / 2, 0), middle,
               "centred on the chord's middle", kTextPlacement);
    expectNear(radius[0].topLeft + QPointF(radius[0].size.width() / 2, 0), middle - QPointF(0, 30),
               "30 px above", kTextPlacement);
    EXPECT_NEAR(chord[0].opacity, 0.8, 1e-6);
    EXPECT_EQ(chord[0].colour, kLabel);
}

TEST_F(ToolPreviews, ThreeCollinearPointsDrawNeitherArcNorLabels) {
    options().arcMode = Mode::ThreePoints;
    take(TToolKind::Arc, {{10, 10}, {20, 10}});
    // Beyond the second point first, then between the two: in both places no circle passes through
    // the three points. An empty list rules out labels as well as arcs.
    preview({30, 10});
    EXPECT_TRUE(calls.empty());
    preview({15, 10});
    EXPECT_TRUE(calls.empty());
}

TEST_F(ToolPreviews, AFixedSizeRectangleShowsWhereverThePointerIsWithEachSizeWrittenTwice) {
    options().rectWidthFixed = options().rectHeightFixed = true;
    options().rectWidth = 30.0f;
    options().rectHeight = 20.0f;
    take(TToolKind::Rect, {{10, 10}});
    // One pointer is above and left of the corner, the other far to the right. Both must give the
    // same rectangle, (10, 10) to (40, 30), because the fixed sizes leave nothing for the pointer
    // to decide.
    for (TPointF pointer : {TPointF(0, 0), TPointF(70, -5)}) {
        preview(pointer);
        const std::vector<PaintCall> rects = of(PaintCall::Rect, kDrawing);
        ASSERT_EQ(rects.size(), 1u);
        expectNear(rects[0].rect.topLeft(), screen({10, 10}), "first corner");
        expectNear(rects[0].rect.bottomRight(), screen({40, 30}), "fixed corner");
        const std::vector<Label> widths = labelsOf(calls, mm(30));
        const std::vector<Label> heights = labelsOf(calls, mm(20));
        // Each size is written at both corners: the widths share the horizontal middle and differ
        // in y, the heights start at the vertical middle and differ in x.
        ASSERT_EQ(widths.size(), 2u);
        ASSERT_EQ(heights.size(), 2u);
        const double midX = (screen({10, 10}).x() + screen({40, 30}).x()) / 2;
        const double midY = (screen({10, 10}).y() + screen({40, 30}).y()) / 2;
        EXPECT_NEAR(widths[0].topLeft.x() + widths[0].size.width() / 2, midX, 1e-6) << "centred";
        EXPECT_NEAR(widths[0].topLeft.y(), screen({40, 30}).y(), 1e-6) << "at the pointer's corner";
        EXPECT_NEAR(widths[1].topLeft.y(), screen({10, 10}).y(), 1e-6) << "and at the first";
        expectNear(heights[0].topLeft, QPointF(screen({40, 30}).x(), midY), "not centred", kTextPlacement);
        expectNear(heights[1].topLeft, QPointF(screen({10, 10}).x(), midY), "at the first corner", kTextPlacement);
        EXPECT_EQ(widths[0].colour, kLabel);
    }
}

TEST_F(ToolPreviews, EllipseLabelsGiveBothDiametersAboveTheCentreWithADisc) {
    take(TToolKind::Circle, {{30, 30}});
    // The first point is the centre, so the offsets of 8 and 3 mm are half sizes and the labels
    // must read 16 and 6.
    preview({38, 33});
    const QPointF centre = screen({30, 30});
    const std::vector<Label> width = labelsOf(calls, QStringLiteral("Width=") + mm(16));
    const std::vector<Label> height = labelsOf(calls, QStringLiteral("Height=") + mm(6));
    ASSERT_EQ(width.size(), 1u);
    ASSERT_EQ(height.size(), 1u);
    expectNear(width[0].topLeft + QPointF(width[0].size.width() / 2, 0), centre - QPointF(0, 30),
               "width above", kTextPlacement);
    expectNear(height[0].topLeft + QPointF(height[0].size.width() / 2, 0), centre,
               "height at the centre", kTextPlacement);
    // The disc is filled, and of() passes over filled calls, so it is searched for directly: a
    // path 6 px wide about the centre.
    int discs = 0;
    for (const PaintCall& c : calls)
        if (c.kind == PaintCall::Path && c.filled() && QLineF(c.path.boundingRect().center(), centre).length() < 1e-3 &&
            std::abs(c.path.boundingRect().width() - 6.0) < 1e-3)
            ++discs;
    EXPECT_EQ(discs, 1);
}

TEST_F(ToolPreviews, LabelsAreTranslatedThroughTheStore) {
    struct Phrases : TCanvasLayers {
        QString translate(const QString& key) const override {
            // Only one key has a phrase. The empty string returned for the others must make the
            // preview fall back to the English key.
            return key == QLatin1String("Width=") ? QStringLiteral("幅=") : QString();
        }
    } phrases;
    // The state keeps only the pointer, so this object has to outlive the previews painted below.
    state.layers = &phrases;
    take(TToolKind::Circle, {{30, 30}});
    preview({38, 33});
    EXPECT_EQ(labelsOf(calls, QStringLiteral("幅=") + mm(16)).size(), 1u);
    EXPECT_EQ(labelsOf(calls, QStringLiteral("Height=") + mm(6)).size(), 1u) << "no phrase: English";
}

TEST_F(ToolPreviews, LineAndBezierLengthsRunFromThePointerBackAndInchModeWritesInches) {
    // Sizes stay in millimetres and only the text changes: 25.4 mm is written as one inch and 50.8
    // mm as two.
    format.UnitMode = TUnitMode::umIN;
    take(TToolKind::Bezier, {{10, 10}, {10 + 25.4f, 10}});
    preview({10 + 25.4f, 10 + 50.8f});
    // The piece at the pointer runs from (35.4, 60.8) to (35.4, 10), which is 50.8 mm; the one
    // before it runs 25.4 mm back to (10, 10).
    const std::vector<Label> first = labelsOf(calls, mm(50.8));
    const std::vector<Label> second = labelsOf(calls, mm(25.4));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // The expected text and the label come from the same format, so they would agree in
    // millimetres too; this shows that inches are really written.
    EXPECT_TRUE(mm(25.4).contains(QLatin1String(" in"))) << mm(25.4).toStdString();
    expectNear(first[0].topLeft, screen({10 + 25.4f, 10 + 50.8f}) + QPointF(20, 0), "from the pointer", kTextPlacement);
    expectNear(second[0].topLeft, screen({10 + 25.4f, 10}) + QPointF(20, 0),
               "from the last point taken", kTextPlacement);
}

TEST_F(ToolPreviews, WithCtrlHeldThePreviewMeasuresToTheUnsnappedPointer) {
    take(TToolKind::Line, {{10, 10}});
    // Set by hand because preview() would put the snapped and the raw position in one place. Here
    // they are 5 mm apart, giving a length of 10 mm when snapped and 15 mm with Ctrl.
    state.stickyExists = true;
    state.stickyPoint = {20, 10};
    state.lastMousePos = state.view.realToScreen({25, 10});
    for (bool ctrl : {false, true}) {
        state.ctrlHeld = ctrl;
        paint([this](TShapePainter& painter) { drawToolPreviews(painter, inputs()); });
        const std::vector<PaintCall> lines = of(PaintCall::Line, kDrawing);
        ASSERT_EQ(lines.size(), 1u);
        const TPointF end = ctrl ? TPointF(25, 10) : TPointF(20, 10);
        expectNear(lines[0].line.p1(), screen(end), ctrl ? "unsnapped" : "sticky");
        EXPECT_EQ(labelsOf(calls, mm(ctrl ? 15 : 10)).size(), 1u);
    }
}

TEST_F(ToolPreviews, TheRelativeAngleIsMarkedByASmallArcAtTheStart) {
    // The line that the angle is measured from ends where the new one starts, at (10, 10).
    addCommittedShape(core, doc_shapes::line({0, 10}, {10, 10}, -1));
    options().lineAngleMode = TDrawingOptions::TLineAngle::RelativeAngle;
    options().lineAngle = 30.0f;
    take(TToolKind::Line, {{10, 10}});
    preview({20, 14});
    // The new line itself is recorded as a line, so the only path in the drawing colour is the
    // angle mark.
    const std::vector<PaintCall> marks = of(PaintCall::Path, kDrawing);
    ASSERT_EQ(marks.size(), 1u);
    const QPainterPath& mark = marks[0].path;
    // 3 mm about the start, from the new line to the old one.
    for (int i : {0, mark.elementCount() - 1})
        EXPECT_NEAR(QLineF(mark.elementAt(i), screen({10, 10})).length(), 30.0, 0.01);
    // The older line comes from the left, so the point 3 mm along it from the start is (7, 10).
    expectNear(mark.elementAt(mark.elementCount() - 1), screen({7, 10}), "ends on the line");
}

TEST_F(ToolPreviews, ASemicircleRatioOfZeroDrawsNoCandidateNorLabel) {
    options().arcMode = Mode::HalfMoon;
    options().arcHalfMoonRatio = 0.0f;
    take(TToolKind::Arc, {{10, 10}});
    for (TPointF pointer : {TPointF(20, 10), TPointF(10, 10)}) {  // an infinite radius, then 0 ÷ 0
        preview(pointer);
        EXPECT_TRUE(calls.empty());
    }
    // The same ratio with both chord ends taken: the preview for the third click must stay empty
    // too.
    core.pointer().Clicked_Points = {{10, 10}, {20, 10}};
    preview({15, 20});
    EXPECT_TRUE(calls.empty());
}

TEST_F(ToolPreviews, CentreLinesPreviewTheCrossLinesTheClickMakesWithTheEdgesWhenAsked) {
    addCommittedShape(core, doc_shapes::line({10, 0}, {10, 10}, -1));
    addCommittedShape(core, doc_shapes::line({60, 10}, {60, 20}, -1));
    marking.numDividing = 5;
    marking.centerLineLengthMm = 8.0f;
    for (bool edges : {false, true}) {
        marking.drawEdges = edges;
        core.selectTool(TToolKind::CenterLine);
        // The first click only takes a point; the second one, at (60, 10), makes the lines. That
        // is why the preview belongs between the two.
        ASSERT_TRUE(addCenterLinesByClick(core, marking, {10, 10}, 0, false));
        preview({60, 10});
        EXPECT_EQ(of(PaintCall::Ellipse, 0xFFFFFF00).size(), 1u) << "the point taken ringed";
        const std::vector<PaintCall> cross = of(PaintCall::Line, 0xFF00FF00);
        // Four lines make up the cross, and asking for the edges adds two.
        ASSERT_EQ(cross.size(), edges ? 6u : 4u);
        EXPECT_FLOAT_EQ(float(cross[0].pen.widthF()), 4.0f) << "twice the current thickness";
        // Lines made in the first round stay in the document, so the second round counts from
        // here.
        const int before = core.document().count();
        ASSERT_TRUE(addCenterLinesByClick(core, marking, {60, 10}, 0, false));
        const std::vector<TVek_Path> made = madeSince(before);
        ASSERT_EQ(made.size(), cross.size());
        for (const TVek_Path& line : made) {
            const QLineF m(screen(line.StartPt()), screen(line.EndPt()));
            // Direction is left open: a previewed line matches a made one whichever end it was
            // drawn from.
            auto near = [](QPointF a, QPointF b) { return QLineF(a, b).length() < 1e-3; };
            bool previewed = false;
            for (const PaintCall& c : cross)
                previewed = previewed || (near(c.line.p1(), m.p1()) && near(c.line.p2(), m.p2())) ||
                            (near(c.line.p1(), m.p2()) && near(c.line.p2(), m.p1()));
            EXPECT_TRUE(previewed) << "a line made at x = " << line.StartPt().x;
        }
    }
}

TEST_F(ToolPreviews, TheDistanceMarkPreviewDrawsTheNextMarkAndAddsNothing) {
    addCommittedShape(core, doc_shapes::line({0, 10}, {50, 10}, -1));
    core.selectTool(TToolKind::DistMarkLine);
    // Places the mark's starting point at the beginning of the path without a click, so the
    // document holds nothing but the path.
    core.pointer().Clicked_Points = {{0, 10}};
    preview({20, 12});
    EXPECT_EQ(of(PaintCall::Ellipse, 0xFFFFFF00).size(), 1u);
    const std::vector<PaintCall> marks = of(PaintCall::Line, 0xFF00FF00);
    ASSERT_EQ(marks.size(), 1u);
    // The path runs along y = 10, so a 3 mm mark across it reaches 1.5 mm to each side, at x = 3.
    const QLineF across(screen({3, 11.5f}), screen({3, 8.5f}));
    // The mark may be drawn from either end, so its first point is measured against both and the
    // nearer one counts.
    EXPECT_NEAR(std::min(QLineF(marks[0].line.p1(), across.p1()).length(),
                         QLineF(marks[0].line.p1(), across.p2()).length()),
                0.0, 1e-3)
        << "3 mm along the path, 3 mm long across it";
    EXPECT_NEAR(marks[0].line.length(), across.length(), 1e-3);
    // Painting must leave the editor alone: still one shape in the document and one point taken.
    EXPECT_EQ(core.document().count(), 1);
    EXPECT_EQ(core.pointer().Clicked_Points.size(), 1);
}

TEST_F(ToolPreviews, TheRadiusDimensionPreviewDrawsNothingOnceItsArcHasLeftTheDocument) {
    addCommittedShape(core, doc_shapes::arc({30, 30}, 10, 0, 90, -1));
    core.selectTool(TToolKind::DimensionLine);
    TDimensionOptions& options = core.toolOptions().get<TDimensionOptions>();
    // This click is well away from the arc, so it takes a plain point and starts a linear
    // dimension.
    addDimensionByClick(core, options, {5, 5}, 0);
    preview({15, 5});
    EXPECT_FALSE(calls.empty()) << "a linear dimension to the pointer";
    // Drops that first point, so that the next click starts a new dimension instead of continuing
    // the linear one.
    core.pointer().Clicked_Points.clear();
    // The point at 45 degrees on the arc of radius 10: both offsets are about 7.07 mm, so the
    // click lands on the arc itself.
    const float h = 10.0f * std::sqrt(0.5f);
    addDimensionByClick(core, options, {30 + h, 30 + h}, 0);
    ASSERT_NE(core.pointer().FDimensionShape, 0u) << "the arc is held";
    preview({50, 50});
    EXPECT_FALSE(calls.empty()) << "its radius dimension";
    // The arc is the only shape, at index 0. The pointer state may still name it, so the preview
    // has to cope with a held shape that can no longer be found.
    removeShape(core, 0);
    preview({50, 50});
    EXPECT_TRUE(calls.empty());
}

TEST_F(ToolPreviews, TheRubberBandIsADottedFrameFromThePressToThePointer) {
    rangeSelecting = true;
    // Both positions are canvas pixels, so the frame is expected without the view's scale: from
    // (10, 20) to (110, 70) is 100 by 50.
    state.firstMousePos = {10, 20};
    state.lastMousePos = {110, 70};
    paint([this](TShapePainter& painter) { drawToolPreviews(painter, inputs()); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, PaintCall::Rect);
    EXPECT_EQ(calls[0].rect, QRectF(10, 20, 100, 50));
    EXPECT_EQ(calls[0].pen.style(), Qt::DotLine);
    EXPECT_EQ(rgba(calls[0].pen.color()), kDrawing);
    EXPECT_NEAR(calls[0].opacity, 0.9, 1e-6);
}

TEST_F(ToolPreviews, TheTextMarkGoesOnceTheShapeIsAText) {
    TVek_Path text(0, 0xFF00FF00, 2.0f, TStrokeDash::Solid, 7);
    // At this stage the shape has a start point but no text yet, which is when the mark is shown.
    text.setStartPt({20, 20});
    editingText = &text;
    paint([this](TShapePainter& painter) { drawTextInsertionMark(painter, inputs()); });
    ASSERT_EQ(calls.size(), 2u);
    const QPointF s = screen({20, 20});
    // The mark is two diagonals crossing at the start point. Its arms are 10 px in x and y
    // whatever the scale, since the offset is added after the conversion to the canvas.
    EXPECT_EQ(calls[0].line, QLineF(s - QPointF(10, 10), s + QPointF(10, 10)));
    EXPECT_EQ(calls[1].line, QLineF(s - QPointF(10, -10), s + QPointF(10, -10)));
    EXPECT_EQ(rgba(calls[0].pen.color()), 0xFF00FF00u) << "the current colour";
    EXPECT_EQ(calls[0].pen.style(), Qt::DotLine);
    // Giving the shape its text changes its type, and the same editingText pointer then no longer
    // leads to a mark.
    text.drawTextPath(QStringLiteral("A"), {20, 20}, 10.0f, 0.0f, QString(), 0.0f, 1.0f);
    ASSERT_EQ(text.ShapeType(), shape_kind::Text);
    paint([this](TShapePainter& painter) { drawTextInsertionMark(painter, inputs()); });
    EXPECT_TRUE(calls.empty());
}

TEST_F(ToolPreviews, TheCanvasPainterDrawsThePreviewsLiveOverTheFrame) {
    take(TToolKind::Line, {{10, 10}});
    TVek_Path text(0, 0xFF00FF00, 2.0f, TStrokeDash::Solid, 7);
    text.setStartPt({20, 20});
    editingText = &text;
    state.stickyExists = true;
    state.stickyPoint = {30, 10};
    // The paint() helper is not used here, so tool and points are put into the state by hand.
    state.tool = core.currentTool();
    state.clickedPoints = {{10, 10}};
    // The window's layers draw the previews from the core.
    struct Previews : TCanvasLayers {
        // The state is held by reference and so is seen as it stands when painting, but the inputs
        // are a copy. They must therefore be taken after editingText is set, as they are here.
        const TCanvasState& st;
        TToolPreviewInputs in;
        Previews(const TCanvasState& s, TToolPreviewInputs i) : st(s), in(std::move(i)) {}
        // Called by the canvas painter with its own QPainter, so the preview lands on the same
        // device as the frame.
        void toolPreviews(QPainter& p) const override {
            TShapePainter sp(p, st);
            drawToolPreviews(sp, in);
        }
        void textInsertionMark(QPainter& p) const override {
            TShapePainter sp(p, st);
            drawTextInsertionMark(sp, in);
        }
    } previews(state, inputs());
    // State and layers now point at each other; both live until the end of the test, after the
    // painting is done.
    state.layers = &previews;
    PaintRecorder device;
    QPainter painter(&device);
    paintCanvas(painter, state);
    painter.end();
    calls = device.calls();
    // The whole frame was recorded this time, so colour and kind separate the previews from it:
    // one line for the tool, two for the text mark.
    const std::vector<PaintCall> lines = of(PaintCall::Line, kDrawing);
    ASSERT_EQ(lines.size(), 1u);
    expectNear(lines[0].line.p1(), screen({30, 10}), "the preview");
    EXPECT_EQ(of(PaintCall::Line, 0xFF00FF00).size(), 2u) << "the text mark";
}

}  // namespace
