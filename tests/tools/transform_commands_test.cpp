// Invariants under test: the selection turns and scales about one fixed
// centre, so steps add up; each kind keeps what it must (ellipse axes, dot
// size, arc sweep, hole size); flips and mirrors land where the geometry
// says; typed values outside their ranges do nothing; reordering, aligning,
// joining, moving and the size edits change the document as one history
// step each, and uncommitted wheel steps none.
#include "tools/align_commands.h"
#include "tools/shape_size_commands.h"
#include "tools/transform_commands.h"

#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "support/test_irons.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <functional>

using namespace doc_shapes;

namespace {

// Turned and scaled points pass through float trigonometry, so coordinates are compared within
// this absolute tolerance. Sizes and angles that should come out undisturbed use EXPECT_FLOAT_EQ
// instead.
constexpr float kTol = 2e-3f;

// Compares x and y separately, so a failure shows which axis is off. These are EXPECT checks: the
// test runs on after a mismatch.
void expectNear(TPointF a, TPointF b, const std::string& what = {}) {
    EXPECT_NEAR(a.x, b.x, kTol) << what;
    EXPECT_NEAR(a.y, b.y, kTol) << what;
}

// The iron is the same for all holes; just centre, angle and identifier vary, so a difference in a
// hole's size cannot come from the test data.
TVek_Path hole(TPointF c, float rotation, int id = 1) {
    TVek_Path s = blank(id);
    s.createStichPath(c, false, iron("D", 1.0f, 0.5f, 0.0f), rotation, 0.0f);
    return s;
}

TVek_Path dot(TPointF c, float radius, int id = 1) {
    TVek_Path s = blank(id);
    s.drawDotPath(c, radius);
    return s;
}

// Builds a free outline first and then relabels it, so the path data is exactly the given path and
// not rendered glyphs. No centre is set here; a test that reads StoredCenter() of a text has to
// set one itself.
TVek_Path text(const QString& path, float fontSize, int id = 1) {
    TVek_Path s = outline(path, id);
    s.setShapeType(shape_kind::Text);
    s.setFontSize(fontSize);
    return s;
}

// The member order matters: the window takes a reference to the prompts and the core one to the
// window. Members are built in the order of declaration and destroyed in reverse, so nothing
// outlives what it refers to.
class Transforms : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    const TShapeList& doc() const { return core.document(); }
    // Adds a shape with its intersections; identifiers follow the order.
    int add(TVek_Path s, bool selected = true) { return addDrawnShape(core, std::move(s), selected); }
    // Records the baseline snapshot. After it steps() is 1, so one committed command makes it 2;
    // this is where the absolute step counts in the tests come from.
    void start() { core.startHistory(); }
    // An empty drawing with no fixed centre.
    void reset() {
        // Both lines are needed between two cases of one test: a centre still marked as fixed
        // would be reused, and the next shapes would turn or scale about a point that belongs to
        // the previous ones.
        clearDrawing(core);
        core.pointer().FIsRotationCenterSpecified = false;
    }
    // Counts snapshots including the baseline from start(), not just the commands that followed.
    int steps() const { return core.history().undoCount(); }
    const TVek_Path& at(int i) { return doc().at(i); }
};

// ---- Rotation and scaling ------------------------------------------------

struct StepCase {
    const char* name;
    // A factory rather than a list, so both runs of a case start from newly built, equal shapes.
    std::function<std::vector<TVek_Path>()> shapes;
};

