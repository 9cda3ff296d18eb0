// Invariants under test: a ratio guide is one selected free outline of the
// asked short side, its box's top-left corner under canvas pixel (30, 30)
// whatever the zoom and pan, one undo step; a refused size changes nothing
// and takes no step. The golden spiral replaces the right-clicked arc by ten
// tangent quarter arcs whose radii shrink by the golden ratio, grouped as the
// mandala mode asks, one undo step that brings the arc back.
#include "tools/design_guides.h"

#include "io/vek_options.h"
#include "model/intersection_upkeep.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "tools/mandala_commands.h"
#include "tools/selection_commands.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace doc_shapes;

// r·φ⁻ᵏ for r = 50.
const float kGoldenRadii[] = {50.0f,   30.9017f, 19.0983f, 11.8034f, 7.2949f,
                              4.5085f, 2.7864f,  1.7221f,  1.0643f,  0.6578f};

// Shared by the ratio guide tests and, through GoldenSpiral, by the spiral tests. The doc member
// is a reference to the core's own list, so it shows the drawing as it stands after each command
// or undo.
class DesignGuides : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    const TShapeList& doc = core.document();

    // The empty drawing is the first step, so steps() starts at 1 and not at 0.
    void SetUp() override { core.startHistory(); }
    int steps() const { return core.history().undoCount(); }
};

// One row of the guide test: scale and offset make the view, width and height are the box expected
// in millimetres.
struct Placement {
    const char* name;
    bool (*command)(TEditorCore&);
    const char* caption;
    float scale;
    TPointF offset;
    bool mandalaMode;
    float width, height;
};

TEST_F(DesignGuides, AGuideIsOneSelectedOutlineAtTheViewsTopLeft) {
    // The typed 50 is the short side. The long side is 50 × 1.618034 = 80.9017 for the golden
    // ratio and 50 × √2 = 70.7107 for white-silver, the same at both zooms.
    const Placement cases[] = {
        {"golden at scale 10", actDesignHelper_GoldenRatioExecute, "Golden Ratio Guide Size", 10, {0, 0}, false,
         80.9017f, 50},
        {"golden zoomed and panned", actDesignHelper_GoldenRatioExecute, "Golden Ratio Guide Size", 2, {100, 40},
         false, 80.9017f, 50},
        {"golden in mandala mode", actDesignHelper_GoldenRatioExecute, "Golden Ratio Guide Size", 10, {0, 0}, true,
         80.9017f, 50},
        {"white-silver at scale 10", actDesignHelper_WhiteSilverRatioExecute, "White Silver Ratio Guide Size", 10,
         {0, 0}, false, 70.7107f, 50},
        {"white-silver zoomed and panned", actDesignHelper_WhiteSilverRatioExecute, "White Silver Ratio Guide Size",
         2, {100, 40}, false, 70.7107f, 50},
    };
    for (const Placement& c : cases) {
        clearShapes(core);
        core.startHistory();
        window.view = zoomedView(c.scale, c.offset);
        core.mandala().FIsMandalaMode = c.mandalaMode;
        // A selected line stands first, at index 0, so the test can see the guide take the
        // selection over from it.
        addDrawnShape(core, line({0, 0}, {10, 0}), true);
        // Counted after the line is drawn, so the one step more can only come from the command.
        const int before = steps();
        // The recorder keeps captions from earlier rows; without clearing, the comparison with a
        // single caption would fail from the second row on.
        prompts.dialogCaptions.clear();
        prompts.texts.push_back(QStringLiteral("50"));

        ASSERT_TRUE(c.command(core)) << c.name;
        EXPECT_EQ(prompts.dialogCaptions, std::vector<QString>{QString::fromUtf8(c.caption)}) << c.name;
        ASSERT_EQ(doc.count(), 2) << c.name;
        EXPECT_EQ(steps(), before + 1) << c.name;
        const TVek_Path& guide = doc.at(1);
        EXPECT_EQ(guide.ShapeType(), shape_kind::Other) << c.name;
        EXPECT_TRUE(isSelectedAt(core, 1)) << c.name;
        EXPECT_FALSE(isSelectedAt(core, 0)) << c.name;
        // Group 0 and mandala 0 mean that the guide belongs to neither, and the row in mandala
        // mode expects the same.
        EXPECT_EQ(guide.GroupID(), 0) << c.name;
        EXPECT_EQ(guide.MandalaID(), 0) << c.name;
        EXPECT_EQ(guide.LayerID(), core.layers().FActiveLayer) << c.name;
        const TRectF box = guide.getBoundary();
        // Converted through the same view the command saw, so the expected corner moves with zoom
        // and pan.
        const TPointF corner = window.view.screenToReal({30, 30});
        EXPECT_NEAR(box.left, corner.x, 1e-3) << c.name;
        EXPECT_NEAR(box.top, corner.y, 1e-3) << c.name;
        // A width is the difference of two edges, so it gets twice the tolerance of a single edge.
        EXPECT_NEAR(box.right - box.left, c.width, 2e-3) << c.name;
        EXPECT_NEAR(box.bottom - box.top, c.height, 2e-3) << c.name;

        ASSERT_TRUE(core.undo()) << c.name;
        EXPECT_EQ(doc.count(), 1) << c.name;
    }
}

