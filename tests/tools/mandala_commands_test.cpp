// Invariants under test: a shape drawn in mandala mode becomes one new set
// of n shapes, section i the drawn shape turned into section i, only the
// drawn section selected, one history step; a circle on the centre becomes
// one arc per section; an edited section lays the others again and a
// missing one comes back with an identifier of its own; a free outline is
// turned into its section exactly once; mirroring adds the mirrored set,
// and with two sections adds nothing; the style steps treat a set as one.
#include "tools/mandala_commands.h"
#include "support/editor_shapes.h"

#include "geometry/geometry_routines.h"
#include "geometry/mandala_geometry.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/drawing_tools.h"
#include "tools/editor_core.h"
#include "tools/shape_size_commands.h"
#include "tools/style_steps.h"
#include "tools/transform_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

// Draws shapes in mandala mode, by tool clicks or through the mandala commands, then reads the
// document back and compares it with positions worked out separately. The fixture turns the mode
// on about (10, 20) and starts the history, so a test can count steps before and after an action.
// Shapes of a set are looked up by section number through a map of document indices, which has to
// be built again after shapes are removed or laid anew. Expected points come from an angle and
// radius about the centre, or from section 0 turned by whole sections: 60 degrees apiece with six
// sections.
TPointF at(double degrees, double radius, TPointF centre) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {float(centre.x + radius * std::cos(a)), float(centre.y + radius * std::sin(a))};
}

// Both coordinates are checked without stopping the test, and `where` names the failing case. The
// tolerance absorbs float rounding from the sine and cosine in the expected points.
void expectNear(TPointF a, TPointF b, const std::string& where, float eps = 2e-3f) {
    EXPECT_NEAR(a.x, b.x, eps) << where;
    EXPECT_NEAR(a.y, b.y, eps) << where;
}

class MandalaMode : public ::testing::Test {
protected:
    // Declaration order matters here: the window takes the prompts, the core takes the window, and
    // `mandala` refers into the core, so members must be built in this order.
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    TMandalaCommands& mandala = core.mandalaCommands();
    const TPointF centre{10, 20};

    // The history starts before the mode is set, which gives the step counts a baseline. Mode and
    // centre are written straight into the mandala state, without going through a command.
    void SetUp() override {
        core.startHistory();
        core.mandala().FIsMandalaMode = true;
        core.mandala().FLastMandalaCenter = centre;
    }
    const TShapeList& doc() const { return core.document(); }
    // A shape appended as it is (no new identifier, no intersections) in a
    // change of its own; returns its index.
    int append(const TVek_Path& shape) {
        TChange change = core.change();
        // The index is taken before the commit and returned after it; the shape is appended last,
        // so the caller can read it as the last position in the document.
        const int i = change.wholeList().append(shape);
        change.commit();
        return i;
    }
    int steps() const { return core.history().undoCount(); }
    // A template lets the line and ellipse tools share this helper, and taking a vector lets
    // callers pass a braced list of points. The points go to one tool object in order, so the
    // first click is still pending when the second arrives.
    template <typename Tool>
    void clicks(Tool&& tool, std::vector<TPointF> points) {
        for (TPointF p : points)
            tool.click(core, TToolClick{p, {}, 0, false});
    }
    // Indices of the set's shapes by section.
    std::map<int, int> sections(int set) {
        // Section numbers key the map, so looping over it runs from the lowest section up,
        // whatever order the shapes have in the document. A repeated section fails the test and
        // keeps the first index found. The indices go stale once shapes are removed, which is why
        // tests call this again instead of holding on to a map.
        std::map<int, int> found;
        for (int i = 0; i < doc().count(); ++i)
            if (doc().at(i).MandalaID() == set)
                EXPECT_TRUE(found.emplace(doc().at(i).MandalaSectionID(), i).second) << "section twice";
        return found;
    }
    std::set<int> setIds() {
        // Shapes are collected across the whole document, so a stray shape with another set number
        // makes the count too large.
        std::set<int> ids;
        for (const TVek_Path& s : doc())
            ids.insert(s.MandalaID());
        return ids;
    }
    void expectDistinctIds() {
        std::set<int> ids;
        // A second insert of the same identifier reports false, so the failure names the
        // identifier that is shared.
        for (const TVek_Path& s : doc())
            EXPECT_TRUE(ids.insert(s.ID()).second) << "identifier " << s.ID() << " twice";
    }
};

}  // namespace