// Turning a selection changes its bounding box, so a centre taken anew before the second step
// could drift. Two steps of 1 degree match one of 2 degrees only if both use the centre fixed by
// the first. Each run has its own editor, and the fixture's core stays unused.
TEST_F(Transforms, TwoOneDegreeStepsEqualOneTwoDegreeStepAboutTheSameCentre) {
    const StepCase cases[] = {
        {"line and circle", [] { return std::vector{line({0, 0}, {10, 3}), circle({20, 5}, 4)}; }},
        {"bezier and arc", [] { return std::vector{bezier({0, 0}, {3, 8}, {7, -2}, {10, 0}), arc({5, 5}, 3, 0, 90)}; }},
        {"free outline", [] { return std::vector{outline("M0,0 L10,0 L10,4 Z")}; }},
    };
    for (const StepCase& c : cases) {
        TShapeList results[2];
        for (int run = 0; run < 2; ++run) {
            RecordingPrompts p;
            FakeEditorWindow w{p};
            TEditorCore e{w};
            // Seeds the shapes selected and leaves one snapshot in the history, the 1 that the
            // counts below start from.
            seedShapes(e, c.shapes(), true);
            if (run == 0) {
                // The last argument is the commit flag: with false the shapes turn but no snapshot
                // is taken.
                rotateSelection(e, 1.0f, false);
                rotateSelection(e, 1.0f, false);
                EXPECT_EQ(e.history().undoCount(), 1) << c.name << ": uncommitted steps take no snapshot";
            } else {
                // With true the same turn also adds a snapshot, hence 2 instead of 1.
                rotateSelection(e, 2.0f, true);
                EXPECT_EQ(e.history().undoCount(), 2) << c.name;
            }
            // A copy of the document, because the editor that owns it is destroyed at the end of
            // this run while the comparison comes after both.
            results[run] = e.document();
        }
        // Compares the stored ends as well as the last point of the path data, so a turn that
        // updated one but not the other would show up.
        for (int i = 0; i < results[0].count(); ++i) {
            expectNear(results[0].at(i).StartPt(), results[1].at(i).StartPt(), c.name);
            expectNear(results[0].at(i).EndPt(), results[1].at(i).EndPt(), c.name);
            expectNear(results[0].at(i).Data().lastPoint(), results[1].at(i).Data().lastPoint(), c.name);
        }
    }
}

TEST_F(Transforms, EachKindTurnsAndScalesAsItMust) {
    // Ellipse: axes stay parallel to x and y, centre on its own box centre.
    int e = add(ellipse({10, 10}, 10, 6));
    start();
    // If the axes turned along, 10 by 6 would read 6 by 10 after a quarter turn. As the ellipse is
    // the whole selection, its own centre is also the centre of the turn and must not move.
    EXPECT_TRUE(rotateSelection(core, 90.0f, true));
    EXPECT_FLOAT_EQ(at(e).Width(), 10.0f);
    EXPECT_FLOAT_EQ(at(e).Height(), 6.0f);
    expectNear(at(e).StoredCenter(), {10, 10});
    EXPECT_EQ(steps(), 2);

    reset();
    const int t = add(text("M0,0 L10,0 L10,5 Z", 10));
    const int d = add(dot({40, 0}, 0.8f));
    // The arc is added last, so the curves it breaks into cannot shift the indices of the text and
    // the dot.
    const int a = add(arc({30, 0}, 5, 0, 90));
    EXPECT_TRUE(scaleSelection(core, 2.0f, 1.0f, false));
    // The font size follows the mean of the two factors: (2 + 1) / 2 = 1.5, and 10 times 1.5 is
    // 15. A geometric mean would give about 14.14.
    EXPECT_FLOAT_EQ(at(t).FontSize(), 15.0f);
    EXPECT_EQ(at(a).ShapeType(), shape_kind::Bezier) << "an uneven scale turns the arc into curves";
    EXPECT_FLOAT_EQ(at(d).Width(), 1.6f) << "a dot keeps its size";

    reset();
    const int a2 = add(arc({0, 0}, 5, 0, 90));
    // Equal factors keep a circular arc circular, so it stays an arc: the radius, which Width()
    // and Height() return for an arc, goes from 5 to 10 and the sweep is untouched.
    EXPECT_TRUE(scaleSelection(core, 2.0f, 2.0f, false));
    EXPECT_FLOAT_EQ(at(a2).Width(), 10.0f);
    EXPECT_FLOAT_EQ(at(a2).Height(), 10.0f);
    EXPECT_FLOAT_EQ(at(a2).SweepAngle(), 90.0f);
}

