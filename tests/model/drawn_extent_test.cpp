// Invariants under test: the extent that sizes, fits and places shapes is
// the box of what each shape draws, curves by their extreme points (not by
// the chords they are flattened into, not by their control points); the
// frame the print pages are stored against keeps its key-point measure.
#include "model/groups.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace doc_shapes;

namespace {

void expectRect(const TRectF& actual, const TRectF& expected, const std::string& name) {
    EXPECT_NEAR(actual.left, expected.left, 5e-4) << name;
    EXPECT_NEAR(actual.top, expected.top, 5e-4) << name;
    EXPECT_NEAR(actual.right, expected.right, 5e-4) << name;
    EXPECT_NEAR(actual.bottom, expected.bottom, 5e-4) << name;
}

TVek_Path withEnds(TVek_Path s, TPointF start, TPointF end) {
    s.setStartPt(start);
    s.setEndPt(end);
    return s;
}

TVek_Path ofKind(TVek_Path s, const QString& kind) {
    s.setShapeType(kind);
    return s;
}

}  // namespace

TEST(DrawnExtent, EachKindIsBoxedByWhatItDraws) {
    const float k = float(10.0 / std::numbers::sqrt2);
    struct Case {
        const char* name;
        TVek_Path shape;
        TRectF expected;
    };
    const Case cases[] = {
        // Shorter than 0.75 mm, the cap is flattened into one chord.
        {"a small Bézier cap", bezier({0, 0}, {0.3f, 0}, {0.3f, 0.4f}, {0, 0.4f}), {0, 0, 0.225f, 0.4f}},
        {"a Bézier short of its controls", bezier({0, 0}, {0, 4}, {10, 4}, {10, 0}), {0, 0, 10, 3}},
        {"a small arc over an axis", arc({0, 0}, 0.5f, 30, 100), {0.5f * std::cos(130 * std::numbers::pi_v<float> / 180),
                                                                   0.25f, 0.5f * std::cos(std::numbers::pi_v<float> / 6), 0.5f}},
        {"an arc about the downward axis", arc({0, 0}, 10, 45, 90), {-k, k, k, 10}},
        {"an ellipse", ellipse({20, 10}, 12, 6), {14, 7, 26, 13}},
        {"a dot", [] {
             TVek_Path s = blank();
             s.drawDotPath({1, 1}, 0.5f);
             return s;
         }(),
         {0.5f, 0.5f, 1.5f, 1.5f}},
        {"a line drawn right to left", line({10, 4}, {2, 1}), {2, 1, 10, 4}},
        {"a line of no length", line({3, 4}, {3, 4}), {3, 4, 3, 4}},
        {"a free outline short of its controls", outline(QStringLiteral("M0,0 C0,4 10,4 10,0 Z")), {0, 0, 10, 3}},
        {"a free outline with a side of no length", outline(QStringLiteral("M 35 45 L 35 45")), {35, 45, 35, 45}},
    };
    for (const Case& c : cases) {
        const std::optional<TRectF> extent = drawnExtentOf(c.shape);
        ASSERT_TRUE(extent) << c.name;
        expectRect(*extent, c.expected, c.name);
        expectRect(getBoundaryOfPaths(std::vector<TVek_Path>{c.shape}), c.expected, c.name);
    }
}

TEST(DrawnExtent, TheDocumentMeasuresDrawnExtentsAndThePrintFrameKeepsItsOwn) {
    TShapeList doc;
    doc.add(line({0, 0}, {0, 10}), 0);
    doc.add(bezier({5, 0}, {4.7f, 0}, {4.7f, 0.4f}, {5, 0.4f}), 0);  // bulges left, to 4.775
    doc.add(bezier({5, 10}, {5.3f, 10}, {5.3f, 10.4f}, {5, 10.4f}), 0);  // bulges right, to 5.225
    expectRect(getBoundaryOfAllPaths(doc), {0, 0, 5.225f, 10.4f}, "the drawing");
    expectRect(getBoundaryOfPaths(doc, {1, 2}), {4.775f, 0, 5.225f, 10.4f}, "the two caps");
    // Pages are stored as offsets from the frame the preview was laid out on.
    EXPECT_EQ(getKeyPointBoundaryOfAllPaths(doc).right, 5.0f);
}

// A shape that draws nothing has no place in any extent: beside a drawing it
// leaves the box as it was, alone (or with others like it) the box is that
// of the empty drawing.
TEST(DrawnExtent, ShapesThatDrawNothingAddNothing) {
    struct Case {
        const char* name;
        TVek_Path shape;
    };
    const Case cases[] = {
        {"an outline that only moves", outline(QStringLiteral("M 35 45"))},
        {"an outline of moves and a close", outline(QStringLiteral("M 35 45 M -20 60 Z"))},
        {"an empty outline with ends", withEnds(blank(), {-5, 50}, {1, 2})},
        {"a text without glyphs", withEnds(ofKind(blank(), shape_kind::Text), {-5, 50}, {60, 2})},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(drawnExtentOf(c.shape)) << c.name;
        TShapeList doc;
        TVek_Path drawn = line({10, 20}, {22, 20});
        drawn.setGroupID(7);
        TVek_Path nothing = c.shape;
        nothing.setGroupID(7);
        doc.add(drawn, 0);
        doc.add(nothing, 0);
        expectRect(getBoundaryOfAllPaths(doc), {10, 20, 22, 20}, c.name);
        expectRect(getBoundaryOfPaths(doc, {0, 1}), {10, 20, 22, 20}, c.name);
        expectRect(getBoundaryOfPaths(std::vector<TVek_Path>{nothing, drawn}), {10, 20, 22, 20}, c.name);
        TGroupBoundaries groups;
        expectRect(groups.getGroupBoundary(doc, 7), {10, 20, 22, 20}, c.name);
        expectRect(getBoundaryOfPaths(doc, {1}), {0, 0, 0, 0}, c.name);
        expectRect(getBoundaryOfPaths(std::vector<TVek_Path>{nothing, nothing}), {0, 0, 0, 0}, c.name);
    }
}