TEST_F(MandalaMode, ALineInSectionTwoBecomesSixLinesOfOneNewSet) {
    const int before = steps();
    // Six sections are 60 degrees wide and section 2 runs from 120 to 180, so 130 and 150 put both
    // ends well inside it.
    const TPointF p1 = at(130, 10, centre), p2 = at(150, 20, centre);  // section 2 of 6
    TLineTool line(false);
    clicks(line, {p1, p2});

    ASSERT_EQ(doc().count(), 6);
    EXPECT_EQ(steps(), before + 1);
    // The two clicks must be used up when the line is complete, so that the next click begins a
    // new shape.
    EXPECT_TRUE(core.pointer().Clicked_Points.isEmpty());
    const int set = doc().at(0).MandalaID();
    EXPECT_GE(set, 1);
    const std::map<int, int> bySection = sections(set);
    ASSERT_EQ(bySection.size(), 6u);
    for (const auto& [k, i] : bySection) {
        const TVek_Path& s = doc().at(i);
        const std::string where = "section " + std::to_string(k);
        EXPECT_EQ(s.ShapeType(), shape_kind::Line) << where;
        // The line was drawn in section 2, so its copy there stays selected and the other five
        // must not be.
        EXPECT_EQ(isSelected(core, s), k == 2) << where;
        EXPECT_EQ(s.NumMandalaSections(), 6) << where;
        // The centre is stored and not calculated, so it is compared exactly, unlike the end
        // points.
        EXPECT_EQ(s.MandalaCenter(), centre) << where;
        // Section k lies k - 2 sections from the drawn one. For section 0 the start is at 130 -
        // 120 = 10 degrees, for section 5 at 130 + 180 = 310.
        expectNear(s.StartPt(), at(130 + 60.0 * (k - 2), 10, centre), where);
        expectNear(s.EndPt(), at(150 + 60.0 * (k - 2), 20, centre), where);
    }
    expectDistinctIds();
}

TEST_F(MandalaMode, ACircleOnTheCentreBecomesOneArcPerSection) {
    struct Case {
        const char* name;
        TPointF offCentre;
    };
    // The second case shows that a circle started 0.05 mm from the centre is still taken as lying
    // on it: the arcs below are expected about the exact centre.
    for (const Case& c : {Case{"on the centre", {0, 0}}, Case{"0.05 mm off", {0.05f, 0}}}) {
        // Emptying the document makes the shape at index 0 belong to this case's set.
        clearShapes(core);
        TEllipseTool tool;
        // The second click lies 8 mm away along both axes and gives radius 8, not the 11.3 mm of
        // the diagonal.
        clicks(tool, {centre + c.offCentre, centre + c.offCentre + TPointF(8, 8)});
        ASSERT_EQ(doc().count(), 6) << c.name;
        const std::map<int, int> bySection = sections(doc().at(0).MandalaID());
        ASSERT_EQ(bySection.size(), 6u) << c.name;
        for (const auto& [k, i] : bySection) {
            const TVek_Path& arc = doc().at(i);
            const std::string where = std::string(c.name) + ", section " + std::to_string(k);
            EXPECT_EQ(arc.ShapeType(), shape_kind::Arc) << where;
            EXPECT_NEAR(arc.SweepAngle(), 60.0f, 1e-3f) << where;
            // Arc k runs from 60k to 60(k + 1) degrees, so its end meets the start of the next arc
            // and the six close the circle; section 5 ends at 360.
            expectNear(arc.StartPt(), at(60.0 * k, 8, centre), where);
            expectNear(arc.EndPt(), at(60.0 * (k + 1), 8, centre), where);
        }
    }
    // Off the centre a circle stays a circle in each section.
    clearShapes(core);
    TEllipseTool tool;
    // At 30 mm from the centre and 4 mm in radius, this circle stays clear of the centre and must
    // not be cut into arcs.
    clicks(tool, {at(90, 30, centre), at(90, 30, centre) + TPointF(4, 4)});
    ASSERT_EQ(doc().count(), 6);
    for (const TVek_Path& s : doc())
        EXPECT_EQ(s.ShapeType(), shape_kind::Ellipse);
}