TEST_F(Transforms, AnArcScaledUnevenlyEndsAtItsScaledEnds) {
    const int a = add(arc({0, 0}, 5, 0, 180));
    // Copied before the scale, because the arc at this index is replaced by a curve.
    const TPointF st = at(a).StartPt(), ed = at(a).EndPt();
    // Fixes the centre by hand at the origin instead of the middle of the box, so the expected
    // ends are plain products: (5, 0) goes to (10, 0) and (-5, 0) to (-10, 0).
    core.pointer().FIsRotationCenterSpecified = true;
    core.pointer().FRotationCenter = {0, 0};
    const int before = doc().count();
    ASSERT_TRUE(scaleSelection(core, 2.0f, 1.0f, false));
    // A half circle needs more than one curve. The first piece takes the arc's place in the list
    // and the last one sits at the end, which is where the two checks below look.
    ASSERT_GT(doc().count(), before);
    expectNear(at(a).StartPt(), scalePointAbout(st, {0, 0}, 2, 1));
    expectNear(at(doc().count() - 1).EndPt(), scalePointAbout(ed, {0, 0}, 2, 1));
    for (int i = 0; i < doc().count(); ++i)
        EXPECT_EQ(at(i).ShapeType(), shape_kind::Bezier);
}

TEST_F(Transforms, HolesAloneTurnInPlaceAndRefuseScaling) {
    const int h1 = add(hole({0, 0}, 10));
    const int h2 = add(hole({10, 0}, 20));
    start();
    // About their common centre (5, 0) the hole at the origin would move to about (0.67, -2.5).
    // Holes on their own each turn about their own centre instead, so just the angles change: 10 +
    // 30 = 40 and 20 + 30 = 50.
    EXPECT_TRUE(rotateSelection(core, 30.0f, true));
    expectNear(at(h1).StoredCenter(), {0, 0});
    expectNear(at(h2).StoredCenter(), {10, 0});
    EXPECT_FLOAT_EQ(at(h1).Rotation(), 40.0f);
    EXPECT_FLOAT_EQ(at(h2).Rotation(), 50.0f);
    const int before = steps();
    // A commit is asked for, so the unchanged step count shows that the refusal comes before a
    // snapshot is taken.
    EXPECT_FALSE(scaleSelection(core, 2.0f, 2.0f, true));
    EXPECT_EQ(steps(), before);
    // Guards the back() below, which must not be called on an empty list.
    ASSERT_FALSE(window.statuses.isEmpty());
    EXPECT_EQ(window.statuses.back(), QStringLiteral("In the current version, only certain shapes can be rotated/scaled."));
    expectNear(at(h2).StoredCenter(), {10, 0});

    // Among other shapes a hole goes along, keeping its size and angle.
    add(line({20, 0}, {30, 0}));
    core.pointer().FIsRotationCenterSpecified = true;
    core.pointer().FRotationCenter = {0, 0};
    // With a line selected too, the scale is accepted. About the origin, the centre at (10, 0)
    // goes to (20, 0) while the angle stays at the 50 it had.
    EXPECT_TRUE(scaleSelection(core, 2.0f, 2.0f, true));
    expectNear(at(h2).StoredCenter(), {20, 0});
    EXPECT_FLOAT_EQ(at(h2).Rotation(), 50.0f);
}

TEST_F(Transforms, AnEmptySelectionFixesNoCentreAndSaysSo) {
    add(line({0, 0}, {10, 0}), false);
    EXPECT_FALSE(rotateSelection(core, 5.0f, true));
    // A centre fixed for an empty selection would have no shapes behind it, yet could be picked up
    // by a later turn.
    EXPECT_FALSE(core.pointer().FIsRotationCenterSpecified);
    EXPECT_EQ(window.statuses.size(), 1);
}

