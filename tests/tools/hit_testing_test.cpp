// Invariants under test: a pick's tolerance is t pixels along both axes
// (t·√2 on screen); hidden palette entries (unless leather-filled), hidden
// layers and other layers keep shapes from being picked; the 10-pixel pick
// at a crossing keeps the nearer shape unless the other ends there; the
// ends meeting at a point are found together; hover handles thin their
// points and treat an index outside the palette as visible.
#include "tools/hit_testing.h"

#include "model/draw_pallet.h"
#include "model/intersections.h"
#include "model/selection.h"
#include "model/shape_list.h"
#include "support/doc_shapes.h"

#include "core/random.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace doc_shapes;

namespace {

// The scene holds pointers to doc and palette, so a shape added or a palette entry hidden after
// construction is seen by the next pick without touching the scene again.
class HitTest : public ::testing::Test {
protected:
    TShapeList doc;
    TPalletList palette;
    THitScene scene;
    HitTest() {
        scene.shapes = &doc;
        scene.palette = &palette;
        // At scale 10 one millimetre is 10 pixels, so a four-pixel tolerance is 0.4 mm along each
        // axis and 0.4·√2, about 0.566 mm, as a distance. The limits in the tests below follow
        // from this scale.
        scene.view.FScale = {10, 10};
        scene.view.FOffset = {20, 30};
    }
    // The fourth argument chooses the tolerance: false here gives the four-pixel pick, true the
    // ten-pixel pick used at crossings.
    std::vector<int> pick4(TPointF at, bool allLayers = false) {
        return findPathsAtPoint(scene, false, at, false, false, allLayers).shapes;
    }
};

}  // namespace

TEST_F(HitTest, FourPixelsAtScaleTenReachAboutFiveHundredSixtySixThousandths) {
    doc.add(line({0, 0}, {100, 0}), 0);
    // Both search modes must put the border in the same place, so a tolerance changed in one of
    // them alone fails here.
    for (bool linear : {false, true}) {
        scene.linearWalk = linear;
        EXPECT_EQ(pick4({50, 0.56f}).size(), 1u) << "linear " << linear;
        EXPECT_TRUE(pick4({50, 0.57f}).empty()) << "linear " << linear;
        // Past the end at (100, 0) the offset (0.4, 0.3) is 0.5 mm away and hits. The offset (0.4,
        // 0.45) is about 0.602 mm away and misses, although its height alone would be within
        // reach.
        EXPECT_EQ(pick4({100.4f, 0.3f}).size(), 1u) << "beyond the end its distance decides";
        EXPECT_TRUE(pick4({100.4f, 0.45f}).empty());
    }
}

TEST_F(HitTest, HiddenEntriesLayersAndOtherLayersAreNotPicked) {
    TVek_Path styled = line({0, 0}, {100, 0});
    styled.setPalletIndex(5);
    doc.add(styled, 0);
    palette.at(5).FIsVisible = false;
    EXPECT_TRUE(pick4({50, 0}).empty()) << "hidden palette entry";
    // The copy keeps palette index 5 and lies exactly on the first line. The answer {1} therefore
    // shows that the leather fill alone makes the difference.
    TVek_Path leather = styled;
    leather.setCatalogGUID(QUuid::createUuid());
    doc.add(leather, 0);
    EXPECT_EQ(pick4({50, 0}), std::vector<int>{1}) << "a leather fill keeps it pickable";

    // The entry is shown again so that only layers decide from here on. The new line lies 10 mm
    // from the other two, out of their reach, so shape 2 is the one possible answer.
    palette.at(5).FIsVisible = true;
    const int other = doc.addLayer(7);
    doc.add(line({0, 10}, {100, 10}), other);
    EXPECT_TRUE(pick4({50, 10}).empty()) << "another layer";
    EXPECT_EQ(pick4({50, 10}, true), std::vector<int>{2});
    doc.SetlayerVisible(other, false);
    EXPECT_TRUE(pick4({50, 10}, true).empty()) << "a hidden layer, never";
}