TEST_F(MandalaMode, ARectangleBecomesFourSets) {
    TLineTool rect(true);
    clicks(rect, {at(20, 30, centre), at(40, 45, centre)});
    // A rectangle is drawn as four sides, and a side makes a set of its own: 4 × 6 = 24 shapes.
    EXPECT_EQ(doc().count(), 24);
    std::set<int> sets = setIds();
    EXPECT_EQ(sets.size(), 4u);
    for (int set : sets)
        EXPECT_EQ(sections(set).size(), 6u);
    expectDistinctIds();
}

TEST_F(MandalaMode, AnEditedSectionLaysTheOthersAndAMissingOneReturns) {
    TLineTool line(false);
    // Angles 10 and 40 put the line in section 0, which is therefore the selected one in the check
    // further down.
    clicks(line, {at(10, 10, centre), at(40, 20, centre)});
    const int set = doc().at(0).MandalaID();
    // Section 3 is moved by hand, section 1 deleted.
    const int three = sections(set).at(3);
    {
        TChange change = core.change();
        // Section 3 starts at 180 degrees, so 190 and 220 are the old angles 10 and 40 again; the
        // radii change from 10 and 20 to 12 and 25, and it is the radii that show which sections
        // were laid again. Editing before removing keeps the index in `three` valid, since a
        // removal can shift later shapes.
        change.edit(three).drawLinePath(at(190, 12, centre), at(220, 25, centre));
        change.wholeList().removeAt(sections(set).at(1));
        change.commit();
    }
    const int before = steps();
    // The removal may have moved section 3, so its index is looked up afresh before it is turned
    // into a key.
    mandala.updateMandalaCopies(doc().keyAt(sections(set).at(3)), true);

    const std::map<int, int> bySection = sections(set);
    ASSERT_EQ(bySection.size(), 6u);
    for (const auto& [k, i] : bySection) {
        const std::string where = "section " + std::to_string(k);
        // Worked back from section 3, the start in section 0 is at 190 - 180 = 10 degrees and
        // radius 12. Section 1, which had been deleted, must be back at 70 degrees.
        expectNear(doc().at(i).StartPt(), at(10 + 60.0 * k, 12, centre), where);
        expectNear(doc().at(i).EndPt(), at(40 + 60.0 * k, 25, centre), where);
        // Updating from section 3 must not move the selection: section 0 keeps it, and the
        // returned section 1 comes back unselected.
        EXPECT_EQ(isSelected(core, doc().at(i)), k == 0) << where;
    }
    EXPECT_EQ(steps(), before);  // the caller's snapshot
    expectDistinctIds();

    // A set whose stored sections make no sense is left alone.
    for (auto [n, k] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1000, 3}, std::pair{6, 6}, std::pair{6, -1}}) {
        // The pairs try too few sections, far too many, and a section number just outside 0 to 5.
        // Laying such a set out would add shapes, so an unchanged count shows that it was refused.
        TVek_Path odd = doc_shapes::line({0, 0}, {5, 5}, 900);
        odd.setMandalaID(901);
        odd.setNumMandalaSections(n);
        odd.setMandalaSectionID(k);
        const int count = append(odd) + 1;
        mandala.updateMandalaCopies(doc().keyAt(count - 1), true);
        EXPECT_EQ(doc().count(), count) << n << " sections, section " << k;
        // Taking the odd shape out again lets the next pair start from the same document.
        removeShape(core, count - 1);
    }
}

