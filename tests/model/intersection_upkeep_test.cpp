// Invariants under test: after any sequence of adding, removing and changing
// shapes, the list kept shape by shape equals a full recomputation over every
// pair; the neighbourhood prefilter never loses a pair; only taking-part
// shapes on visible layers meet, and an independent layer meets only itself;
// intersections of shapes that share an identifier stay with their own shape.
#include "model/intersection_upkeep.h"

#include "support/doc_shapes.h"
#include "core/random.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace doc_shapes;

namespace {

bool takesPart(const TShapeList& doc, int i) { return takesPartInIntersections(doc.at(i)); }

// Every pair, no prefilter: what the upkeep must equal.
TIntersections bruteForce(const TShapeList& doc) {
    TIntersections list;
    for (int i = 0; i < doc.count(); ++i) {
        if (!takesPart(doc, i))
            continue;
        for (int j = 0; j < doc.count(); ++j) {
            if (j == i || !takesPart(doc, j) || !doc.GetlayerVisible(doc.at(j).LayerID()))
                continue;
            const int li = doc.at(i).LayerID(), lj = doc.at(j).LayerID();
            if (li != lj && (doc.GetIsIndependentLayer(li) || doc.GetIsIndependentLayer(lj)))
                continue;
            for (const auto& ict :
                 calcPathIntersections(TKeyedShape{doc.at(i), doc.keyAt(i)}, TKeyedShape{doc.at(j), doc.keyAt(j)}))
                list.Add(ict);
        }
    }
    return list;
}

// Each entry of a has one in b for the same pair at (nearly) the same point
// with the same flag. Orientation may differ: a pair computed from either
// side gives points a rounding apart.
void expectCovered(const TIntersections& a, const TIntersections& b, const char* what) {
    for (const TIntersection& e : a) {
        const bool found = std::any_of(b.begin(), b.end(), [&](const TIntersection& f) {
            const bool samePair = (e.Key1 == f.Key1 && e.Key2 == f.Key2) || (e.Key1 == f.Key2 && e.Key2 == f.Key1);
            return samePair && std::fabs(e.Point.x - f.Point.x) <= 0.02f && std::fabs(e.Point.y - f.Point.y) <= 0.02f &&
                   e.IsCrossing == f.IsCrossing;
        });
        EXPECT_TRUE(found) << what << ": (" << e.Point.x << ", " << e.Point.y << ") of " << e.Key1 << "/" << e.Key2;
    }
}

class RandomDrawing {
public:
    explicit RandomDrawing(std::uint32_t seed) : rnd_(seed) {}

    float coord(float range) { return float(rnd_.real() * range); }

    TVek_Path shape() {
        const TPointF a(coord(60), coord(60));
        TVek_Path s = blank(nextId_++);
        switch (rnd_.below(9)) {
        case 0:
        case 1: s = line(a, a + TPointF(coord(30) - 15, coord(30) - 15), s.ID()); break;
        case 2: s = circle(a, 1 + coord(10), s.ID()); break;
        case 3: s = ellipse(a, 2 + coord(20), 2 + coord(20), s.ID()); break;
        case 4: s = arc(a, 1 + coord(10), coord(360), coord(300) - 150, s.ID()); break;
        case 5:
            s = bezier(a, a + TPointF(coord(20) - 10, coord(20) - 10), a + TPointF(coord(20) - 10, coord(20) - 10),
                       a + TPointF(coord(20) - 10, coord(20) - 10), s.ID());
            break;
        case 6: s = line(a, a + TPointF(coord(10), 0), s.ID()); break;  // many horizontals meet end to end
        case 7: {
            s = line(a, a + TPointF(coord(20), coord(20)), s.ID());
            s.setIsDimensionLine(true);
            break;
        }
        default: s = outline(QStringLiteral("M%1,%2 L%3,%4 ").arg(a.x).arg(a.y).arg(a.x + 9).arg(a.y + 3), s.ID());
        }
        return s;
    }

    // Layer 2 is independent; with hidden layers the upkeep depends on
    // history (a hidden shape meets a visible one only when it is the one
    // added), so hidden layers are tested on their own.
    int layer() { return rnd_.below(10) < 7 ? 0 : 2; }

