// Invariants under test: a trim keeps what lies outside the two cuts nearest
// the click (pieces too short are not kept), one step, and a kind it cannot
// cut is reported without a change; a Bézier split traces the curve and a
// split it cannot make changes nothing; two lines meet at their crossing;
// a bevel arc is tangent to both lines in the clicked corner, in the
// vertical line's style, each corner a step, and a corner it cannot make
// changes nothing; offset copies lie the distance away on the pointer's
// side in the current style, one step, and only a made copy snaps.
#include "tools/corner_tool.h"
#include "tools/offset_tool.h"
#include "tools/trim_shapes.h"

#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "tools/mandala_commands.h"
#include "tools/selection_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using doc_shapes::line;

// The tolerance is a parameter because the sources differ: corner points come from closed formulas
// and are held to 1e-4, while a cut on a curve is located numerically and gets 0.02.
void expectNear(TPointF a, TPointF b, const std::string& where, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps) << where;
    EXPECT_NEAR(a.y, b.y, eps) << where;
}

// A line's start and end, as a pair to compare at once.
std::pair<TPointF, TPointF> ends(const TVek_Path& s) { return {s.StartPt(), s.EndPt()}; }

// Shared base for the command tests. The window refers to the prompts and the core to the window,
// so this order of declaration must stay. The derived classes add nothing and just give each group
// of tests its name.
class EditorCase : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts, zoomedView(10)};
    TEditorCore core{window};

    const TShapeList& doc() const { return core.document(); }
    int steps() const { return core.history().undoCount(); }
    // Returns copies in document order, so the list stays valid when the document changes
    // afterwards.
    std::vector<std::pair<TPointF, TPointF>> lineEnds() const {
        std::vector<std::pair<TPointF, TPointF>> all;
        for (const TVek_Path& s : doc())
            if (s.ShapeType() == shape_kind::Line)
                all.push_back(ends(s));
        return all;
    }
    int countOf(const QString& kind) const {
        return int(
            std::count_if(doc().begin(), doc().end(), [&](const TVek_Path& s) { return s.ShapeType() == kind; }));
    }
};

// ---- Trim ---------------------------------------------------------------

class Trims : public EditorCase {};

// The expected order and direction are part of the check: the piece at the start runs from the
// start to its cut, the piece at the end runs from the line's end back to its cut.
TEST_F(Trims, ALineKeepsWhatLiesOutsideTheCutsNearestTheClick) {
    struct Case {
        const char* name;
        std::vector<float> crossings;
        float clickX;
        std::vector<std::pair<TPointF, TPointF>> kept;
    };
    // With cuts at 3 and 7, a click at 5 removes 3 to 7. A click at 1 has no cut before it, so 0
    // to 3 goes and the cut at 7 is ignored. With one cut at 9.95, a click at 5 removes 0 to 9.95,
    // and the 0.05 left over is too short to keep.
    const Case cases[] = {
        {"between two", {3, 7}, 5, {{{0, 0}, {3, 0}}, {{10, 0}, {7, 0}}}},
        {"before the first", {3, 7}, 1, {{{10, 0}, {3, 0}}}},
        {"a stub of 0.05 goes", {9.95f}, 5, {}},
    };
    for (const Case& c : cases) {
        std::vector<TVek_Path> shapes{line({0, 0}, {10, 0}, -1)};
        for (float x : c.crossings)
            shapes.push_back(line({x, -5}, {x, 5}, -1));
        seedShapes(core, shapes);
        // Read after seeding, because seeding also writes to the history and the count carries
        // over from case to case.
        const int before = steps();
        EXPECT_TRUE(trimShapeAtPoint(core, {c.clickX, 0})) << c.name;
        // The crossing lines are of the same kind as the trimmed one. Both ends at exactly y = 0
        // single out what is left of the horizontal line.
        std::vector<std::pair<TPointF, TPointF>> horizontal;
        for (const auto& e : lineEnds())
            if (e.first.y == 0 && e.second.y == 0)
                horizontal.push_back(e);
        // Has to stop the test on a mismatch, since the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(horizontal.size(), c.kept.size()) << c.name;
        for (std::size_t k = 0; k < c.kept.size(); ++k) {
            expectNear(horizontal[k].first, c.kept[k].first, c.name);
            expectNear(horizontal[k].second, c.kept[k].second, c.name);
        }
        EXPECT_EQ(steps(), before + 1) << c.name;
        // The shapes of this case would otherwise act as further cutting edges in the next.
        clearDrawing(core);
    }
}