TEST_F(MandalaMode, AFreeOutlineIsTurnedIntoItsSectionOnce) {
    TVek_Path outline = doc_shapes::blank(-1);
    // Seen from the centre (10, 20), the triangle starts 20 mm out along the x axis and reaches 6
    // mm in y, which places it in section 0.
    outline.setPathText(QStringLiteral("M30,20 L36,20 L33,26 Z "));
    mandala.addMandalaShapes({outline}, false, true);
    const int set = doc().at(0).MandalaID();
    ASSERT_EQ(sections(set).size(), 6u);
    // The user turns section 0 by 15 degrees about its centre, and section
    // 3 has gone missing.
    removeShape(core, sections(set).at(3));
    const int zero = sections(set).at(0);
    // Turning the points and recording the angle are two separate changes, and both are needed:
    // the checks below read the points and the stored rotation independently.
    editShape(core, zero, [](TVek_Path& s) {
        rotatePathDataAbout(s, 15.0f, s.GetCenter());
        s.setRotation(15.0f);
    });
    mandala.updateMandalaCopies(doc().keyAt(zero), false);
    // If an update turned points that were already in place, this second call would add another
    // section's angle to them and the comparison below would fail.
    mandala.updateMandalaCopies(doc().keyAt(sections(set).at(0)), false);  // a second edit turns nothing

    const TVek_Path& first = doc().at(sections(set).at(0));
    for (const auto& [k, i] : sections(set)) {
        const TVek_Path& s = doc().at(i);
        const std::string where = "section " + std::to_string(k);
        // The stored rotation stays at 15 in the other sections too; the section's own angle is
        // found in the points and is not added to this value.
        EXPECT_EQ(s.Rotation(), 15.0f) << where;
        // Stopping on a different point count keeps the loop below from indexing past the end of
        // the shorter path.
        ASSERT_EQ(s.Data().count(), first.Data().count()) << where;
        for (qsizetype p = 0; p < first.Data().count(); ++p)
            expectNear(s.Data()[p].point, rotateMandalaPoint(6, k, centre, first.Data()[p].point), where);
    }
}

TEST_F(MandalaMode, MirroringAddsTheSetMirroredAcrossTheBisector) {
    TLineTool line(false);
    clicks(line, {at(5, 10, centre), at(20, 20, centre)});  // section 0, bisector at 30 degrees
    const int before = steps();
    // The result is 1 where a set was mirrored and 0 where nothing was added, as in the second
    // half of the test.
    EXPECT_EQ(mandala.actMirrorMandalaItemExecute(), 1);
    EXPECT_EQ(steps(), before + 1);
    ASSERT_EQ(doc().count(), 12);
    // The mirrored set follows the six original shapes, so index 6 is its first shape, the image
    // of section 0.
    const TVek_Path& image = doc().at(6);
    // Mirroring across 30 degrees turns an angle a into 60 - a: the start goes from 5 to 55, the
    // end from 20 to 40, and the radii stay.
    expectNear(image.StartPt(), at(55, 10, centre), "start");
    expectNear(image.EndPt(), at(40, 20, centre), "end");
    EXPECT_TRUE(isSelected(core, image));

    // Two sections: no bisector, nothing added, no step.
    clearShapes(core);
    mandala.settings().sections = 2;
    clicks(line, {at(5, 10, centre), at(20, 20, centre)});
    ASSERT_EQ(doc().count(), 2);
    // Counted after the line is drawn, so the drawing's own step does not enter the comparison.
    const int two = steps();
    EXPECT_EQ(mandala.actMirrorMandalaItemExecute(), 0);
    EXPECT_EQ(doc().count(), 2);
    EXPECT_EQ(steps(), two);
}