TEST_F(Transforms, WheelStepsOweOneSnapshotTakenByTheNextCommand) {
    const int l = add(line({0, 0}, {10, 0}));
    start();
    wheelRotateStep(core, 1);
    wheelRotateStep(core, 1);
    wheelScaleStep(core, -1);
    // Three wheel notches have changed the shapes, but just the baseline is in the history.
    EXPECT_EQ(steps(), 1);
    // Notches are summed by kind: two turns of 1 make 2, one scale notch down makes -1.
    EXPECT_EQ(getPendingTransformText(core.history()), QStringLiteral("Rotate: 2; Scale: -1"));
    EXPECT_TRUE(flipSelection(core, true));
    // 1 for the baseline, 1 for the three wheel notches together and 1 for the flip, so undo can
    // take back the flip without losing the turn and scale.
    EXPECT_EQ(steps(), 3) << "the owed step, then the flip's own";
    EXPECT_EQ(getPendingTransformText(core.history()), QString());
    EXPECT_FALSE(samePointFuzzy(at(l).StartPt(), {0, 0}));
}

// ---- Typed values ----------------------------------------------------------

TEST_F(Transforms, TypedValuesOutsideTheirRangesDoNothing) {
    add(line({0, 0}, {10, 0}));
    start();
    // Zero and a full turn either way are refused, as is text that is no number. The sign is free,
    // and the magnitude may come close to 360 without reaching it.
    const std::pair<const char*, bool> angles[] = {{"0", false}, {"360", false}, {"-360", false},
                                                   {"abc", false}, {"359.9", true}, {"-12.5", true}};
    for (const auto& [typed, applies] : angles) {
        // Read anew in each round, because every accepted angle adds a snapshot.
        const int before = steps();
        EXPECT_EQ(rotateSelectionByText(core, QString::fromLatin1(typed)), applies) << typed;
        EXPECT_EQ(steps(), before + (applies ? 1 : 0)) << typed;
    }
    // Here both limits belong to the range: 0.1 and 10 apply, 0.09 and 10.01 do not.
    const std::pair<const char*, bool> ratios[] = {{"0.1", true},   {"10", true},  {"0.09", false},
                                                   {"10.01", false}, {"abc", false}, {"1.5", true}};
    for (const auto& [typed, applies] : ratios)
        EXPECT_EQ(scaleSelectionByText(core, QString::fromLatin1(typed), TScaleAxes::Horizontal), applies) << typed;
}

// ---- Flips and mirrors -----------------------------------------------------

TEST_F(Transforms, FlipsMirrorEachKindAboutTheSelectionsCentre) {
    // A horizontal flip turns angle r into 180 - r, a vertical one into -r, and the result is
    // brought into 0 to 360. So 30 gives 150 and -30 gives 210 horizontally; vertically 30 gives
    // 330 and -30 gives 30.
    struct HoleCase {
        float rotation;
        bool horizontal;
        float expected;
    };
    for (const HoleCase& c : {HoleCase{30, true, 150}, HoleCase{30, false, 330}, HoleCase{-30, true, 210},
                              HoleCase{-30, false, 30}}) {
        TVek_Path h = hole({3, 4}, c.rotation);
        // The hole sits on the flip centre, so its position cannot change and the angle is the one
        // thing under test.
        flipPath(h, {3, 4}, c.horizontal);
        EXPECT_FLOAT_EQ(h.Rotation(), c.expected) << c.rotation << (c.horizontal ? " horizontal" : " vertical");
    }

    const int a = add(arc({0, 0}, 5, 0, 90));
    const TRectF box = at(a).getBoundary();
    start();
    EXPECT_TRUE(flipSelection(core, true));
    // Mirroring reverses the direction in which the arc is run through, so the sweep changes sign.
    // The box stays put because a single shape is flipped about the middle of its own box.
    EXPECT_FLOAT_EQ(at(a).SweepAngle(), -90.0f);
    const TRectF flipped = at(a).getBoundary();
    expectNear(flipped.topLeft(), box.topLeft());
    expectNear(flipped.bottomRight(), box.bottomRight());
    EXPECT_EQ(steps(), 2);

    reset();
    const int d = add(dot({0, 0}, 1.2f));
    const int t = add(text("M2,0 L4,0 L4,3 Z", 10));
    const int l = add(line({10, 0}, {12, 2}));
    // A mirrored x is -1.2 + 12 - x = 10.8 - x: the dot's centre goes from 0 to 10.8 and the
    // line's start from 10 to 0.8. The text would land at 8.8 if it were mirrored.
    EXPECT_TRUE(flipSelection(core, true));  // the box runs from -1.2 to 12
    expectNear(at(d).StoredCenter(), {10.8f, 0});
    EXPECT_FLOAT_EQ(at(d).Width(), 2.4f) << "a dot keeps its own size";
    expectNear(at(t).Data()[0].point, {2, 0}, "a text stays where it is");
    expectNear(at(l).StartPt(), {0.8f, 0});
}