// The line y = 5 cuts the circle of radius 10 at x = -8.6603 and 8.6603, the square root of 100 -
// 25. The click at the bottom removes the larger part and leaves the cap above the line.
TEST_F(Trims, ACircleKeepsTheArcAwayFromTheClick) {
    TVek_Path circle = doc_shapes::circle({0, 0}, 10, -1);
    // An unusual colour, so that the arc can have it just by taking it over from the circle it
    // replaces.
    circle.setColor(0xFF123456);
    seedShapes(core, {circle, line({-20, 5}, {20, 5}, -1)});
    EXPECT_TRUE(trimShapeAtPoint(core, {0, -10}));
    ASSERT_EQ(countOf(shape_kind::Ellipse), 0);
    ASSERT_EQ(countOf(shape_kind::Arc), 1);
    const TVek_Path& arc = *std::find_if(doc().begin(), doc().end(),
                                         [](const TVek_Path& s) { return s.ShapeType() == shape_kind::Arc; });
    // For an arc Width() is the radius, so the circle of radius 10 must give 10 here, not 20.
    EXPECT_NEAR(arc.Width(), 10, 1e-4);
    EXPECT_EQ(arc.Color(), 0xFF123456u);
    // The smaller and larger x are taken because the arc may run either way round; the test fixes
    // where its ends lie, not which one comes first.
    const float x = std::min(arc.StartPt().x, arc.EndPt().x);
    expectNear({x, arc.StartPt().y}, {-8.6603f, 5}, "left end");
    expectNear({std::max(arc.StartPt().x, arc.EndPt().x), arc.EndPt().y}, {8.6603f, 5}, "right end");
    // The kept arc runs through the top of the circle (y = +10), not the click.
    bool throughTop = false, throughClick = false;
    // The path holds separate points and none has to fall exactly on (0, 10), so 0.2 counts as a
    // hit. The wider limit of 1 around the click makes the check for absence stricter.
    for (const TPathPoint& p : arc.Data().points()) {
        throughTop = throughTop || distanceBetween(p.point, {0, 10}) < 0.2f;
        throughClick = throughClick || distanceBetween(p.point, {0, -10}) < 1.0f;
    }
    EXPECT_TRUE(throughTop);
    EXPECT_FALSE(throughClick);
    // The cuts lie at 30 and 150 degrees, so the cap sweeps 120. The sign depends on the direction
    // and is dropped.
    EXPECT_NEAR(std::fabs(arc.SweepAngle()), 120.0, 0.01);
}

TEST_F(Trims, ACircleWithoutTwoDistinctCutsGoesWholeAndAnOvalIsRefused) {
    const TVek_Path circle = doc_shapes::circle({0, 0}, 10);
    // Both cuts are the same point, so there is no second end for an arc. The result is present
    // but holds no pieces and no kept shape, which means the circle goes entirely; an absent
    // result means the trim is refused.
    const std::optional<TTrimResult> one = trimCircle(circle, {10, 0}, {10, 0}, {0, 10});
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->pieces.empty());
    EXPECT_FALSE(one->kept);
    // The two cuts are distinct here, so the refusal is due to the shape: a difference of 0.02
    // between the axes already makes it an oval.
    EXPECT_FALSE(trimCircle(doc_shapes::ellipse({0, 0}, 20, 20.02f), {10, 0}, {-10, 0}, {0, 10}));
    EXPECT_FALSE(i18n::text(QStringLiteral("OvalTrimmingNotSupported")).trimmed().isEmpty());
}

TEST_F(Trims, AKindItCannotCutIsReportedAndNothingChanges) {
    TVek_Path dot = doc_shapes::blank(-1);
    dot.drawDotPath({5, 5}, 0.5f);
    seedShapes(core, {dot, doc_shapes::ellipse({30, 0}, 20, 10, -1)});
    // The second click lies on the outline of the ellipse, not inside it: centre 30 plus half of
    // the width 20 is 40.
    for (TPointF at : {TPointF(5, 5), TPointF(40, 0)}) {
        // The message waits for an answer, so one is queued before each click.
        prompts.answers.push_back(Prompts::Answer::Ok);
        EXPECT_FALSE(trimShapeAtPoint(core, at));
        ASSERT_FALSE(prompts.questions.empty());
        EXPECT_EQ(prompts.questions.back().text, i18n::text(QStringLiteral("TrimmingNotSupported")));
        EXPECT_EQ(prompts.questions.back().buttons, QList<Prompts::Answer>{Prompts::Answer::Ok});
    }
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(doc().count(), 2);
    // Just the snapshot from seeding: a refused trim writes nothing to the history.
    EXPECT_EQ(steps(), 1);
    EXPECT_FALSE(trimShapeAtPoint(core, {100, 100})) << "empty canvas";
}

TEST_F(Trims, ABezierCutInItsMiddleIsShortenedInPlaceOrReplaced) {
    // At t = 0.5 the curve is at ((3 * 5 + 3 * 15 + 20) / 8, (3 * 10 + 3 * 10) / 8) = (10, 7.5),
    // which is the cut expected below.
    const TVek_Path curve = doc_shapes::bezier({0, 0}, {5, 10}, {15, 10}, {20, 0}, -1);
    // The cross line meets the curve at x = 10 (its top).
    for (const auto& [clickX, keepsStart] : {std::pair{15.0f, true}, std::pair{5.0f, false}}) {
        seedShapes(core, {curve, line({10, -5}, {10, 20}, -1)});
        // The curve is seeded with -1, so its identifier is read back from the document.
        const int id = doc().at(0).ID();
        // The rough point at height 8 is first moved onto the curve, so the trim gets a click that
        // really hits it.
        const TPointF on = doc().at(0).findNearestBezierT({clickX, 8}).point;
        EXPECT_TRUE(trimShapeAtPoint(core, on));
        ASSERT_EQ(countOf(shape_kind::Bezier), 1);
        const TVek_Path& left = *std::find_if(doc().begin(), doc().end(), [](const TVek_Path& s) {
            return s.ShapeType() == shape_kind::Bezier;
        });
        EXPECT_EQ(left.ID() == id, keepsStart) << clickX;
        expectNear(keepsStart ? left.StartPt() : left.EndPt(), keepsStart ? TPointF(0, 0) : TPointF(20, 0), "kept end",
                   1e-4f);
        // Looser than the check of the kept end: that end is an original point of the curve, while
        // the cut is computed from the crossing.
        expectNear(keepsStart ? left.EndPt() : left.StartPt(), {10, 7.5f}, "cut", 0.02f);
        clearDrawing(core);
    }
    // A cut that does not lie on the curve makes no split: nothing to do.
    EXPECT_FALSE(trimBezier(curve, {5, -20}, {15, -20}));
}