TEST_F(MandalaMode, GuidePointsFollowTheSettingsAndFeedTheSnapSearch) {
    mandala.setCircleGuides(QStringLiteral("5 10"), false, 1.0f);
    // Two radii give 24 points, that is 12 on a circle, or two for each of the six sections.
    EXPECT_EQ(mandala.guidePoints().size(), 24u);
    // The same points must reach the snap scene, or the pointer could not snap to the guides.
    EXPECT_EQ(core.snapScene().mandalaGuides.size(), 24u);
    // The count is brought to a whole number within limits: 40.4 ends at 36 and 2.4 at 2.
    mandala.setSections(40.4);
    EXPECT_EQ(mandala.settings().sections, 36);
    mandala.setSections(2.4);
    EXPECT_EQ(mandala.settings().sections, 2);
    const std::vector<TPointF> images = mandala.sectionImages(at(100, 5, centre));
    ASSERT_EQ(images.size(), 2u);
    expectNear(images[0], at(100, 5, centre), "section 0");
    // Two sections are 180 degrees apart, so the image of 100 degrees lies at 280.
    expectNear(images[1], at(280, 5, centre), "section 1");
}

TEST_F(MandalaMode, StyleStepsTreatASetAsOne) {
    struct Case {
        float from;
        float delta;
        float to;
    };
    // Thickness moves by 0.5 and the limit is tested on the value before the step. So 19.8 goes
    // past 20 to 20.3 and 1.2 drops below 1 to 0.7, while 20.0 and 1.0 stay where they are.
    for (const Case& c : {Case{19.8f, 1, 20.3f}, Case{1.2f, -1, 0.7f}, Case{20.0f, 1, 20.0f}, Case{1.0f, -1, 1.0f}}) {
        clearShapes(core);
        TVek_Path l = doc_shapes::line(at(10, 5, centre), at(20, 9, centre), -1);
        l.setThickness(c.from);
        mandala.addMandalaShapes({l}, true, false);
        const int before = steps();
        changeSelectionThickness(core, c.delta);
        // One step covers the six shapes together, and it is recorded even in the cases where the
        // thickness stays the same.
        EXPECT_EQ(steps(), before + 1) << c.from;
        for (const TVek_Path& s : doc())
            EXPECT_NEAR(s.Thickness(), c.to, 1e-5f) << c.from;
    }
    // Unlike thickness, opacity stops exactly at its bounds, 1.0 and 0.2.
    for (const Case& c : {Case{0.95f, 1, 1.0f}, Case{0.25f, -1, 0.2f}}) {
        clearShapes(core);
        TVek_Path o = doc_shapes::blank(-1);
        o.setPathText(QStringLiteral("M30,20 L36,20 L33,26 Z "));
        o.setOpacity(c.from);
        mandala.addMandalaShapes({o}, true, false);
        EXPECT_TRUE(changeSelectionOpacity(core, c.delta > 0)) << c.from;
        for (const TVek_Path& s : doc())
            EXPECT_NEAR(s.Opacity(), c.to, 1e-6f) << c.from;
        // The shapes now sit at the bound, so the same step again must report that nothing
        // changed.
        EXPECT_FALSE(changeSelectionOpacity(core, c.delta > 0)) << "at the bound";
    }
    // Lines have no opacity step.
    clearShapes(core);
    mandala.addMandalaShapes({doc_shapes::line(at(10, 5, centre), at(20, 9, centre), -1)}, true, false);
    EXPECT_FALSE(changeSelectionOpacity(core, true));
}