TEST_F(HitTest, CircleByItsOutlineOrItsCentreAndTheNearestSegmentIndex) {
    doc.add(circle({50, 50}, 10), 0);
    EXPECT_EQ(pick4({60, 50}).size(), 1u);
    // 50.004 rounds to 50.00, the centre. The next probe, (52, 50), is 2 mm from the centre and 8
    // mm inside the outline, so neither rule picks it.
    EXPECT_EQ(pick4({50.004f, 50}).size(), 1u) << "the centre on the 0.01 grid";
    EXPECT_TRUE(pick4({52, 50}).empty());
    doc.add(line({0, 0}, {10, 0}), 0);
    const TPathHits hits = findPathsAtPoint(scene, false, {5, 0.1f}, false, false, false);
    EXPECT_EQ(hits.best, 1);
    EXPECT_EQ(hits.clickedPathIndex, 1);
}

TEST_F(HitTest, TenPixelPickAtACrossingKeepsTheNearerLineUnlessTheOtherEndsAtTheSnappedPoint) {
    doc.add(line({0, 50}, {100, 50}), 0);
    doc.add(line({50, 0}, {50, 100}), 0);
    // This conversion does no snapping, and both lines end 50 mm from the crossing, so no line
    // ends at the snapped point and distance alone decides. At (50.3, 50.1) the horizontal line is
    // 0.1 mm away and the vertical one 0.3 mm. Swapping the offsets swaps the winner.
    scene.snappedScreenToReal = [this](TPointF screen) { return scene.view.screenToReal(screen); };
    const TPathHits near = findPathsAtPoint(scene, false, {50.3f, 50.1f}, true, false, false);
    EXPECT_EQ(near.shapes, std::vector<int>{0});
    EXPECT_EQ(findPathsAtPoint(scene, false, {50.1f, 50.3f}, true, false, false).shapes, std::vector<int>{1});

    doc.add(line({50, 50}, {100, 100}), 0);  // ends at the crossing
    // Now the pointer snaps to the crossing, where the third line starts. It is about 0.14 mm
    // away, farther than the horizontal line's 0.1 mm, yet it stays because it ends there. The
    // vertical line merely passes through and is dropped.
    scene.snappedScreenToReal = [](TPointF) { return TPointF(50, 50); };
    const TPathHits ends = findPathsAtPoint(scene, false, {50.3f, 50.1f}, true, false, false);
    EXPECT_EQ(ends.shapes, (std::vector<int>{2, 0})) << "top-most first";
}

TEST(EdgesAtPoint, AllEndsAtTheSmallestDistance) {
    TShapeList doc;
    TIntersections crossings;
    doc.add(line({0, 0}, {10, 0}), 0);
    doc.add(line({10, 0}, {10, 10}), 0);
    doc.add(line({20, 0}, {10, 0}), 0);
    // All three ends lie exactly on the point, so the distances tie at zero and none may be
    // dropped. The flags tell which end of each shape would move, and FVekPath holds the shape's
    // key, not its index.
    const auto three = collectEdgesAtPoint(doc, crossings, {10, 0});
    ASSERT_EQ(three.size(), 3u);
    EXPECT_TRUE(three[0].FDraggingEndPt);
    EXPECT_TRUE(three[1].FDraggingStartPt);
    EXPECT_EQ(three[2].FVekPath, doc.keyAt(2));

    // The ends lie 0.02 mm and 0.05 mm from the origin and the crossing that names both shapes
    // 0.03 mm, so only the first end has the smallest distance. From (0.2, 0) the nearest of them
    // is 0.18 mm away, which is out of reach.
    TShapeList near;
    near.add(line({0.02f, 0}, {10, 0}), 0);
    near.add(line({-0.05f, 0}, {-10, 0}), 0);
    crossings.Add(TIntersection({0, 0.03f}, near.keyAt(0), near.keyAt(1)));
    const auto one = collectEdgesAtPoint(near, crossings, {0, 0});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].FVekPath, near.keyAt(0));
    EXPECT_TRUE(collectEdgesAtPoint(near, crossings, {0.2f, 0}).empty());
}