TEST_F(Transforms, MirroredCopiesAcrossAVerticalLine) {
    // The axis is the line x = 5, so a copied x becomes 10 - x. It is not selected, so it gets no
    // copy of its own.
    const int mirror = add(line({5, 0}, {5, 10}), false);
    const int l = add(line({0, 0}, {2, 3}));
    const int a = add(arc({1, 5}, 1, 0, 90));
    TVek_Path linked = hole({2, 8}, 30);
    linked.setNextStitchID(77);
    linked.setPrevStitchID(76);
    const int h = add(linked);
    const int o = add(outline("M0,0 L1,0 L1,1 Z"));
    start();
    // Entering the mode clears the selection but remembers the shapes to be mirrored, so that the
    // next pick can name the axis.
    enterLineSymmetryMode(core);
    EXPECT_TRUE(core.pointer().FInLineSymmetryMode);
    EXPECT_FALSE(isSelectedAt(core, l));
    applyLineSymmetry(core, mirror);
    EXPECT_FALSE(core.pointer().FInLineSymmetryMode);
    EXPECT_EQ(steps(), 2);
    ASSERT_EQ(doc().count(), 9);
    const TVek_Path& lc = at(5);
    expectNear(lc.StartPt(), {10, 0});
    expectNear(lc.EndPt(), {8, 3});
    EXPECT_TRUE(isSelectedAt(core, 5));
    EXPECT_NE(lc.ID(), at(l).ID());
    EXPECT_FLOAT_EQ(at(6).SweepAngle(), -at(a).SweepAngle());
    const TVek_Path& hc = at(7);
    expectNear(hc.StoredCenter(), {8, 8});
    EXPECT_FLOAT_EQ(hc.Rotation(), 150.0f);
    // The copy must not keep the original's links, or two holes would claim the same neighbours 76
    // and 77. The original keeps its own.
    EXPECT_EQ(hc.NextStitchID(), -1);
    EXPECT_EQ(hc.PrevStitchID(), -1);
    EXPECT_EQ(at(h).NextStitchID(), 77);
    const TVek_Path& oc = at(8);
    const TRectF ob = oc.getBoundary();
    expectNear(ob.topLeft(), {9, 0}, "a free outline is mirrored, not copied on top");
    expectNear(ob.bottomRight(), {10, 1});
    // The mark set on the originals for the duration of the mode is gone after the copies are
    // made.
    EXPECT_FALSE(at(o).IsSymmetryTarget());
}

// ---- Order, levelling, reversing ----------------------------------------------

TEST_F(Transforms, SendToBackAndBringToFrontKeepTheWalkOrder) {
    add(line({0, 0}, {1, 0}), false);  // X
    add(line({0, 1}, {1, 1}));         // A
    add(line({0, 2}, {1, 2}), false);  // Y
    add(line({0, 3}, {1, 3}));         // B
    add(hole({5, 5}, 0));              // a hole stays where it is
    // Each line has its own y, so the list of y values names the lines in their current order.
    auto order = [&] {
        std::vector<float> ys;
        for (int i = 0; i < 4; ++i)
            ys.push_back(at(i).StartPt().y);
        return ys;
    };
    start();
    EXPECT_TRUE(sendSelectionToBack(core));
    // The selected shapes go to the start one by one in list order: A gives A, X, Y, B, then B
    // gives B, A, X, Y. The one moved last therefore lies rearmost.
    EXPECT_EQ(order(), (std::vector<float>{3, 1, 0, 2}));
    EXPECT_EQ(at(4).ShapeType(), shape_kind::Hole);
    // The same walk to the other end: from B, A, X, Y, hole it takes B and then A, giving X, Y,
    // hole, B, A. The selected hole is passed over both times.
    EXPECT_TRUE(bringSelectionToFront(core));
    EXPECT_EQ(at(3).ShapeType(), shape_kind::Line);
    EXPECT_EQ(at(4).StartPt().y, 1.0f);
    EXPECT_EQ(steps(), 3);
}