// Trimming one copy affects the whole set: what is left of the clicked line is laid out anew
// around the centre and the old set disappears.
TEST_F(Trims, APieceOfAMandalaSetBecomesNewSets) {
    core.mandala().FIsMandalaMode = true;
    core.mandalaCommands().settings().sections = 4;
    core.mandala().FLastMandalaCenter = {0, 0};
    core.startHistory();
    // One line at x = 20 is repeated for the 4 sections about the origin, and the copies share one
    // set number.
    core.mandalaCommands().addMandalaShapes({line({20, -10}, {20, 10}, -1)}, false, true);
    const int set = doc().at(0).MandalaID();
    // The loop below takes a number above 0 as the mark of a set member, so the test makes no
    // sense without one.
    ASSERT_GT(set, 0);
    // Crosses the clicked line at (20, 0) and belongs to no set; if it did, it would be counted
    // among the pieces.
    addCommittedShape(core, line({10, 0}, {30, 0}, -1));
    const int before = steps();
    // The click at y = 5 removes the half from 0 to 10 and leaves the half from -10 to 0.
    EXPECT_TRUE(trimShapeAtPoint(core, {20, 5}));
    EXPECT_EQ(steps(), before + 1);
    std::set<int> sets;
    int pieces = 0;
    for (const TVek_Path& s : doc())
        if (s.MandalaID() > 0) {
            // A copy still bearing the old number would be an untrimmed line left beside the new
            // set.
            EXPECT_NE(s.MandalaID(), set);
            sets.insert(s.MandalaID());
            ++pieces;
        }
    EXPECT_EQ(sets.size(), 1u) << "the one piece left, laid as a new set";
    // One remaining piece times 4 sections.
    EXPECT_EQ(pieces, 4);
}

// ---- Split --------------------------------------------------------------

TEST(BezierSplits, HalvesMeetOnTheCurveAndNoSplitBeyondItOrAtAnEnd) {
    const TVek_Path curve = doc_shapes::bezier({0, 0}, {10, 20}, {30, -10}, {40, 5}, 7);
    for (double t : {0.3, 0.9}) {
        // The point is computed from the curve's own control points, so it lies on the curve up to
        // float rounding.
        const TCubicBezierSegment seg{curve.StartPt(), curve.BezierCp1(), curve.BezierCp2(), curve.EndPt()};
        const TPointF at = seg.PointAtT(t);
        const auto parts = splitBezierAtPoint(curve, at);
        ASSERT_TRUE(parts) << t;
        EXPECT_EQ(parts->first.ID(), 7);
        // The first half goes on as the original shape; the second has no identifier until a
        // document gives it one.
        EXPECT_EQ(parts->second.ID(), -1);
        // Exact comparisons: the outer ends are carried over unchanged and both halves share one
        // joint, so no gap can open between them. The joint itself may lie up to 0.01 from the
        // clicked point.
        EXPECT_EQ(parts->first.StartPt(), curve.StartPt());
        EXPECT_EQ(parts->second.EndPt(), curve.EndPt());
        EXPECT_EQ(parts->first.EndPt(), parts->second.StartPt());
        EXPECT_LT(distanceBetween(parts->first.EndPt(), at), 0.01f) << t;
    }
    EXPECT_FALSE(splitBezierAtPoint(curve, {20, 40})) << "beyond 3 mm";
    // A split at an end would leave one half without length.
    EXPECT_FALSE(splitBezierAtPoint(curve, curve.StartPt())) << "at the start";
    EXPECT_FALSE(splitBezierAtPoint(curve, curve.EndPt())) << "at the end";
}

class Splits : public EditorCase {};

TEST_F(Splits, AltClickOnASelectedBezierSplitsItAsOneStep) {
    seedShapes(core, {doc_shapes::bezier({0, 0}, {10, 20}, {30, -10}, {40, 5}, -1)}, true);
    const TCubicBezierSegment seg{doc().at(0).StartPt(), doc().at(0).BezierCp1(), doc().at(0).BezierCp2(),
                                  doc().at(0).EndPt()};
    const TPointF at = seg.PointAtT(0.5);
    // A pointer event carries the screen and the drawing position, so the two have to be derived
    // from each other through the view.
    const TPointF screen = core.view().realToScreen(at);
    // The press already carries 2 | 8, while the test below presses with 8 alone and brings in the
    // 2 later. Here the split needs nothing from the release.
    core.pboxMouseDown({screen, at, TPointerButton::Left, 2 | 8});
    core.pboxMouseUp({screen, at, TPointerButton::Left, 2});
    ASSERT_EQ(doc().count(), 2);
    // One snapshot from seeding and one for the split; replacing one shape by two is a single
    // undo.
    EXPECT_EQ(steps(), 2);
    EXPECT_TRUE(isSelectedAt(core, 0));
    EXPECT_TRUE(isSelectedAt(core, 1));
    EXPECT_EQ(doc().at(0).EndPt(), doc().at(1).StartPt());
}