// The guide's quarter arcs, read back from its outline: each cubic of a
// quarter turn has a chord of r·√2 and ends where the next one starts.
TEST_F(DesignGuides, TheGoldenGuidesArcsShrinkByTheGoldenRatioAndJoin) {
    prompts.texts.push_back(QStringLiteral("50"));
    ASSERT_TRUE(actDesignHelper_GoldenRatioExecute(core));
    // Matches only a cubic that directly follows its own move-to. The four captures are the
    // curve's start and end; the control points are matched but not kept.
    static const QRegularExpression curve(QStringLiteral(
        R"(M(-?[\d.]+),(-?[\d.]+) C-?[\d.]+,-?[\d.]+ -?[\d.]+,-?[\d.]+ (-?[\d.]+),(-?[\d.]+))"));
    std::vector<std::pair<TPointF, TPointF>> arcs;
    const QString text = doc.at(0).pathText();
    for (auto it = curve.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        arcs.push_back({{m.captured(1).toFloat(), m.captured(2).toFloat()},
                        {m.captured(3).toFloat(), m.captured(4).toFloat()}});
    }
    // A fatal check, because the loop below indexes kGoldenRadii, which has ten entries, by the
    // number of arcs found.
    ASSERT_EQ(arcs.size(), 10u) << text.toStdString();
    for (std::size_t k = 0; k < arcs.size(); ++k) {
        const TPointF chord = arcs[k].second - arcs[k].first;
        // Dividing the chord by √2 gives back the radius: the first arc's chord of 70.7107 gives
        // 50, the second's of 43.7016 gives 30.9017.
        EXPECT_NEAR(std::hypot(chord.x, chord.y) / std::sqrt(2.0), kGoldenRadii[k], 5e-4) << "arc " << k;
        if (k + 1 < arcs.size()) {
            EXPECT_NEAR(arcs[k].second.x, arcs[k + 1].first.x, 2e-4) << "arc " << k;
            EXPECT_NEAR(arcs[k].second.y, arcs[k + 1].first.y, 2e-4) << "arc " << k;
        }
    }
}

TEST_F(DesignGuides, ARefusedSizeChangesNothing) {
    addDrawnShape(core, line({0, 0}, {10, 0}), true);
    // Started with the line already drawn and selected, so one shape, one step and an unchanged
    // document are the state that each refusal must preserve.
    core.startHistory();
    // Among the refused texts are a decimal comma, an infinity and 1e39, which is a valid number
    // but beyond the largest float, about 3.4e38. The nullopt stands for a cancelled dialog.
    const std::optional<QString> answers[] = {QStringLiteral("abc"), QStringLiteral("0"),   QStringLiteral("-1"),
                                              QStringLiteral("50,5"), QString(),            QStringLiteral("inf"),
                                              QStringLiteral("1e39"), std::nullopt};
    // Both commands run through the eight answers on one document without a reset, so a trace left
    // by one refusal also fails the checks that follow.
    for (bool (*command)(TEditorCore&) : {actDesignHelper_GoldenRatioExecute, actDesignHelper_WhiteSilverRatioExecute})
        for (const std::optional<QString>& answer : answers) {
            const std::string name = answer ? answer->toStdString() : "Cancel";
            prompts.texts.push_back(answer);
            EXPECT_FALSE(command(core)) << name;
            EXPECT_EQ(doc.count(), 1) << name;
            EXPECT_TRUE(isSelectedAt(core, 0)) << name;
            EXPECT_EQ(steps(), 1) << name;
            EXPECT_FALSE(doc.IsChanged()) << name;
        }
}