TEST_F(Transforms, MakeHorizontalTurnsTheShorterWay) {
    // At 30 degrees the line levels by turning 30 back. At 150 it is nearer to 180, so it turns 30
    // on rather than 150 back.
    for (float deg : {30.0f, 150.0f}) {
        reset();
        core.pointer().FIsRotationCenterSpecified = false;
        const double r = deg * 3.14159265358979 / 180.0;
        const int l = add(line({0, 0}, {float(10 * std::cos(r)), float(10 * std::sin(r))}));
        const std::optional<float> turn = levellingAngle(at(l), true);
        ASSERT_TRUE(turn);
        EXPECT_NEAR(std::abs(*turn), 30.0f, 1e-3f) << deg;
        EXPECT_TRUE(makeLineLevel(core, l, true));
        EXPECT_NEAR(at(l).StartPt().y, at(l).EndPt().y, kTol) << deg;
        // The flag chooses the target: false brings the line, level by now, upright, so both ends
        // share one x.
        EXPECT_TRUE(makeLineLevel(core, l, false));
        EXPECT_NEAR(at(l).StartPt().x, at(l).EndPt().x, kTol) << deg;
    }
    reset();
    EXPECT_FALSE(makeLineLevel(core, add(circle({0, 0}, 2)), true));
}

TEST_F(Transforms, ReversingMarksTheDocumentChangedWithOneStep) {
    const int l = add(line({0, 0}, {10, 0}));
    add(circle({0, 0}, 2));
    start();
    EXPECT_FALSE(doc().IsChanged());
    EXPECT_TRUE(reverseSelectedPaths(core));
    // Exact equality holds because the ends are swapped, not computed.
    EXPECT_EQ(at(l).StartPt(), TPointF(10, 0));
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_EQ(steps(), 2);
    setSelectedAt(core, l, false);
    // The circle is still selected but has no direction to reverse, so the command reports false
    // and adds no step.
    EXPECT_FALSE(reverseSelectedPaths(core));
    EXPECT_EQ(steps(), 2);
}

// ---- Moving, aligning, joining --------------------------------------------------

TEST_F(Transforms, AligningMovesAGroupAsOneBlock) {
    TVek_Path g1 = line({10, 0}, {12, 0});
    g1.setGroupID(50);
    TVek_Path g2 = line({14, 5}, {16, 5});
    g2.setGroupID(50);
    const int a = add(g1), b = add(g2);
    const int c = add(line({3, 10}, {8, 10}));
    start();
    // The left edge of the selection is x = 3. The group's box starts at 10 and moves by -7 as a
    // whole: 10 goes to 3 and 14 to 7. Aligned singly, both group lines would start at 3.
    EXPECT_TRUE(alignSelectedShapes(core, TAlignment::Left));
    expectNear(at(a).StartPt(), {3, 0});
    expectNear(at(b).StartPt(), {7, 5}, "the group keeps its shape");
    expectNear(at(c).StartPt(), {3, 10});
    EXPECT_TRUE(alignSelectedShapes(core, TAlignment::MiddleV));
    // The selection spans y from 0 to 10, so its middle is 5. The line comes up from 10, and the
    // group, with its middle at 2.5, goes down by 2.5.
    expectNear(at(c).StartPt(), {3, 5});
    EXPECT_EQ(steps(), 3);

    setSelectedAt(core, a, false);
    setSelectedAt(core, b, false);
    EXPECT_FALSE(alignSelectedShapes(core, TAlignment::Right)) << "one shape is not aligned";
    EXPECT_EQ(steps(), 3);
}