// A window manager that moves windows with Alt+drag never passes on a press
// with Alt: Alt pressed after the button, or the pop-up menu's "Split here"
// at the right-clicked point, split the same way.
TEST(BezierSplits, AltAfterThePressAndTheMenuEntrySplitAsTheAltClickDoes) {
    RecordingPrompts prompts;
    const TVek_Path curve = doc_shapes::bezier({0, 0}, {10, 20}, {30, -10}, {40, 5}, -1);
    const TCubicBezierSegment seg{curve.StartPt(), curve.BezierCp1(), curve.BezierCp2(), curve.EndPt()};
    const TPointF at = seg.PointAtT(0.4);
    enum class Way { AltAfterPress, AltAfterPressWithMove, MenuEntry };
    for (Way way : {Way::AltAfterPress, Way::AltAfterPressWithMove, Way::MenuEntry}) {
        const int caseNo = int(way);
        // A new window and editor for each way, so notices, selection and history start empty. The
        // prompts outlive them and are shared.
        FakeEditorWindow window{prompts, zoomedView(10)};
        TEditorCore core{window};
        seedShapes(core, {curve}, true);
        const TPointF screen = core.view().realToScreen(at);
        if (way == Way::MenuEntry) {
            // The menu is announced to the window as a notice after a right press and release, and
            // the check below searches the notices for it.
            core.pboxMouseDown({screen, at, TPointerButton::Right, 0});
            core.pboxMouseUp({screen, at, TPointerButton::Right, 0});
            ASSERT_TRUE(std::any_of(window.notices.begin(), window.notices.end(),
                                    [](const TWindowNotice& n) { return std::holds_alternative<TContextMenuAt>(n); }))
                << "the menu opens";
            // Takes the clicked point and decides there which entries are enabled. It has to come
            // before the entry is executed, which is given no point of its own.
            ASSERT_TRUE(core.selectionCommands().prepareSelectedItemsMenu(screen));
            EXPECT_TRUE(core.selectionCommands().state().menuActions.enabled(TSelectionAction::SplitHere));
            EXPECT_TRUE(actSplitHereExecute(core));
        } else {
            core.pboxMouseDown({screen, at, TPointerButton::Left, 8});
            // The pointer rests on the curve while Alt goes down: the drag
            // the press armed moves nothing.
            if (way == Way::AltAfterPressWithMove)
                core.pboxMouseMove({screen, at, TPointerButton::Left, 2 | 8});
            // Without the move, this release is the first event that carries the 2, so the split
            // must also be recognised here.
            core.pboxMouseUp({screen, at, TPointerButton::Left, 2});
        }
        const TShapeList& doc = core.document();
        // Stops the test if no split took place, because the checks below read a second shape.
        ASSERT_EQ(doc.count(), 2) << caseNo;
        EXPECT_EQ(core.history().undoCount(), 2) << caseNo;
        EXPECT_TRUE(isSelectedAt(core, 0) && isSelectedAt(core, 1)) << caseNo;
        EXPECT_EQ(doc.at(0).StartPt(), curve.StartPt()) << caseNo;
        EXPECT_EQ(doc.at(1).EndPt(), curve.EndPt()) << caseNo;
        EXPECT_EQ(doc.at(0).EndPt(), doc.at(1).StartPt()) << caseNo;
        EXPECT_LT(distanceBetween(doc.at(0).EndPt(), at), 0.01f) << caseNo;
    }
}

TEST_F(Splits, TheMenuEntryIsOffWhereNoSelectedCurveCanBeCut) {
    seedShapes(core,
               {doc_shapes::bezier({0, 0}, {10, 20}, {30, -10}, {40, 5}, -1), line({0, 30}, {40, 30}, -1),
                doc_shapes::bezier({0, 50}, {10, 60}, {30, 40}, {40, 50}, -1)},
               true);
    // Deselects the second curve, so that a click on it finds a curve which could be cut but is
    // not selected.
    setSelectedAt(core, 2, false);
    TSelectionCommands& sel = core.selectionCommands();
    struct Case {
        const char* name;
        TPointF at;
    };
    // One reason per case: the first point is on a selected curve but at its end, the second on a
    // selected shape that is no curve, the third on the curve just deselected, and the last about
    // 10 away from the nearest selected curve.
    for (const Case& c : {Case{"the curve's start", {0, 0}}, Case{"on a line", {20, 30}},
                          Case{"a curve not selected", {20, 50}}, Case{"empty canvas", {20, 15}}}) {
        // The menu itself opens at each of these points; it is just this entry that is off.
        ASSERT_TRUE(sel.prepareSelectedItemsMenu(core.view().realToScreen(c.at))) << c.name;
        EXPECT_FALSE(sel.state().menuActions.enabled(TSelectionAction::SplitHere)) << c.name;
        // The command checks for itself and does not rely on the entry having been disabled.
        EXPECT_FALSE(actSplitHereExecute(core)) << c.name;
    }
    EXPECT_EQ(doc().count(), 3);
    EXPECT_EQ(steps(), 1);
}

// ---- Extend or trim two lines -------------------------------------------