    int below(int n) { return rnd_.below(n); }

private:
    TRandomGenerator rnd_;
    int nextId_ = 1;
};

TShapeList layeredDocument() {
    TShapeList doc;
    doc.addLayer(1, "Hidden", false);
    doc.addLayer(2, "Independent", true);
    doc.SetIsIndependentLayer(2, true);
    return doc;
}

}  // namespace

TEST(IntersectionUpkeep, ShapeByShapeEqualsFullRecomputationOnRandomDrawings) {
    for (std::uint32_t seed : {1u, 77u, 2024u}) {
        SCOPED_TRACE(seed);
        RandomDrawing gen(seed);
        TShapeList doc = layeredDocument();
        TIntersections list;
        for (int step = 0; step < 250; ++step) {
            const int op = doc.count() < 10 ? 0 : gen.below(5);
            if (op <= 2) {  // add
                const int i = doc.add(gen.shape(), gen.layer());
                addIntersectionsOfIndex(doc, list, i);
            } else if (op == 3) {  // remove
                const int i = gen.below(doc.count());
                removeIntersectionsOfPath(list, doc.keyAt(i));
                doc.removeAt(i);
            } else {  // change: a new geometry in the same place
                const int i = gen.below(doc.count());
                removeIntersectionsOfPath(list, doc.keyAt(i));
                const int layer = doc.at(i).LayerID();
                doc.edit(i) = gen.shape();
                doc.edit(i).setLayerID(layer);
                addIntersectionsOfIndex(doc, list, i);
            }
        }
        const TIntersections full = bruteForce(doc);
        EXPECT_GT(full.count(), 40);
        expectCovered(list, full, "kept but not recomputed");
        expectCovered(full, list, "recomputed but not kept");
    }
}

// Opening a file builds the list in one pass; it must be the list the shapes
// get when added one by one, entry for entry and in the same order, with
// hidden and independent layers and shapes too long for the grid's cells.
// The large drawing is shared out among threads, in more than one round.
TEST(IntersectionUpkeep, DocumentOrderPassEqualsShapeByShape) {
    for (auto [seed, shapes] : {std::pair{3u, 300}, std::pair{91u, 300}, std::pair{2024u, 1100}}) {
        SCOPED_TRACE(seed);
        RandomDrawing gen(seed);
        TShapeList doc = layeredDocument();
        TIntersections stepwise;
        for (int step = 0; step < shapes; ++step) {
            TVek_Path s = gen.below(12) == 0
                              ? line(TPointF(gen.coord(20), gen.coord(20)), TPointF(300 + gen.coord(200), 300 + gen.coord(200)), 1000 + step)
                              : gen.shape();
            const int layer = gen.below(10) == 0 ? 1 : gen.layer();
            const int i = doc.add(std::move(s), layer);
            ASSERT_EQ(i, doc.count() - 1);
            addIntersectionsOfIndex(doc, stepwise, i);
        }
        TIntersections onePass;
        addIntersectionsInDocumentOrder(TShapeList(doc), onePass);
        EXPECT_GT(stepwise.count(), 40);
        ASSERT_EQ(onePass.count(), stepwise.count());
        for (int k = 0; k < stepwise.count(); ++k) {
            const TIntersection& a = stepwise.at(k);
            const TIntersection& b = onePass.at(k);
            EXPECT_TRUE(a.Key1 == b.Key1 && a.Key2 == b.Key2 && a.Point == b.Point && a.IsCrossing == b.IsCrossing)
                << "entry " << k;
        }
    }
}

// A shape just added names no entry yet, so its pairs are added without
// searching the list: the same entries in the same order.
TEST(IntersectionUpkeep, NewShapeAddsTheEntriesOfShapeByShape) {
    RandomDrawing gen(7);
    TShapeList doc = layeredDocument();
    TIntersections stepwise, asNew;
    for (int step = 0; step < 300; ++step) {
        const int i = doc.add(gen.shape(), gen.layer());
        addIntersectionsOfIndex(doc, stepwise, i);
        addIntersectionsOfNewIndex(doc, asNew, i);
    }
    EXPECT_GT(stepwise.count(), 40);
    ASSERT_EQ(asNew.count(), stepwise.count());
    for (int k = 0; k < stepwise.count(); ++k) {
        const TIntersection& a = stepwise.at(k);
        const TIntersection& b = asNew.at(k);
        EXPECT_TRUE(a.Key1 == b.Key1 && a.Key2 == b.Key2 && a.Point == b.Point) << "entry " << k;
    }
}