TEST_F(Transforms, MoveByDistanceKeepsTheShapesAndCopyAddsNewOnes) {
    TVek_Path h = hole({0, 0}, 0);
    h.setNextStitchID(40);
    const int hi = add(h);
    const int d = add(dot({5, 5}, 1.0f));
    const int t = add(text("M0,10 L4,10 L4,13 Z", 10));
    // The helper sets no centre, so the middle of the outline's box is stored here: 2 lies between
    // 0 and 4, and 11.5 between 10 and 13.
    editShape(core, t, [](TVek_Path& s) { s.setCenter({2, 11.5f}); });
    add(line({0, 20}, {5, 20}), false);
    start();
    const int holeId = at(hi).ID();
    EXPECT_TRUE(moveOrCopySelectionBy(core, {10, 1}, false));
    EXPECT_EQ(doc().count(), 4);
    // A move keeps the identifier and the links, so neighbours that refer to this hole by number
    // still find it.
    EXPECT_EQ(at(hi).ID(), holeId);
    EXPECT_EQ(at(hi).NextStitchID(), 40);
    expectNear(at(hi).StoredCenter(), {10, 1});
    EXPECT_FLOAT_EQ(at(d).Width(), 2.0f);
    expectNear(at(t).StoredCenter(), {12, 12.5f}, "a moved text carries its centre");
    EXPECT_EQ(steps(), 2);

    EXPECT_TRUE(moveOrCopySelectionBy(core, {0, 5}, true));
    // The three selected shapes are copied and the line is not: 4 + 3 = 7. The copies start at
    // index 4 and take over the selection.
    EXPECT_EQ(doc().count(), 7);
    EXPECT_EQ(steps(), 3);
    EXPECT_FALSE(isSelectedAt(core, hi));
    EXPECT_TRUE(isSelectedAt(core, 4));
    EXPECT_NE(at(4).ID(), holeId);
    expectNear(at(4).StoredCenter(), {10, 6});

    for (int i = 0; i < doc().count(); ++i)
        setSelectedAt(core, i, false);
    EXPECT_FALSE(moveOrCopySelectionBy(core, {1, 1}, false));
    EXPECT_FALSE(moveOrCopySelectionBy(core, {1, 1}, true));
    EXPECT_EQ(steps(), 3);
}

TEST_F(Transforms, JoiningParallelLinesAndFindingACorner) {
    // The second line's end touches the first one's start. The joined line takes index 0 and runs
    // from 0 to 10.
    const int l = add(line({5, 0}, {10, 0}));
    const int o = add(line({0, 0}, {5, 0}));
    EXPECT_TRUE(joinParallelLines(core, l, o));
    ASSERT_EQ(doc().count(), 1);
    expectNear(at(0).StartPt(), {0, 0});
    expectNear(at(0).EndPt(), {10, 0});
    // The new line shares the end (10, 0) but stands at a right angle, so there is no single line
    // to make of the two.
    EXPECT_FALSE(joinParallelLines(core, 0, add(line({10, 0}, {10, 5}))));

    reset();
    add(line({0, 0}, {10, 0}));
    add(dot({3, 3}, 0.5f));
    add(line({10, 0}, {10, 5}));
    // The selected dot between the two lines is skipped: the pair is counted in lines, not in
    // selected shapes.
    EXPECT_TRUE(getConnectedLinePair(doc(), core.selection()));
    add(line({10, 5}, {0, 5}));
    EXPECT_FALSE(getConnectedLinePair(doc(), core.selection())) << "three lines";
}

// ---- Size and angle edits ----------------------------------------------------

TEST_F(Transforms, LineLengthMovesTheEndWithFewerIntersections) {
    // Both unselected lines cross this one at its start, so that end has two intersections and the
    // free end at (10, 0) is the one that moves.
    const int l = add(line({0, 0}, {10, 0}));
    add(line({0, -2}, {0, 2}), false);
    add(line({-1, -1}, {1, 1}), false);
    const int other = add(line({0, 5}, {4, 5}));
    start();
    ASSERT_EQ(sizeEditableShape(doc(), core.selection()), l);
    TShapeSizeValues v;
    v.lineLength = 10.0;  // the first line's own length
    // The value is compared with the first line alone. It is 10 already, so nothing happens
    // although the other selected line is just 4 long.
    EXPECT_FALSE(applyShapeSize(core, l, v));
    EXPECT_EQ(steps(), 1);
    v.lineLength = 15.0;
    EXPECT_TRUE(applyShapeSize(core, l, v));
    expectNear(at(l).StartPt(), {0, 0});
    expectNear(at(l).EndPt(), {15, 0});
    // The new length goes to all selected lines, not just the one passed in, and the two changes
    // share one step.
    EXPECT_NEAR(distanceBetween(at(other).StartPt(), at(other).EndPt()), 15.0f, kTol);
    EXPECT_EQ(steps(), 2);
}