TEST(LinePairs, MeetAtTheirCrossing) {
    struct Case {
        const char* name;
        TVek_Path a, b;
        std::optional<std::pair<std::pair<TPointF, TPointF>, std::pair<TPointF, TPointF>>> result;
    };
    // In the first case the lines are extended: 8 goes to 10 and 2 to 0, meeting at (10, 0). In
    // the second they cross at (7, 0) and each keeps its longer part, 7 against 3 and 8 against 2.
    // The others yield no result, also where the lines meet already and nothing would change.
    const Case cases[] = {
        {"apart", line({0, 0}, {8, 0}), line({10, 2}, {10, 10}, 2),
         std::pair{std::pair{TPointF(0, 0), TPointF(10, 0)}, std::pair{TPointF(10, 0), TPointF(10, 10)}}},
        {"crossing", line({0, 0}, {10, 0}), line({7, -2}, {7, 8}, 2),
         std::pair{std::pair{TPointF(0, 0), TPointF(7, 0)}, std::pair{TPointF(7, 0), TPointF(7, 8)}}},
        {"parallel", line({0, 0}, {10, 0}), line({0, 2}, {10, 2}, 2), std::nullopt},
        {"already meeting", line({0, 0}, {10, 0}), line({10, 0}, {10, 5}, 2), std::nullopt},
        {"zero length", line({3, 3}, {3, 3}), line({0, 0}, {0, 5}, 2), std::nullopt},
        {"not a number", line({NAN, 0}, {5, 0}), line({0, 0}, {0, 5}, 2), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TLinePair> met = extendOrTrimLinePair(c.a, c.b);
        // Compared before the values are read, so a case that should have no result cannot pass by
        // being skipped.
        ASSERT_EQ(met.has_value(), c.result.has_value()) << c.name;
        if (!met)
            continue;
        expectNear(met->line1.StartPt(), c.result->first.first, c.name);
        expectNear(met->line1.EndPt(), c.result->first.second, c.name);
        expectNear(met->line2.StartPt(), c.result->second.first, c.name);
        expectNear(met->line2.EndPt(), c.result->second.second, c.name);
        EXPECT_EQ(met->line2.ID(), 2);
    }
}

class ExtendOrTrim : public EditorCase {};

TEST_F(ExtendOrTrim, TheCommandTakesTwoSelectedLinesAndOneStep) {
    seedShapes(core, {line({0, 0}, {8, 0}, -1), line({10, 2}, {10, 10}, -1)}, true);
    EXPECT_TRUE(actExtendOrTrimLinesExecute(core));
    EXPECT_EQ(steps(), 2);
    EXPECT_EQ(doc().at(0).EndPt(), TPointF(10, 0));
    EXPECT_EQ(doc().at(1).StartPt(), TPointF(10, 0));
    // The second call finds the lines as the first one left them. It must return false, or
    // repeating the command would add empty steps.
    EXPECT_FALSE(actExtendOrTrimLinesExecute(core)) << "they meet already";
    setSelectedAt(core, 1, false);
    EXPECT_FALSE(actExtendOrTrimLinesExecute(core)) << "one line";
    EXPECT_EQ(steps(), 2);
}

// ---- Bevel ----------------------------------------------------------------

TEST(Bevels, TheArcIsTangentInTheClickedCorner) {
    struct Case {
        const char* name;
        TVek_Path a, b;
        TPointF clickA, clickB;
        TPointF centre, from, to;
        float sweep;
        std::pair<TPointF, TPointF> keptA, keptB;
    };
    // Just the vertical line gets a colour of its own, so the arc's colour tells which line it was
    // taken from.
    TVek_Path horizontal = line({0, 0}, {10, 0}, 1), vertical = line({0, 0}, {0, 10}, 2);
    vertical.setColor(0xFF0000FF);
    // For an angle w the tangent points lie r / tan(w / 2) from the corner. A right angle with r =
    // 5 gives 5. At 45 degrees it is 5 / tan(22.5) = 12.0711, on the slanted line (8.5355,
    // 8.5355), and the arc sweeps 180 - 45 = 135. In an X the same lines have four corners, and
    // the clicks choose between them.
    const Case cases[] = {
        {"right angle", horizontal, vertical, {5, 0}, {0, 5}, {5, 5}, {0, 5}, {5, 0}, 90,
         {{5, 0}, {10, 0}}, {{0, 5}, {0, 10}}},
        {"right angle, lines swapped", vertical, horizontal, {0, 5}, {5, 0}, {5, 5}, {0, 5}, {5, 0}, 90,
         {{0, 5}, {0, 10}}, {{5, 0}, {10, 0}}},
        {"45 degrees", line({0, 0}, {30, 0}, 1), line({0, 0}, {30, 30}, 2), {15, 0}, {15, 15},
         {12.0711f, 5}, {12.0711f, 0}, {8.5355f, 8.5355f}, -135,
         {{12.0711f, 0}, {30, 0}}, {{8.5355f, 8.5355f}, {30, 30}}},
        {"an X, lower left", line({-10, 0}, {10, 0}, 1), line({0, -10}, {0, 10}, 2), {-5, 0}, {0, -5},
         {-5, -5}, {0, -5}, {-5, 0}, 90, {{-10, 0}, {-5, 0}}, {{0, -10}, {0, -5}}},
        {"an X, upper right", line({-10, 0}, {10, 0}, 1), line({0, -10}, {0, 10}, 2), {5, 0}, {0, 5},
         {5, 5}, {0, 5}, {5, 0}, 90, {{5, 0}, {10, 0}}, {{0, 5}, {0, 10}}},
    };
    for (const Case& c : cases) {
        // The crossing point is passed in and not computed here; the two clicks say which side of
        // it is to be kept on each line.
        const TCornerOutcome outcome = applyMentori(c.a, c.b, 5, {0, 0}, c.clickA, c.clickB);
        ASSERT_TRUE(outcome.corner) << c.name;
        const TCorner& k = *outcome.corner;
        expectNear(k.arc.Center(), c.centre, c.name, 1e-4f);
        expectNear(k.arc.StartPt(), c.from, c.name, 1e-4f);
        expectNear(k.arc.EndPt(), c.to, c.name, 1e-4f);
        EXPECT_NEAR(k.arc.SweepAngle(), c.sweep, 1e-3) << c.name;
        expectNear(k.line1.StartPt(), c.keptA.first, c.name, 1e-4f);
        expectNear(k.line1.EndPt(), c.keptA.second, c.name, 1e-4f);
        expectNear(k.line2.StartPt(), c.keptB.first, c.name, 1e-4f);
        expectNear(k.line2.EndPt(), c.keptB.second, c.name, 1e-4f);
        // The shortened lines are still the same shapes, so they keep their identifiers.
        EXPECT_EQ(k.line1.ID(), c.a.ID()) << c.name;
    }
    // The vertical line lends the arc its style, whichever comes first.
    EXPECT_EQ(applyMentori(horizontal, vertical, 5, {0, 0}, {5, 0}, {0, 5}).corner->arc.Color(), 0xFF0000FFu);
    EXPECT_EQ(applyMentori(vertical, horizontal, 5, {0, 0}, {0, 5}, {5, 0}).corner->arc.Color(), 0xFF0000FFu);
}

TEST(Bevels, CornersItCannotMake) {
    // At a right angle the arc of radius 5 touches 5 from the corner, but the first line is just 3
    // long.
    const TCornerOutcome shortLine =
        applyMentori(line({0, 0}, {3, 0}), line({0, 0}, {0, 10}, 2), 5, {0, 0}, {1.5f, 0}, {0, 5});
    EXPECT_FALSE(shortLine.corner);
    EXPECT_EQ(shortLine.refusal, TCornerRefusal::TooShort);
    const TCornerOutcome parallel =
        applyMentori(line({0, 0}, {10, 0}), line({0, 2}, {10, 2}, 2), 5, {0, 0}, {5, 0}, {5, 2});
    EXPECT_FALSE(parallel.corner);
    EXPECT_EQ(parallel.refusal, TCornerRefusal::NotMeeting);
    // A radius of 0 leaves no arc to draw.
    EXPECT_FALSE(applyMentori(line({0, 0}, {10, 0}), line({0, 0}, {0, 10}, 2), 0, {0, 0}, {5, 0}, {0, 5}).corner);
    // A corner that is not a number must be refused rather than spread into the coordinates of the
    // lines.
    EXPECT_FALSE(applyMentori(line({0, 0}, {10, 0}), line({0, 0}, {0, 10}, 2), 5, {NAN, 0}, {5, 0}, {0, 5}).corner);
    // Clicks that point opposite ways aim at no quadrant: still one arc.
    EXPECT_TRUE(applyMentori(line({-10, 0}, {10, 0}), line({-10, -10}, {10, 10}, 2), 2, {0, 0}, {5, 0}, {-5, -5})
                    .corner);
}

class BevelCommands : public EditorCase {};

// The lines would meet at the origin but both stop 2 short of it. They are first extended to (0,
// 0) and then cut back by the radius of 1, to (1, 0) and (0, 1), with one step for both changes.
TEST_F(BevelCommands, TwoLinesApartAreExtendedThenRoundedAsOneStep) {
    seedShapes(core, {line({2, 0}, {10, 0}, -1), line({0, 2}, {0, 10}, -1)}, true);
    EXPECT_TRUE(applyMentoriToSelectedLines(core, 1, {}));
    EXPECT_EQ(steps(), 2);
    ASSERT_EQ(countOf(shape_kind::Arc), 1);
    EXPECT_EQ(doc().at(0).StartPt(), TPointF(1, 0));
    EXPECT_EQ(doc().at(1).StartPt(), TPointF(0, 1));
    // The selection is dropped after the corner is made, so running the command again does not
    // round the same lines further.
    EXPECT_TRUE(core.selection().isEmpty());
    EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(BevelCommands, ARefusedCornerIsReportedAndChangesNothing) {
    struct Case {
        const char* name;
        TVek_Path a, b;
        const char* key;
    };
    const Case cases[] = {
        {"parallel", line({0, 0}, {10, 0}, -1), line({0, 5}, {10, 5}, -1), "CantMentori"},
        {"merged into one", line({0, 0}, {5, 0}, -1), line({5, 0}, {10, 0}, -1), "CantMentori"},
        {"radius beyond a line", line({0, 0}, {3, 0}, -1), line({0, 0}, {0, 10}, -1), "MentoriRadiusTooLarge"},
    };
    for (const Case& c : cases) {
        seedShapes(core, {c.a, c.b}, true);
        // A copy, since a reference would change along with the document and match it whatever
        // happened.
        const TShapeList before = doc();
        prompts.answers.push_back(Prompts::Answer::Ok);
        // True means the command has dealt with the selection, which includes telling the user
        // that no corner could be made.
        EXPECT_TRUE(applyMentoriToSelectedLines(core, 5, {})) << c.name;
        ASSERT_EQ(prompts.questions.size(), 1u) << c.name;
        EXPECT_EQ(prompts.questions.back().text, i18n::text(QString::fromLatin1(c.key))) << c.name;
        EXPECT_EQ(countOf(shape_kind::Arc), 0) << c.name;
        // This case does change the document, because the two lines become one, so the checks for
        // an unchanged drawing do not apply to it.
        if (std::string(c.name) != "merged into one") {
            EXPECT_EQ(steps(), 1) << c.name;
            ASSERT_EQ(doc().count(), before.count()) << c.name;
            for (int i = 0; i < before.count(); ++i)
                EXPECT_TRUE(doc().at(i).isIdentical(before.at(i))) << c.name;
        }
        // The questions are cleared as well as the drawing, so that the count of one holds for
        // each case on its own.
        prompts.questions.clear();
        clearDrawing(core);
    }
}

TEST_F(BevelCommands, ASelectedSquareGetsFourArcsAStepEach) {
    seedShapes(core,
               {line({0, 0}, {20, 0}, -1), line({20, 0}, {20, 20}, -1), line({20, 20}, {0, 20}, -1),
                line({0, 20}, {0, 0}, -1)},
               true);
    EXPECT_TRUE(applyMentoriToSelectedLines(core, 5, {}));
    EXPECT_EQ(countOf(shape_kind::Arc), 4);
    EXPECT_EQ(countOf(shape_kind::Line), 4);
    // One snapshot from seeding plus one for each of the four corners, which can therefore be
    // undone one at a time.
    EXPECT_EQ(steps(), 5);
    // Every arc lies inside the square, 5 from two of its sides.
    for (const TVek_Path& s : doc()) {
        if (s.ShapeType() != shape_kind::Arc)
            continue;
        const TPointF c = s.Center();
        // The distance to the nearer side is checked in both directions, so one pair of checks
        // fits all four corners, with centres at 5 or 15.
        EXPECT_NEAR(std::min(c.x, 20 - c.x), 5, 1e-3);
        EXPECT_NEAR(std::min(c.y, 20 - c.y), 5, 1e-3);
    }
    for (const TVek_Path& s : doc())
        if (s.ShapeType() == shape_kind::Line)
            EXPECT_NEAR(distanceBetween(s.StartPt(), s.EndPt()), 10, 1e-3);
}

// ---- Offset ---------------------------------------------------------------

TEST(Offsets, CopiesLieTheDistanceAwayOnThePointersSide) {
    const TVek_Path l = line({0, 0}, {10, 0});
    // The pointer's distance of 4 just chooses the side; how far the copy lies away is set by the
    // 3.
    const auto below = offsetLine(l, {5, 4}, 3), above = offsetLine(l, {5, -4}, 3);
    ASSERT_TRUE(below && above);
    EXPECT_EQ(ends(*below), std::pair(TPointF(0, 3), TPointF(10, 3)));
    EXPECT_EQ(ends(*above), std::pair(TPointF(0, -3), TPointF(10, -3)));

    const TVek_Path circle = doc_shapes::circle({0, 0}, 10);
    // The diameter is 20. A pointer 15 from the centre is outside the radius of 10 and gives 20 +
    // 6 = 26; one 2 from the centre is inside and gives 20 - 6 = 14.
    EXPECT_NEAR(offsetEllipse(circle, {15, 0}, 3)->Width(), 26, 1e-4);
    EXPECT_NEAR(offsetEllipse(circle, {2, 0}, 3)->Width(), 14, 1e-4);
    // The diameter of 2 would become 2 - 6 = -4, so there is no copy.
    EXPECT_FALSE(offsetEllipse(doc_shapes::circle({0, 0}, 1), {0, 0}, 3)) << "no negative diameter";

    const TVek_Path arc = doc_shapes::arc({0, 0}, 10, 0, 90);
    const auto outward = offsetArc(arc, {10, 10}, 3), inward = offsetArc(arc, {3, 3}, 3);
    // This pointer is about 15.8 from the centre, farther than the radius, yet it lies opposite
    // the drawn quarter and gets the inner copy. Distance from the centre alone does not decide
    // the side of an arc.
    const auto beside = offsetArc(arc, {-15, -5}, 3);
    ASSERT_TRUE(outward && inward && beside);
    EXPECT_NEAR(outward->Width(), 13, 1e-4);
    EXPECT_NEAR(inward->Width(), 7, 1e-4);
    EXPECT_NEAR(beside->Width(), 7, 1e-4);
    EXPECT_EQ(outward->SweepAngle(), arc.SweepAngle());
    // The copy shares centre and angles with the original, so its start at angle 0 moves from 10
    // to 13.
    expectNear(outward->StartPt(), {13, 0}, "outward start");
    EXPECT_FALSE(offsetArc(doc_shapes::arc({0, 0}, 3, 0, 90), {1, 1}, 3)) << "radius 0";
    EXPECT_FALSE(offsetLine(line({2, 2}, {2, 2}), {5, 5}, 3)) << "zero length";

    const TVek_Path curve = doc_shapes::bezier({0, 0}, {10, 20}, {30, 20}, {40, 0});
    for (TPointF pointer : {TPointF(20, 30), TPointF(20, 0)}) {
        // A chain of Béziers, start to end, each end meeting the next start.
        const std::vector<TVek_Path> chain = offsetBezier(curve, pointer, 3);
        // The offset of a curved Bézier is in general not one cubic curve, so several pieces are
        // expected.
        ASSERT_GT(chain.size(), 1u);
        EXPECT_NEAR(distanceBetween(chain.front().StartPt(), curve.StartPt()), 3, 1e-4);
        EXPECT_NEAR(distanceBetween(chain.back().EndPt(), curve.EndPt()), 3, 1e-4);
        for (std::size_t k = 0; k < chain.size(); ++k) {
            EXPECT_EQ(chain[k].ShapeType(), shape_kind::Bezier);
            if (k > 0) {
                // Exact equality, so that the pieces form one unbroken line without tiny gaps.
                EXPECT_EQ(chain[k].StartPt(), chain[k - 1].EndPt());
            }
        }
        // On the pointer's side, 3 mm off at the top of the arch (y = 15).
        TPointF top(-1, 0);
        for (const TVek_Path& piece : chain) {
            const TCubicBezierSegment now{piece.StartPt(), piece.BezierCp1(), piece.BezierCp2(), piece.EndPt()};
            // Samples 401 points per piece and keeps the one whose x is nearest to 20. There the
            // original has a level tangent, so the distance of 3 can be read straight from y.
            for (int k = 0; k <= 400; ++k)
                if (const TPointF p = now.PointAtT(k / 400.0); std::fabs(p.x - 20) < std::fabs(top.x - 20))
                    top = p;
        }
        EXPECT_NEAR(std::fabs(top.y - 15.0f), 3.0f, 0.01f) << pointer.y;
        // Tells 18 from 12, which the absolute difference above treats alike: the copy must be on
        // the pointer's side.
        EXPECT_EQ(top.y > 15.0f, pointer.y > 15.0f);
    }
    // All four control points lie on x = 5, so the curve is straight and its offset is exact in
    // one piece: each point moves by 2 towards the pointer, to x = 3.
    const auto shifted = offsetBezier(doc_shapes::bezier({5, 0}, {5, 3}, {5, 6}, {5, 10}), {0, 5}, 2);
    ASSERT_EQ(shifted.size(), 1u);
    EXPECT_EQ(shifted[0].BezierCp1(), TPointF(3, 3));
}

TEST(Offsets, OnlyEndsNearALineEndSnap) {
    for (const auto& [gap, snaps] : {std::pair{0.05f, true}, std::pair{0.15f, false}}) {
        TShapeList doc;
        doc.append(line({0, 0}, {10, 0}, 1));
        // An arc of radius 5 that starts at 180 degrees begins 5 to the left of its centre, so its
        // start lies exactly the gap away from the line's end at (10, 0).
        doc.append(doc_shapes::arc({10 + gap + 5, 0}, 5, 180, 90, 2));
        const auto moved = snapNearEndPoints(doc);
        ASSERT_EQ(moved.size(), snaps ? 1u : 0u) << gap;
        if (snaps) {
            // The list gives the position in the document: the arc is at index 1 while its
            // identifier is 2. The changed shape is returned beside it, with its start exactly on
            // the line's end.
            EXPECT_EQ(moved[0].first, 1);
            EXPECT_EQ(moved[0].second.StartPt(), TPointF(10, 0));
        }
    }
}

class OffsetCommands : public EditorCase {};

TEST_F(OffsetCommands, CopiesTakeTheCurrentStyleAsOneStepAndNothingStaysSelected) {
    // Set to values the test looks for afterwards, so that a copy which took its style from the
    // original shape would be noticed.
    core.style().FCurrentColor = 0xFF336699;
    core.style().FCurrentThickness = 0.7f;
    seedShapes(core, {line({0, 0}, {10, 0}, -1), doc_shapes::circle({30, 0}, 10, -1)}, true);
    core.toolOptions().get<TOffsetOptions>().distanceMm = 3;
    // One pointer serves both shapes: it is on the positive y side of the line and about 25 from
    // the circle's centre, so outside its radius of 10. That gives a line at y = 3 and a diameter
    // of 26.
    EXPECT_TRUE(createOffsetShapes(core, {5, 4}));
    ASSERT_EQ(doc().count(), 4);
    EXPECT_EQ(steps(), 2);
    EXPECT_TRUE(core.selection().isEmpty());
    for (int i : {2, 3}) {
        EXPECT_EQ(doc().at(i).Color(), 0xFF336699u);
        EXPECT_FLOAT_EQ(doc().at(i).Thickness(), 0.7f);
        EXPECT_NE(doc().at(i).PalletIndex(), 39);
        EXPECT_GT(doc().at(i).ID(), 0);
    }
    EXPECT_EQ(ends(doc().at(2)), std::pair(TPointF(0, 3), TPointF(10, 3)));
    EXPECT_NEAR(doc().at(3).Width(), 26, 1e-4);
    // The first call cleared the selection, so a second one has nothing to copy and must not add a
    // step.
    EXPECT_FALSE(createOffsetShapes(core, {5, 4})) << "nothing selected";
    EXPECT_EQ(steps(), 2);
}

TEST_F(OffsetCommands, ABezierCopyIsAChainOfBeziersMadeInOneStep) {
    seedShapes(core, {doc_shapes::bezier({0, 0}, {10, 20}, {30, 20}, {40, 0}, -1)}, true);
    core.toolOptions().get<TOffsetOptions>().distanceMm = 3;
    EXPECT_TRUE(createOffsetShapes(core, {20, 30}));
    // The original and at least two pieces.
    ASSERT_GT(doc().count(), 2);
    EXPECT_EQ(steps(), 2);
    std::set<int> ids;
    for (int i = 1; i < doc().count(); ++i) {
        EXPECT_EQ(doc().at(i).ShapeType(), shape_kind::Bezier);
        ids.insert(doc().at(i).ID());
        // Starts at the second piece, because index 0 holds the original, which the chain does not
        // join.
        if (i > 1) {
            EXPECT_EQ(doc().at(i).StartPt(), doc().at(i - 1).EndPt());
        }
    }
    // As many distinct identifiers as pieces, so no two share one. The set is sorted, so its first
    // element above 0 proves the same for the rest.
    EXPECT_EQ(int(ids.size()), doc().count() - 1);
    EXPECT_GT(*ids.begin(), 0);
}

TEST_F(OffsetCommands, InTheMandalaModeEachCopyIsReplicated) {
    core.mandala().FIsMandalaMode = true;
    core.mandalaCommands().settings().sections = 6;
    core.mandala().FLastMandalaCenter = {0, 0};
    seedShapes(core, {line({20, -5}, {20, 5}, -1)}, true);
    EXPECT_TRUE(createOffsetShapes(core, {30, 0}));
    // The original line, which is not replicated, plus one copy for each of the 6 sections.
    EXPECT_EQ(doc().count(), 7);
    EXPECT_EQ(steps(), 2);
    std::set<int> sets;
    for (int i = 1; i < doc().count(); ++i)
        sets.insert(doc().at(i).MandalaID());
    // The copies of one offset shape share a single set number, so they can be treated as one set
    // afterwards.
    EXPECT_EQ(sets.size(), 1u);
    EXPECT_GT(*sets.begin(), 0);
}

}  // namespace