TEST(IntersectionUpkeep, RebuildMatchesEveryPairWalk) {
    RandomDrawing gen(99);
    TShapeList doc = layeredDocument();
    for (int i = 0; i < 150; ++i)
        doc.add(gen.shape(), gen.layer());
    TIntersections rebuilt;
    recalcIntersections(doc, rebuilt);

    TIntersections walk;
    auto skipped = [&](int i) {
        const QString& t = doc.at(i).ShapeType();
        return t == "S_HOLE" || t == "TEXT" || t == "OTHER";
    };
    for (int i = 0; i < doc.count(); ++i)
        for (int j = i + 1; j < doc.count(); ++j) {
            if (skipped(i) || skipped(j))
                continue;
            const TVek_Path &a = doc.at(i), &b = doc.at(j);
            if (isCircularPair(a, b)) {
                const float d = std::hypot(a.Center().x - b.Center().x, a.Center().y - b.Center().y);
                if (d > 1.1f * a.Width() && d > 1.1f * b.Width())
                    continue;
            }
            for (const auto& ict : findPathIntersections(TKeyedShape{a, doc.keyAt(i)}, TKeyedShape{b, doc.keyAt(j)},
                                                         &doc, false))
                walk.Add(ict);
        }
    EXPECT_GT(walk.count(), 20);
    EXPECT_EQ(rebuilt.items(), walk.items());
}

TEST(IntersectionUpkeep, AddingTwiceKeepsOneEntryPerPointAndPair) {
    TShapeList doc;
    doc.add(line({0, 0}, {10, 10}), 0);
    doc.add(line({0, 10}, {10, 0}), 0);
    TIntersections list;
    addIntersectionsOfIndex(doc, list, 1);
    addIntersectionsOfIndex(doc, list, 1);
    addIntersectionsOfIndex(doc, list, 0);
    EXPECT_EQ(list.count(), 1);
}

TEST(IntersectionUpkeep, HiddenAndIndependentLayers) {
    TShapeList doc = layeredDocument();
    doc.add(line({0, 5}, {10, 5}), 0);    // 0: visible
    doc.add(line({0, 7}, {10, 7}), 1);    // 1: hidden
    doc.add(line({0, 3}, {10, 3}), 2);    // 2: independent
    doc.add(line({1, 0}, {1, 10}), 1);    // 3: a new line on the hidden layer
    TIntersections list;
    addIntersectionsOfIndex(doc, list, 3);
    ASSERT_EQ(list.count(), 1);  // with the visible line only
    EXPECT_TRUE(list.at(0).refersTo(doc.keyAt(0)));

    doc.add(line({2, 0}, {2, 10}), 2);  // 4: on the independent layer
    list.clear();
    addIntersectionsOfIndex(doc, list, 4);
    ASSERT_EQ(list.count(), 1);
    EXPECT_TRUE(list.at(0).refersTo(doc.keyAt(2)));

    TIntersections rebuilt;
    recalcIntersections(doc, rebuilt);
    for (const TIntersection& e : rebuilt) {
        const int l1 = doc.findPathByKey(e.Key1)->LayerID(), l2 = doc.findPathByKey(e.Key2)->LayerID();
        EXPECT_TRUE(l1 == l2 || (l1 != 2 && l2 != 2));
    }
}

TEST(IntersectionUpkeep, NonParticipatingShapesGiveNothing) {
    TShapeList doc;
    doc.add(line({0, 0}, {10, 10}), 0);
    TVek_Path dim = line({0, 10}, {10, 0});
    dim.setIsDimensionLine(true);
    doc.add(dim, 0);
    doc.add(outline("M0,5 L10,5 "), 0);
    TIntersections list;
    for (int i = 0; i < doc.count(); ++i)
        addIntersectionsOfIndex(doc, list, i);
    EXPECT_TRUE(list.isEmpty());
}