TEST_F(Transforms, SizesOfEllipsesAndArcs) {
    const int e = add(ellipse({0, 0}, 10, 6));
    add(line({20, 0}, {30, 0}));
    start();
    TShapeSizeValues v;
    v.ellipseDiameter = 10;
    // The diameter is compared with the width, which is 10 already, so the height of 6 is left
    // alone.
    EXPECT_FALSE(applyShapeSize(core, e, v));
    EXPECT_FLOAT_EQ(at(e).Height(), 6.0f);
    EXPECT_FALSE(isSelectedAt(core, 1)) << "a shape of another kind is deselected";
    v.ellipseDiameter = 8;
    // A new diameter sets both axes, which turns the 10 by 6 ellipse into a circle of 8.
    EXPECT_TRUE(applyShapeSize(core, e, v));
    EXPECT_FLOAT_EQ(at(e).Width(), 8.0f);
    EXPECT_FLOAT_EQ(at(e).Height(), 8.0f);

    reset();
    const int a = add(arc({0, 0}, 5, 0, 90));
    // The diameter of 8 is still set in this object but plays no part for an arc, as the refusal
    // of the arc's own values below shows.
    v.arcSweep = 90;
    v.arcRadius = 5;
    EXPECT_FALSE(applyShapeSize(core, a, v));
    v.arcSweep = 45;
    v.arcRadius = 8;
    EXPECT_TRUE(applyShapeSize(core, a, v));
    EXPECT_FLOAT_EQ(at(a).Width(), 8.0f);
    EXPECT_FLOAT_EQ(at(a).SweepAngle(), 45.0f);
    expectNear(at(a).StartPt(), {8, 0});
}

TEST_F(Transforms, LinesAtNinetyDegreesSetToSixty) {
    // The second line's far end touches a third line, so the first one turns.
    const int a = add(line({10, 0}, {0, 0}));
    const int b = add(line({0, 0}, {0, 10}));
    add(line({-2, 10}, {2, 10}), false);
    start();
    const auto pair = getConnectedLinePair(doc(), core.selection());
    ASSERT_TRUE(pair);
    const auto edit = lineAngleEdit(doc(), pair->first, pair->second);
    ASSERT_TRUE(edit);
    EXPECT_NEAR(edit->angle, 90.0f, 1e-3f);
    // The angle the lines already have is refused, so the step count at the end covers just the
    // change to 60.
    EXPECT_FALSE(applyLineAngle(core, *edit, 90.0f));
    EXPECT_TRUE(applyLineAngle(core, *edit, 60.0f));
    expectNear(at(b).StartPt(), {0, 0});
    expectNear(at(b).EndPt(), {0, 10});
    expectNear(at(a).EndPt(), {0, 0}, "the turned line keeps its direction");
    EXPECT_NEAR(distanceBetween(at(a).StartPt(), at(a).EndPt()), 10.0f, kTol);
    // Both vectors must point away from the corner. The first line ends there, so its end is
    // subtracted from its start; the second starts at the origin, so its end is the vector itself.
    EXPECT_NEAR(angleBetweenVectors(at(a).StartPt() - at(a).EndPt(), at(b).EndPt()), 60.0f, 1e-2f);
    // Two positions make 60 degrees with the upright line: starts at about (8.66, 5) and (-8.66,
    // 5). The sign of x tells them apart, which the angle cannot.
    EXPECT_GT(at(a).StartPt().x, 0.0f) << "on the side it lay before";
    EXPECT_EQ(steps(), 2);
}

}  // namespace