TEST(PathsEndingAt, AClosedBezierTwiceDotsNever) {
    TShapeList doc;
    // This curve starts and ends at the origin, so its index is listed once for each end. A caller
    // that wants distinct shapes has to expect the repeat. The line's start, 0.05 mm off, still
    // counts as ending there.
    doc.add(bezier({0, 0}, {10, 10}, {-10, 10}, {0, 0}), 0);
    TVek_Path dot = blank();
    dot.drawDotPath({0, 0}, 1);
    doc.add(dot, 0);
    doc.add(line({0.05f, 0}, {5, 5}), 0);
    EXPECT_EQ(getPathsEndingAt(doc, {0, 0}), (std::vector<int>{0, 0, 2}));
}

TEST(OtherEnd, CountsTheIntersectionsAtTheFarEnd) {
    TShapeList doc;
    doc.add(line({0, 0}, {10, 0}), 0);
    TIntersections crossings;
    // Both entries lie within 0.001 mm of the line's end at (10, 0), so both count when asked from
    // the start. Asked from (10, 0), the far end is the origin, which has no entry, and the count
    // is 0.
    crossings.Add(TIntersection({10, 0}, 1, 2));
    crossings.Add(TIntersection({10.001f, 0}, 1, 3));
    const TOtherEndCount fromStart = countIntersectionsAtOtherEnd(crossings, doc.at(0), {0, 0});
    EXPECT_TRUE(fromStart.atStart);
    EXPECT_EQ(fromStart.count, 2);
    EXPECT_EQ(countIntersectionsAtOtherEnd(crossings, doc.at(0), {10, 0}).count, 0);
}

TEST(SizeEditableSelection, DotsNeverCountTheFirstOtherShapeDecides) {
    struct Case {
        const char* name;
        std::vector<std::pair<QString, bool>> shapes;  // kind, selected
        // An index in the document, or -1 for none. In the second case the selected text comes
        // first and is not size-editable, so the answer is -1 even though a selected line follows.
        int expected;
    };
    const Case cases[] = {
        {"dot then line", {{shape_kind::Dot, true}, {shape_kind::Line, true}}, 1},
        {"text then line", {{shape_kind::Text, true}, {shape_kind::Line, true}}, -1},
        {"unselected arc then ellipse", {{shape_kind::Arc, false}, {shape_kind::Ellipse, true}}, 1},
        {"nothing selected", {{shape_kind::Line, false}}, -1},
    };
    for (const Case& c : cases) {
        TShapeList doc;
        TSelection selection;
        for (const auto& [kind, selected] : c.shapes) {
            // Each shape has the same geometry, so the kind set on the next line is all that can
            // change the answer.
            TVek_Path s = line({0, 0}, {1, 1});
            s.setShapeType(kind);
            selection.set(doc.keyAt(doc.add(s, 0)), selected);
        }
        EXPECT_EQ(getSizeEditableSelection(doc, selection), c.expected) << c.name;
    }
}

TEST_F(HitTest, HoverHandlesThinCloseOddPointsAndTextGivesOnePoint) {
    // A 2 mm line at scale 10: its five key points lie 5 pixels apart, so
    // the odd ones (the quarter points) go.
    doc.add(line({0, 0}, {2, 0}), 0);
    const THoverControlPoints thin = getHoverControlPoints(scene, false, {0, 0});
    // singlePoint has three states: no value when no shape was found, false for a shape with
    // several handles, true for one handle.
    EXPECT_EQ(thin.singlePoint, false);
    EXPECT_EQ(thin.points, (std::vector<TPointF>{{0, 0}, {1, 0}, {2, 0}}));
    scene.view.FScale = {100, 100};
    EXPECT_EQ(getHoverControlPoints(scene, false, {0, 0}).points.size(), 5u) << "50 pixels apart: all stay";

    TVek_Path text = line({5, 5}, {9, 5});
    text.setShapeType(shape_kind::Text);
    doc.add(text, 0);
    const THoverControlPoints single = getHoverControlPoints(scene, false, {5.1f, 5});
    EXPECT_EQ(single.singlePoint, true);
    EXPECT_EQ(single.points.size(), 1u);
}