TEST(IntersectionUpkeep, RemovingTakesOnlyTheShapesOwnEntries) {
    TShapeList doc;
    doc.add(line({0, 5}, {20, 5}), 0);  // meets the three slanted lines
    for (float x : {2.0f, 6.0f, 10.0f})
        doc.add(line({x, 0}, {x + 4, 10}), 0);  // parallel to each other
    doc.add(line({0, 8}, {20, 8}), 0);
    TIntersections list;
    for (int i = 0; i < doc.count(); ++i)
        addIntersectionsOfIndex(doc, list, i);
    ASSERT_EQ(list.count(), 6);
    removeIntersectionsOfPath(list, 12345);  // a shape with none
    EXPECT_EQ(list.count(), 6);
    removeIntersectionsOfPath(list, doc.keyAt(0));
    EXPECT_EQ(list.count(), 3);
    for (const auto& e : list)
        EXPECT_FALSE(e.refersTo(doc.keyAt(0)));
    EXPECT_EQ(getIntersectionsOfPath(list, doc.keyAt(4)).size(), 3u);
}

TEST(IntersectionUpkeep, RebuildSkipsDistantCircularPairs) {
    TShapeList doc;
    doc.add(circle({0, 0}, 5), 0);
    doc.add(circle({9, 0}, 5), 0);  // 9 is not above 1.1 × 10
    TIntersections list;
    recalcIntersections(doc, list);
    EXPECT_GE(list.count(), 2);

    TShapeList arcs;
    arcs.add(arc({0, 0}, 5, 0, 360), 0);
    arcs.add(arc({6, 0}, 5, 0, 360), 0);  // 6 > 5.5 for both: skipped though the circles cross
    recalcIntersections(arcs, list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(IntersectionUpkeep, PausedWhileDraggingAndRecalcShowsMarkers) {
    TShapeList doc;
    doc.add(line({0, 0}, {10, 10}), 0);
    doc.add(line({0, 10}, {10, 0}), 0);
    TIntersectionUpkeep upkeep;
    upkeep.setPaused(true);
    upkeep.addIntersectionsOfIndex(doc, 1);
    EXPECT_TRUE(upkeep.intersections().isEmpty());
    upkeep.setPaused(false);
    upkeep.addIntersectionsOfIndex(doc, 1);
    EXPECT_EQ(upkeep.intersections().count(), 1);
    EXPECT_EQ(upkeep.getIntersectionsOfPath(doc.keyAt(0)).size(), 1u);
    upkeep.removeIntersectionsOfPath(doc.keyAt(1));
    EXPECT_TRUE(upkeep.intersections().isEmpty());
    upkeep.recalc(doc);
    EXPECT_EQ(upkeep.intersections().count(), 1);
    EXPECT_TRUE(upkeep.showIntersections());
}

TEST(IntersectionUpkeep, CopiesSharingAnIdentifierKeepTheirOwnEntries) {
    TShapeList doc;
    const TVek_Path master = line({0, 0}, {10, 0}, 7);
    doc.add(master, 0);
    TVek_Path copy = master.createCopy();  // a section copy: same identifier
    copy.drawLinePath({0, 20}, {10, 20});
    doc.add(copy, 0);
    doc.add(line({5, -5}, {5, 25}, 8), 0);
    TIntersections list;
    addIntersectionsOfIndex(doc, list, 2);
    ASSERT_EQ(list.count(), 2);
    for (const TIntersection& e : list) {
        const std::uint64_t other = e.Key1 == doc.keyAt(2) ? e.Key2 : e.Key1;
        EXPECT_EQ(doc.findPathByKey(other)->StartPt().y, e.Point.y);
    }
    removeIntersectionsOfPath(list, doc.keyAt(1));
    ASSERT_EQ(list.count(), 1);
    EXPECT_NEAR(list.at(0).Point.y, 0, 1e-4);
}

TEST(IntersectionUpkeep, SnapshotListIsUntouchedByLaterUpkeep) {
    TShapeList doc;
    doc.add(line({0, 0}, {10, 10}), 0);
    doc.add(line({0, 10}, {10, 0}), 0);
    TIntersectionUpkeep upkeep;
    upkeep.addIntersectionsOfIndex(doc, 1);
    const TShapeList docSnap = doc;
    const TIntersections listSnap = upkeep.intersections();
    upkeep.removeIntersectionsOfPath(doc.keyAt(1));
    doc.edit(1).drawLinePath({0, 2}, {10, 2});
    upkeep.addIntersectionsOfIndex(doc, 1);
    ASSERT_EQ(listSnap.count(), 1);
    EXPECT_NEAR(listSnap.at(0).Point.x, 5, 1e-4);
    // The snapshot's keys still name the snapshot's shapes.
    EXPECT_EQ(docSnap.findPathByKey(listSnap.at(0).Key1)->StartPt(), TPointF(0, 10));
}

namespace {

// count lines through the origin, each at its own angle: every pair meets
// there, so the list needs count (count - 1) / 2 entries.
TShapeList star(int count) {
    TShapeList doc;
    for (int k = 0; k < count; ++k) {
        const double a = 3.14159265358979 * (k + 0.5) / count;
        const TPointF d(float(2 * std::cos(a)), float(2 * std::sin(a)));
        doc.add(line(TPointF(-d.x, -d.y), d, k + 1), 0);
    }
    return doc;
}

}  // namespace

// Many shapes through one point would need an entry per pair of them: the
// list stops at its budget, says so, and holds the same start of what the
// shape-by-shape upkeep holds, however many threads built it. Under the
// budget nothing is marked; clearing forgets the mark.
TEST(IntersectionUpkeep, ListStopsAtItsBudgetAndSaysSo) {
    struct Case {
        const char* name;
        int lines;
        int budget;
        bool over;
        // Also rebuilt with the polyline finder (which may split the one
        // point where a thousand lines meet, so a list it fills exactly is
        // compared only on the analytic finders).
        bool rebuild;
    };
    // 1100 lines make five blocks of the threaded search; the budget falls
    // in the first, in the third, or is met exactly.
    for (const Case& c : {Case{"fits", 30, 1000, false, true}, Case{"one thread", 200, 5000, true, true},
                          Case{"several threads", 1100, 20000, true, true},
                          Case{"several threads, a later block", 1100, 200000, true, false},
                          Case{"several threads, exactly full", 1100, 1100 * 1099 / 2, false, false}}) {
        SCOPED_TRACE(c.name);
        const TShapeList lines = star(c.lines);
        TShapeList doc;
        TIntersections stepwise(c.budget);
        for (const TVek_Path& s : lines)
            addIntersectionsOfNewIndex(doc, stepwise, doc.add(TVek_Path(s), 0));
        TIntersections onePass(c.budget);
        addIntersectionsInDocumentOrder(doc, onePass);
        TIntersections rebuilt(c.budget);
        if (c.rebuild)
            recalcIntersections(doc, rebuilt);
        for (const TIntersections* list : {&stepwise, &onePass, &rebuilt}) {
            if (list == &rebuilt && !c.rebuild)
                continue;
            EXPECT_EQ(list->overBudget(), c.over);
            EXPECT_LE(list->count(), c.budget);
        }
        EXPECT_EQ(stepwise.count(), c.over ? c.budget : c.lines * (c.lines - 1) / 2);
        EXPECT_EQ(onePass.count(), c.over ? c.budget : stepwise.count());
        ASSERT_LE(onePass.count(), stepwise.count());
        for (int k = 0; k < onePass.count(); ++k) {
            const TIntersection& a = stepwise.at(k);
            const TIntersection& b = onePass.at(k);
            ASSERT_TRUE(a.Key1 == b.Key1 && a.Key2 == b.Key2 && a.Point == b.Point && a.IsCrossing == b.IsCrossing)
                << "entry " << k;
        }
        stepwise.clear();
        EXPECT_FALSE(stepwise.overBudget());
    }
}

// A full list refuses a new shape's entries (the extra line crosses all ten)
// but takes them again once another shape's entries made room.
TEST(IntersectionUpkeep, FullListTakesEntriesAgainAfterRoomIsMade) {
    TShapeList doc = star(10);
    TIntersections list(46);
    for (int i = 0; i < doc.count(); ++i)
        addIntersectionsOfIndex(doc, list, i);
    ASSERT_EQ(list.count(), 45);
    ASSERT_FALSE(list.overBudget());
    const int extra = doc.add(line(TPointF(-3, 0.2f), TPointF(3, 0.2f), 99), 0);
    addIntersectionsOfIndex(doc, list, extra);
    EXPECT_EQ(list.count(), 46);
    EXPECT_TRUE(list.overBudget());
    removeIntersectionsOfPath(list, doc.keyAt(0));
    addIntersectionsOfIndex(doc, list, extra);
    EXPECT_EQ(getIntersectionsOfPath(list, doc.keyAt(extra)).size(), 10u);
    EXPECT_EQ(list.count(), 46);
}