TEST_F(MandalaMode, TransformsOfASetsShapeLayItsOtherSections) {
    struct Shape {
        const char* name;
        TVek_Path shape;
    };
    const std::vector<Shape> shapes = {
        {"line", doc_shapes::line(at(10, 10, centre), at(40, 20, centre), -1)},
        {"bezier", doc_shapes::bezier(at(10, 10, centre), at(20, 14, centre), at(30, 16, centre),
                                      at(40, 20, centre), -1)},
        {"arc", doc_shapes::arc(at(20, 30, centre), 4, 0, 90, -1)},
        {"ellipse", doc_shapes::ellipse(at(30, 30, centre), 6, 3, -1)},
    };
    struct Op {
        const char* name;
        std::function<bool()> run;
    };
    const std::vector<Op> ops = {
        {"rotate", [&] { return rotateSelection(core, 10.0f, true); }},
        {"scale", [&] { return scaleSelection(core, 2.0f, 2.0f, true); }},
        {"flip", [&] { return flipSelection(core, true); }},
    };
    for (const Shape& sh : shapes)
        for (const Op& op : ops) {
            const std::string where = std::string(sh.name) + " " + op.name;
            clearShapes(core);
            // Turns and scales about a point off the shape, so that every kind moves.
            setRotationCentre(core, centre + TPointF(1, 2));
            mandala.addMandalaShapes({sh.shape}, true, false);
            const int set = doc().at(0).MandalaID();
            // A copy, not a reference, because the operation below changes the shape in the
            // document.
            const TVek_Path before = doc().at(sections(set).at(0));
            const int steps0 = steps();
            ASSERT_TRUE(op.run()) << where;
            EXPECT_EQ(steps(), steps0 + 1) << where;
            const std::map<int, int> bySection = sections(set);
            ASSERT_EQ(bySection.size(), 6u) << where;
            const TVek_Path& zero = doc().at(bySection.at(0));
            const bool ellipse = zero.ShapeType() == shape_kind::Ellipse;
            if (!(ellipse && std::string(op.name) == "flip"))  // a lone ellipse flips onto itself
                EXPECT_FALSE(zero.StartPt() == before.StartPt() && zero.EndPt() == before.EndPt() &&
                             zero.Center() == before.Center() && zero.Width() == before.Width())
                    << where << ": nothing changed";
            for (const auto& [k, i] : bySection) {
                const std::string in = where + ", section " + std::to_string(k);
                const TVek_Path& s = doc().at(i);
                EXPECT_EQ(s.ShapeType(), zero.ShapeType()) << in;
                // A plain copy for the lambda to capture, since some compilers refuse to capture a
                // structured binding.
                const int section = k;
                const auto turned = [&](TPointF p) { return rotateMandalaPoint(6, section, centre, p); };
                // An ellipse is compared by its centre, the other kinds by their two ends.
                if (ellipse) {
                    expectNear(s.Center(), turned(zero.Center()), in);
                } else {
                    expectNear(s.StartPt(), turned(zero.StartPt()), in);
                    expectNear(s.EndPt(), turned(zero.EndPt()), in);
                }
                // Matching ends do not prove a matching curve, so the control points must have
                // turned with them.
                if (s.ShapeType() == shape_kind::Bezier) {
                    expectNear(s.BezierCp1(), turned(zero.BezierCp1()), in);
                    expectNear(s.BezierCp2(), turned(zero.BezierCp2()), in);
                }
                // Arcs of different circles can share both ends; the centre settles which circle
                // it is.
                if (s.ShapeType() == shape_kind::Arc)
                    expectNear(s.Center(), turned(zero.Center()), in);
                EXPECT_NEAR(s.Width(), zero.Width(), 1e-4f) << in;
            }
        }

    // The size dialog: a set's line takes the new length in every section.
    clearShapes(core);
    // Both ends lie at 10 degrees, at radii 10 and 20, so the line starts out 10 mm long and the
    // dialog's 25 is a real change.
    mandala.addMandalaShapes({doc_shapes::line(at(10, 10, centre), at(10, 20, centre), -1)}, true, false);
    const int set = doc().at(0).MandalaID();
    TShapeSizeValues size;
    size.lineLength = 25.0;
    ASSERT_TRUE(applyShapeSize(core, sections(set).at(0), size));
    for (const auto& [k, i] : sections(set))
        EXPECT_NEAR(distanceBetween(doc().at(i).StartPt(), doc().at(i).EndPt()), 25.0f, 1e-3f) << k;
}