TEST_F(DesignGuides, InInchModeTheSizeIsStillMillimetres) {
    core.userOptions().SetUnitMode(TUnitMode::umIN);
    prompts.texts.push_back(QStringLiteral("2"));
    ASSERT_TRUE(actDesignHelper_WhiteSilverRatioExecute(core));
    const TRectF box = doc.at(0).getBoundary();
    // Had the 2 been read as inches, the height would be 50.8.
    EXPECT_NEAR(box.bottom - box.top, 2.0, 1e-4);
}

// ---- Golden spiral ------------------------------------------------------------

class GoldenSpiral : public DesignGuides {
protected:
    // The shape right-clicked as the pop-up menu finds it: selected, under
    // the pointer (the view is the identity).
    void rightClick(int index, TPointF at) {
        // The assertions here end only this helper when they fail; the calling test runs on.
        setSelectedAt(core, index, true);
        ASSERT_TRUE(core.selectionCommands().prepareSelectedItemsMenu(at));
        ASSERT_EQ(core.selectionCommands().state().FLastRightClickMousePosItem, doc.at(index).ID());
    }
    // The same for a shape the pointer can hardly pick (a sweep of 0).
    void markRightClicked(int index) {
        // Writes the remembered item directly instead of going through the menu's search under the
        // pointer. The item is kept by shape ID, not by index, so it must be set after the shape
        // has its final ID.
        setSelectedAt(core, index, true);
        core.selectionCommands().state().FLastRightClickMousePosItem = doc.at(index).ID();
    }
    // Indices come back in document order, which the tests rely on to treat the k-th entry as
    // quarter k. A skip of -1 leaves none out.
    std::vector<int> arcsBut(int skip) const {
        std::vector<int> out;
        for (int i = 0; i < doc.count(); ++i)
            if (i != skip && doc.at(i).ShapeType() == shape_kind::Arc)
                out.push_back(i);
        return out;
    }
    std::size_t intersectionsOf(int index) const {
        return getIntersectionsOfPath(core.intersections().intersections(), doc.keyAt(index)).size();
    }
};

// The turn is the signed sweep expected of each quarter, and firstRadius the radius expected of
// the first.
struct SpiralCase {
    const char* name;
    TVek_Path arc;
    float turn;
    float firstRadius;
};

// Centred on the origin with radii 40 and 60, running from (40, 0) to (0, 60).
TVek_Path ellipticalArc() {
    TVek_Path s = blank();
    s.drawArcPath({0, 0}, {40, 60}, {40, 0}, {0, 60}, 90);
    return s;
}