TEST_F(HitTest, HoverSkipsHiddenEntriesAndCountsAnIndexOutsideThePaletteVisible) {
    TVek_Path far = line({100, 0}, {110, 0});
    doc.add(far, 0);
    TVek_Path hidden = line({0, 0}, {1, 0});
    hidden.setPalletIndex(3);
    doc.add(hidden, 0);
    palette.at(3).FIsVisible = false;
    EXPECT_EQ(getHoverControlPoints(scene, false, {0, 0}).points.front(), TPointF(100, 0));
    TVek_Path stray = line({0, 1}, {1, 1});
    stray.setPalletIndex(77);
    doc.add(stray, 0);
    EXPECT_EQ(getHoverControlPoints(scene, false, {0, 0}).points.front(), TPointF(0, 1));
    // A scene with neither shapes nor a palette set must give an empty answer instead of reading
    // through them.
    EXPECT_FALSE(getHoverControlPoints(THitScene{}, false, {0, 0}).singlePoint.has_value());
}

// The search about the pointer must name the same shape and points as the
// walk over the whole drawing: the nearest point may lie far off, belong to
// an arc whose centre lies outside its outline, to a Bezier's quarter
// points, or sit at the same distance as another shape's (the first wins);
// hidden entries and a dragged selection are passed over.
TEST_F(HitTest, HoverNearThePointerEqualsTheWalkOverTheDrawing) {
    // The seed is fixed so that a failing drawing can be built again.
    TRandomGenerator rnd(77);
    auto coord = [&](int range) { return float(rnd.below(range * 10)) / 10.0f; };
    TSelection selection;
    scene.selection = &selection;
    palette.at(4).FIsVisible = false;
    for (int i = 0; i < 400; ++i) {
        const TPointF a(coord(400), coord(400));
        TVek_Path s = blank();
        switch (rnd.below(5)) {
        case 0: s = line(a, a + TPointF(coord(40) - 20, coord(40) - 20)); break;
        case 1: s = arc(a, 1 + coord(30), coord(360), 5 + coord(60)); break;
        case 2: s = circle(a, 0.5f + coord(10)); break;
        case 3: s = bezier(a, a + TPointF(12, -20), a + TPointF(20, 25), a + TPointF(30, 0)); break;
        default: s = line(a, a + TPointF(2, 0)); s.setShapeType(shape_kind::Text);
        }
        // Indices run from 0 to 5 and entry 4 is hidden, so roughly one shape in six must be
        // passed over by both searches.
        s.setPalletIndex(int(rnd.below(6)));
        doc.add(s, 0);
        if (rnd.below(10) == 0)
            selection.select(doc.keyAt(doc.count() - 1));
    }
    doc.add(line({1000, 1000}, {1010, 1000}), 0);  // a twin: same points, later, never wins
    doc.add(line({1000, 1000}, {1010, 1000}), 0);
    // The probes lie inside the drawing, at its corner, just past its edge, beside the twins and
    // far outside. From (5000, -5000) the nearest shape is thousands of millimetres away, and the
    // local search must still widen until it finds it.
    const TPointF probes[] = {{200, 200}, {0, 0}, {405, 17}, {-300, 900}, {1005, 1001}, {5000, -5000}};
    for (bool dragging : {false, true})
        for (TPointF at : probes) {
            // The full walk is the reference, and the local search is held against it for the same
            // probe and drag state.
            scene.linearWalk = true;
            const THoverControlPoints walk = getHoverControlPoints(scene, dragging, at);
            scene.linearWalk = false;
            const THoverControlPoints near = getHoverControlPoints(scene, dragging, at);
            EXPECT_EQ(near.points, walk.points) << "at " << at.x << ", " << at.y << " dragging " << dragging;
            EXPECT_EQ(near.singlePoint, walk.singlePoint);
        }
}