TEST_F(GoldenSpiral, TenTangentQuartersReplaceTheArc) {
    // Only a positive sweep turns the spiral by +90; a sweep of 0 goes with the negative ones. For
    // the ellipse the expected first radius is the mean of its radii, (40 + 60) / 2 = 50.
    const SpiralCase cases[] = {
        {"sweep +120", arc({0, 0}, 50, 0, 120), 90, 50},
        {"sweep -120", arc({0, 0}, 50, 0, -120), -90, 50},
        {"sweep 0", arc({0, 0}, 50, 0, 0), -90, 50},
        {"elliptical 40 x 60", ellipticalArc(), 90, 50},
    };
    for (const SpiralCase& c : cases) {
        clearShapes(core);
        // The arc on a layer other than the active one; a line across its
        // start meets the first quarter.
        int otherLayer = 0;
        {
            // The braces end this change before the next one is opened below.
            TChange change = core.change();
            otherLayer = change.wholeList().addLayer(-1);
            change.commit();
        }
        TVek_Path arc = c.arc;
        addDrawnShape(core, line({c.firstRadius - 1, -20}, {c.firstRadius - 1, 20}), false);
        // The ID is set before the arc enters the document, because the commit, the check that the
        // arc is gone and the check after undo all refer to it.
        arc.updateId(core.newShapeID());
        {
            TChange change = core.change();
            change.add(arc, otherLayer);
            change.commit(std::vector<int>{arc.ID()});
        }
        core.startHistory();
        // The crossing line was drawn first, so the arc is at index 1.
        markRightClicked(1);

        ASSERT_TRUE(actDrawGoldenSpiralExecute(core)) << c.name;
        EXPECT_EQ(steps(), 2) << c.name;
        const std::vector<int> quarters = arcsBut(-1);
        ASSERT_EQ(quarters.size(), 10u) << c.name;
        EXPECT_LT(doc.indexOfID(arc.ID()), 0) << c.name;
        std::set<int> groups, ids;
        // Seeded from the original arc and moved on after each quarter, so the same checks cover
        // the join of the first quarter to the old arc and the joins between quarters.
        TPointF start = arc.StartPt(), centre = arc.StoredCenter();
        for (std::size_t k = 0; k < quarters.size(); ++k) {
            const std::string where = std::string(c.name) + ", quarter " + std::to_string(k);
            const TVek_Path& q = doc.at(quarters[k]);
            groups.insert(q.GroupID());
            ids.insert(q.ID());
            EXPECT_TRUE(isSelectedAt(core, quarters[k])) << where;
            EXPECT_EQ(q.LayerID(), core.layers().FActiveLayer) << where;
            EXPECT_FLOAT_EQ(q.SweepAngle(), c.turn) << where;
            EXPECT_NEAR(q.Width(), c.firstRadius * kGoldenRadii[k] / 50, 5e-4) << where;
            // Compared exactly: each quarter must start on the very point where the one before
            // ended, with no rounding gap.
            EXPECT_EQ(q.StartPt(), start) << where;
            // The centre lies on the radius through the join, inside.
            const TPointF toOld = centre - start, toNew = q.StoredCenter() - start;
            // A zero cross product puts both centres on one line through the join, which makes the
            // arcs tangent there; the positive dot product below puts them on the same side. At
            // the second quarter of a circular case the vectors are 50 and 30.9017 long, so the
            // dot product is about 1545.
            EXPECT_NEAR(toOld.x * toNew.y - toOld.y * toNew.x, 0, 1e-3) << where;
            EXPECT_GT(toOld.x * toNew.x + toOld.y * toNew.y, 0) << where;
            start = q.EndPt();
            centre = q.StoredCenter();
        }
        EXPECT_EQ(groups.size(), 1u) << c.name;
        // Group 0 would mean ungrouped, so one shared value is not enough.
        EXPECT_GT(*groups.begin(), 0) << c.name;
        EXPECT_EQ(ids.size(), 10u) << c.name;
        // (The elliptical arc's first quarter starts off its own circle.)
        if (c.arc.Width() == c.arc.Height())
            EXPECT_GT(intersectionsOf(quarters[0]), 0u) << c.name;

        ASSERT_TRUE(core.undo()) << c.name;
        ASSERT_EQ(doc.count(), 2) << c.name;
        EXPECT_EQ(doc.at(1).ID(), arc.ID()) << c.name;
        // The arc was put on another layer than the quarters so that this check can tell its own
        // layer from the active one.
        EXPECT_EQ(doc.at(1).LayerID(), otherLayer) << c.name;
    }
}

TEST_F(GoldenSpiral, NothingHappensWithoutTheArc) {
    addDrawnShape(core, line({0, 0}, {10, 0}), false);
    addDrawnShape(core, arc({0, 0}, 50, 0, 90), false);
    core.startHistory();
    rightClick(0, {5, 0});
    EXPECT_FALSE(actDrawGoldenSpiralExecute(core)) << "a line";
    // (50, 0) is the start of the arc, so the pointer is on it.
    rightClick(1, {50, 0});
    core.selectionCommands().deleteSelectedShapes();
    EXPECT_FALSE(actDrawGoldenSpiralExecute(core)) << "deleted since the click";
    ASSERT_TRUE(core.undo());
    // The arc is back in the drawing, yet the command still refuses, so the remembered click does
    // not survive the undo.
    EXPECT_FALSE(actDrawGoldenSpiralExecute(core)) << "undone: a new document state";
    EXPECT_EQ(doc.count(), 2);
    // The delete's step was undone and the three refused calls took none.
    EXPECT_EQ(steps(), 1);
}

// The mode is the one in force when the command runs; inSet says whether the arc was made as part
// of a mandala set.
struct MandalaSpiralCase {
    const char* name;
    bool mode;
    bool inSet;
};

TEST_F(GoldenSpiral, MandalaSetsAndGroups) {
    const MandalaSpiralCase cases[] = {
        {"a set in mandala mode", true, true},
        {"no set in mandala mode", true, false},
        {"a set outside mandala mode", false, true},
    };
    for (const MandalaSpiralCase& c : cases) {
        clearShapes(core);
        // On during the setup of each row, whatever the row asks; the row's own mode is set only
        // just before the history starts.
        core.mandala().FIsMandalaMode = true;
        core.mandala().FLastMandalaCenter = {0, 0};
        // Six sections turn the one arc into a set of six.
        core.mandalaCommands().settings().sections = 6;
        // A grouped line elsewhere keeps its group.
        {
            TChange change = core.change();
            TVek_Path grouped = line({200, 200}, {210, 200});
            grouped.setGroupID(core.newShapeID());
            change.add(grouped);
            change.commit();
        }
        // A line across the start of the first quarter.
        addDrawnShape(core, line({119, -20}, {119, 20}), false);
        // Starts at (120, 0). The line x = 119 meets its circle at y = ±√39, about 6.24, well
        // inside the line's reach of 20.
        const TVek_Path quarter = arc({100, 0}, 20, 0, 60);
        if (c.inSet)
            core.mandalaCommands().addMandalaShapes({quarter}, false, false);
        else
            addDrawnShape(core, quarter, false);
        core.mandala().FIsMandalaMode = c.mode;
        core.startHistory();
        // The grouped line is at 0 and the crossing line at 1, so 2 is the arc, or the first arc
        // of its set.
        const int target = 2;
        // Read before the command, which replaces the set.
        const int oldSet = doc.at(target).MandalaID();
        markRightClicked(target);
        const int groupedBefore = doc.at(0).GroupID();

        ASSERT_TRUE(actDrawGoldenSpiralExecute(core)) << c.name;
        EXPECT_EQ(steps(), 2) << c.name;
        EXPECT_EQ(doc.at(0).GroupID(), groupedBefore) << c.name;
        const std::vector<int> arcs = arcsBut(-1);
        if (!c.inSet) {
            ASSERT_EQ(arcs.size(), 10u) << c.name;
            // A free arc stays free even in mandala mode: its quarters get neither a group nor a
            // set.
            for (int i : arcs) {
                EXPECT_EQ(doc.at(i).GroupID(), 0) << c.name;
                EXPECT_EQ(doc.at(i).MandalaID(), 0) << c.name;
            }
            EXPECT_GT(intersectionsOf(arcs[0]), 0u) << c.name;
            continue;
        }
        // Ten quarters in each of six sections.
        ASSERT_EQ(arcs.size(), 60u) << c.name;
        std::map<int, std::set<int>> sectionsBySet;
        std::map<int, std::set<int>> groupsBySection;
        for (int i : arcs) {
            const TVek_Path& a = doc.at(i);
            EXPECT_NE(a.MandalaID(), oldSet) << c.name;
            // The insert reports false for a section already seen in that set, so this catches two
            // arcs in one place. With the counts below, the 60 arcs must form ten sets of six
            // different sections.
            EXPECT_TRUE(sectionsBySet[a.MandalaID()].insert(a.MandalaSectionID()).second) << c.name;
            groupsBySection[a.MandalaSectionID()].insert(a.GroupID());
            // The crossing line lies over the first quarter here too, but arcs of a mandala set
            // have no intersections recorded, unlike the free arcs above.
            EXPECT_EQ(intersectionsOf(i), 0u) << c.name;
        }
        EXPECT_EQ(sectionsBySet.size(), 10u) << c.name;
        for (const auto& [set, sections] : sectionsBySet)
            EXPECT_EQ(sections.size(), 6u) << c.name << ", set " << set;
        ASSERT_EQ(groupsBySection.size(), 6u) << c.name;
        std::set<int> allGroups;
        for (const auto& [section, groups] : groupsBySection) {
            // The ten quarters in one section come from ten different sets but must carry the same
            // group, so each section's spiral holds together.
            ASSERT_EQ(groups.size(), 1u) << c.name << ", section " << section;
            allGroups.insert(*groups.begin());
        }
        // In mandala mode each section has its own group, six in all and none of them 0; outside
        // it the quarters stay ungrouped.
        if (c.mode) {
            EXPECT_EQ(allGroups.size(), 6u) << c.name;
            EXPECT_EQ(allGroups.count(0), 0u) << c.name;
        } else {
            EXPECT_EQ(allGroups, std::set<int>{0}) << c.name;
        }
        ASSERT_TRUE(core.undo()) << c.name;
        // The undo brings back the whole original set, one arc for each section.
        EXPECT_EQ(arcsBut(-1).size(), 6u) << c.name;
    }
}

}  // namespace
