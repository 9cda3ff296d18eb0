// Invariants under test: the layer tables stay in step (a refused layer leaves
// them as they were); a snapshot copy shares shapes but never sees a later
// edit, addition or removal of the document, nor the document the snapshot's;
// the neighbourhood query answers exactly what a walk over every shape would;
// the measures the list keeps equal the ones the shape gives afresh.
#include "model/shape_list.h"

#include "support/doc_shapes.h"
#include "i18n/messages.h"
#include "core/errors.h"
#include "core/random.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace doc_shapes;

namespace {

QString defaultName(int id) { return i18n::text(QStringLiteral("lblLayerCaption")) + " " + QString::number(id + 1); }

}  // namespace

// ---- Layers ------------------------------------------------------------------------

TEST(ShapeListLayers, NewListHasOneVisibleDefaultLayerAndNoPage) {
    TShapeList doc;
    EXPECT_EQ(doc.Layers(), std::vector<int>{0});
    EXPECT_TRUE(doc.GetlayerVisible(0));
    EXPECT_FALSE(doc.GetIsIndependentLayer(0));
    EXPECT_EQ(doc.GetLayerName(0), defaultName(0));
    EXPECT_EQ(doc.GetLayerName(0), QStringLiteral("Layer 1"));  // no store set: the English phrase
    EXPECT_TRUE(doc.printPages().empty());
    EXPECT_FALSE(doc.IsChanged());
}

TEST(ShapeListLayers, DefaultLayerTakesNextIdentifierAndIsVisible) {
    TShapeList doc;
    doc.addLayer(5, "Five", false);
    EXPECT_EQ(doc.addLayer(-1, "ignored", false), 6);
    EXPECT_EQ(doc.GetLayerName(6), defaultName(6));
    EXPECT_TRUE(doc.GetlayerVisible(6));
    EXPECT_EQ(doc.Layers(), (std::vector<int>{0, 5, 6}));
}

TEST(ShapeListLayers, GivenLayerKeepsNameAndVisibility) {
    TShapeList doc;
    EXPECT_EQ(doc.addLayer(3, "Cut", false), 3);
    EXPECT_FALSE(doc.GetlayerVisible(3));
    EXPECT_FALSE(doc.GetIsIndependentLayer(3));
    EXPECT_EQ(doc.GetLayerName(3), "Cut");
    EXPECT_EQ(doc.Layers().back(), 3);
}

TEST(ShapeListLayers, RepeatedIdentifierIsRefusedWithoutTouchingTables) {
    TShapeList doc;
    doc.addLayer(3, "Cut", false);
    EXPECT_THROW(doc.addLayer(3, "Again", true), FormatError);
    EXPECT_EQ(doc.Layers(), (std::vector<int>{0, 3}));
    EXPECT_EQ(doc.GetLayerName(3), "Cut");
    EXPECT_FALSE(doc.GetlayerVisible(3));
}

TEST(ShapeListLayers, SettersRefuseAbsentLayerGettersAnswerEmpty) {
    TShapeList doc;
    EXPECT_THROW(doc.SetlayerVisible(9, true), UserError);
    EXPECT_THROW(doc.SetIsIndependentLayer(9, true), UserError);
    EXPECT_THROW(doc.SetLayerName(9, "x"), UserError);
    EXPECT_FALSE(doc.hasLayer(9));
    EXPECT_FALSE(doc.GetlayerVisible(9));
    EXPECT_FALSE(doc.GetIsIndependentLayer(9));
    EXPECT_TRUE(doc.GetLayerName(9).isEmpty());
    doc.SetIsIndependentLayer(0, true);
    doc.SetLayerName(0, "Main");
    EXPECT_TRUE(doc.GetIsIndependentLayer(0));
    EXPECT_EQ(doc.GetLayerName(0), "Main");
}

TEST(ShapeListLayers, DeletedLayerComesBackFromItsShapesOnce) {
    TShapeList doc;
    doc.addLayer(4, "Four", false);
    doc.SetIsIndependentLayer(4, true);
    doc.add(line({0, 0}, {1, 1}), 4);
    doc.add(line({0, 0}, {2, 2}), 4);
    doc.deleteLayer(4);
    EXPECT_EQ(doc.Layers(), std::vector<int>{0});
    EXPECT_EQ(doc.at(0).LayerID(), 4);
    doc.restoreLayers();
    EXPECT_EQ(doc.Layers(), (std::vector<int>{0, 4}));
    EXPECT_EQ(doc.GetLayerName(4), "Layer 5");
    EXPECT_TRUE(doc.GetlayerVisible(4));
    EXPECT_FALSE(doc.GetIsIndependentLayer(4));
}

TEST(ShapeListLayers, CopiedLayersAreIndependentOfTheSource) {
    TShapeList a;
    a.addLayer(2, "Two", false);
    a.SetIsIndependentLayer(2, true);
    TShapeList b;
    b.addLayer(7, "Seven", true);
    b.copyLayersFrom(a);
    EXPECT_EQ(b.Layers(), (std::vector<int>{0, 2}));
    EXPECT_FALSE(b.hasLayer(7));
    EXPECT_TRUE(b.GetIsIndependentLayer(2));
    EXPECT_FALSE(b.GetlayerVisible(2));
    b.SetLayerName(2, "Changed");
    EXPECT_EQ(a.GetLayerName(2), "Two");
}

TEST(ShapeList, ClearAllLeavesOneLayerOnePageAndNoState) {
    TShapeList doc;
    doc.addLayer(3, "x", true);
    doc.add(line({0, 0}, {1, 1}), 3);
    doc.setMemo("memo");
    doc.setIsChanged(true);
    doc.setLastChangeTime(QDateTime::currentDateTime());
    doc.setLastSavedTime(QDateTime::currentDateTime());
    doc.setLastOperatedTime(QDateTime::currentDateTime());
    TVek_Path hole = blank();
    hole.setAlwaysShowStitchSimulator(true);
    doc.add(hole, 0);
    doc.countNumOfAlwaysShowStitchSimulator();
    EXPECT_EQ(doc.NumAlwaysShowStitchSimulator(), 1);
    doc.printPages().push_back({{5, 5}, false, 2});

    doc.clearAll();
    EXPECT_EQ(doc.count(), 0);
    EXPECT_EQ(doc.Layers(), std::vector<int>{0});
    ASSERT_EQ(doc.printPages().size(), 1u);
    EXPECT_EQ(doc.printPages()[0], (TPrintPage{{0, 0}, true, 0}));
    EXPECT_TRUE(doc.Memo().isEmpty());
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_TRUE(doc.LastChangeTime().isNull());
    EXPECT_TRUE(doc.LastSavedTime().isNull());
    EXPECT_TRUE(doc.LastOperatedTime().isNull());
    EXPECT_EQ(doc.NumAlwaysShowStitchSimulator(), 0);
}

// ---- Shapes ----------------------------------------------------------------------------

TEST(ShapeList, AddSetsLayerAndOrderOperationsKeepKeysResolvable) {
    TShapeList doc;
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(doc.add(line({float(id), 0}, {float(id), 5}, id), 2), id - 1);
    EXPECT_EQ(doc.at(0).LayerID(), 2);
    const std::uint64_t k3 = doc.keyAt(2);
    doc.move(2, 0);
    EXPECT_EQ(doc.at(0).ID(), 3);
    EXPECT_EQ(doc.indexOfKey(k3), 0);
    doc.insert(1, line({9, 9}, {10, 10}, 9));
    EXPECT_EQ(doc.at(1).ID(), 9);
    EXPECT_EQ(doc.indexOfKey(k3), 0);
    const TVek_Path taken = doc.take(0);
    EXPECT_EQ(taken.ID(), 3);
    EXPECT_EQ(doc.indexOfKey(k3), -1);
    EXPECT_EQ(doc.indexOfID(9), 0);
    doc.removeAt(doc.count() - 1);
    std::vector<int> ids;
    for (const TVek_Path& s : doc)
        ids.push_back(s.ID());
    EXPECT_EQ(ids, (std::vector<int>{9, 1, 2}));
}

TEST(ShapeList, SharedIdentifierFindsFirstShapeButKeysStayApart) {
    TShapeList doc;
    const TVek_Path master = line({0, 0}, {1, 0}, 7);
    doc.add(master, 0);
    doc.add(master.createCopy(), 0);  // a mandala section copy keeps the identifier
    doc.add(master, 0);
    EXPECT_EQ(doc.indexOfID(7), 0);
    EXPECT_EQ(doc.findPathByID(7), &doc.at(0));
    EXPECT_NE(doc.keyAt(0), doc.keyAt(1));
    EXPECT_NE(doc.keyAt(0), doc.keyAt(2));
    EXPECT_EQ(doc.indexOfKey(doc.keyAt(2)), 2);
    EXPECT_EQ(doc.findPathByKey(doc.keyAt(1)), &doc.at(1));
    EXPECT_EQ(doc.findPathByID(99), nullptr);
}

TEST(ShapeListCopyOnWrite, SnapshotNeverSeesLaterEdits) {
    TShapeList doc;
    doc.add(line({0, 0}, {10, 0}, 1), 0);
    doc.add(line({0, 5}, {10, 5}, 2), 0);
    const TShapeList snap = doc.snapshot();
    EXPECT_EQ(&snap.at(0), &doc.at(0));  // shared until changed

    doc.edit(0).drawLinePath({1, 1}, {2, 2});
    doc.editById(2)->setGroupID(5);
    doc.add(line({3, 3}, {4, 4}, 3), 0);
    EXPECT_EQ(snap.at(0).StartPt(), TPointF(0, 0));
    EXPECT_EQ(snap.at(1).GroupID(), 0);
    EXPECT_EQ(snap.count(), 2);
    EXPECT_EQ(doc.at(0).StartPt(), TPointF(1, 1));
    EXPECT_EQ(doc.keyAt(0), snap.keyAt(0));  // still the same shape

    TShapeList restored = snap;  // undo: the snapshot becomes the document
    restored.edit(1).setGroupID(6);
    EXPECT_EQ(snap.at(1).GroupID(), 0);
    doc.removeAt(0);
    EXPECT_EQ(snap.count(), 2);
}

TEST(ShapeListCopyOnWrite, HeldSharedShapeSurvivesEdit) {
    TShapeList doc;
    doc.add(line({0, 0}, {10, 0}, 1), 0);
    const auto held = doc.sharedAt(0);
    doc.edit(0).drawLinePath({5, 5}, {6, 6});
    EXPECT_EQ(held->StartPt(), TPointF(0, 0));
}

TEST(ShapeList, RevisionChangesWithEveryChangeAndTravelsWithCopies) {
    TShapeList doc;
    const auto r0 = doc.revision();
    doc.add(line({0, 0}, {1, 0}), 0);
    const auto r1 = doc.revision();
    EXPECT_NE(r0, r1);
    const TShapeList snap = doc;
    EXPECT_EQ(snap.revision(), r1);
    doc.edit(0);
    EXPECT_NE(doc.revision(), r1);
    doc = snap;
    EXPECT_EQ(doc.revision(), r1);
}

// ---- Neighbourhood query -------------------------------------------------------------

TEST(ShapeListNeighbours, QueryMatchesFullWalkThroughEditsRemovalsAndUndo) {
    TRandomGenerator rnd(12345);
    auto coord = [&](int range) { return float(rnd.below(range * 10)) / 10.0f; };
    TShapeList doc;
    auto randomShape = [&] {
        const TPointF a(coord(300), coord(300));
        switch (rnd.below(6)) {
        case 5: return arc(a, 1 + coord(40), coord(360), 5 + coord(60));  // its centre off its outline
        case 0: return line(a, a + TPointF(coord(40) - 20, coord(40) - 20));
        case 1: return circle(a, 0.5f + coord(20));
        case 2: return line(a, a + TPointF(coord(400), 0.0f));
        // Its box spans too many cells to be filed under them, yet a query
        // far from it must not return it.
        case 3: return line(a, a + TPointF(200 + coord(200), 200 + coord(200)));
        default: return bezier(a, a + TPointF(5, -8), a + TPointF(9, 8), a + TPointF(14, 0));
        }
    };
    for (int i = 0; i < 300; ++i)
        doc.add(randomShape(), 0);
    TShapeList saved = doc;
    for (int step = 0; step < 1200; ++step) {
        const int op = rnd.below(6);
        if (op == 4) {
            saved = doc;  // an undo snapshot
        } else if (op == 5) {
            doc = saved;  // undo: the document takes the snapshot back
        } else if (op == 0 && doc.count() > 0)
            doc.removeAt(rnd.below(doc.count()));
        else if (op == 1 && doc.count() > 0)
            doc.edit(rnd.below(doc.count())) = randomShape();
        else if (op == 2 && doc.count() > 1)
            doc.move(rnd.below(doc.count()), rnd.below(doc.count()));
        else
            doc.insert(rnd.below(doc.count() + 1), randomShape());

        const TRectF q(coord(300), coord(300), 0, 0);
        const TRectF query(q.left, q.top, q.left + coord(30), q.top + coord(30));
        for (const auto by : {TShapeList::Near::Outline, TShapeList::Near::KeyPoints}) {
            std::vector<int> expected;
            for (int i = 0; i < doc.count(); ++i) {
                const TRectF b = by == TShapeList::Near::Outline ? TShapeList::searchBoxOf(doc.at(i))
                                                                 : TShapeList::keyPointBoxOf(doc.at(i));
                if (b.left <= query.right + 0.5f && query.left - 0.5f <= b.right &&
                    b.top <= query.bottom + 0.5f && query.top - 0.5f <= b.bottom)
                    expected.push_back(i);
            }
            ASSERT_EQ(doc.indicesNear(query, 0.5f, by), expected) << "after step " << step;
        }
        for (int i = 0; i < doc.count(); ++i)
            ASSERT_EQ(doc.indexOfKey(doc.keyAt(i)), i);
    }
}

// A dot keeps an end point it never uses (at the origin here) and a line
// edited without its outline keeps ends off it: such a stray end is found
// on its own, by outline only unless it is a key point, and a query between
// it and the shape finds nothing (callers judge a shape by its outline, its
// key points or its ends).
TEST(ShapeListNeighbours, StrayEndsAreFoundOnTheirOwn) {
    TShapeList doc;
    TVek_Path dot = blank(1);
    dot.drawDotPath({500, 500}, 1.0f);
    doc.add(dot, 0);
    TVek_Path stale = line({600, 100}, {610, 100}, 2);
    stale.setStartPt({300, 100});  // its key points now run from (300, 100)
    doc.add(stale, 0);

    using Near = TShapeList::Near;
    struct Case {
        const char* name;
        TPointF at;
        Near by;
        std::vector<int> expected;
    } const cases[] = {
        {"the dot's outline", {501, 500}, Near::Outline, {0}},
        {"the dot's centre by key points", {500, 500}, Near::KeyPoints, {0}},
        {"the dot's stray end", {0.5f, 0}, Near::Outline, {0}},
        {"the dot's stray end is no key point", {0.5f, 0}, Near::KeyPoints, {}},
        {"between the dot and its stray end", {250, 250}, Near::Outline, {}},
        {"the line's stray start", {300, 100.5f}, Near::Outline, {1}},
        {"the line's middle key point", {455, 100}, Near::KeyPoints, {1}},
        {"between the line's start and outline", {455, 100}, Near::Outline, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc.indicesNear(TRectF(c.at, c.at), 1.0f, c.by), c.expected) << c.name;
    // The same after the shapes moved and the lookup refiled them.
    doc.edit(0).drawDotPath({100, 900}, 1.0f);
    EXPECT_EQ(doc.indicesNear(TRectF(0, 0, 0, 0), 1.0f), std::vector<int>{0});
    EXPECT_TRUE(doc.indicesNear(TRectF(500, 500, 500, 500), 1.0f, Near::KeyPoints).empty());
    EXPECT_EQ(doc.indicesNear(TRectF(100, 900, 100, 900), 1.0f, Near::KeyPoints), std::vector<int>{0});
}

// ---- Stored measures -----------------------------------------------------------------

// The measures a selection sums are read from the list long after they were
// taken: after every kind of change they must equal what the shape gives
// when measured afresh, and a snapshot keeps its own.
TEST(ShapeListMeasures, StoredMeasuresEqualFreshOnesThroughChanges) {
    auto expectFresh = [](const TShapeList& doc, const char* step) {
        for (int i = 0; i < doc.count(); ++i) {
            EXPECT_EQ(doc.extentAt(i), drawnExtentOf(doc.at(i))) << step << ", shape " << i;
            EXPECT_EQ(doc.totalLengthAt(i), doc.at(i).calcTotalLength()) << step << ", shape " << i;
        }
    };
    TShapeList doc;
    doc.add(line({0, 0}, {10, 0}, 1), 0);
    doc.add(arc({20, 0}, 5, 0, 90, 2), 0);
    doc.add(bezier({0, 10}, {2, 14}, {6, 6}, {8, 10}, 3), 0);
    doc.add(blank(4), 0);  // no outline yet
    expectFresh(doc, "added");
    EXPECT_EQ(doc.extentAt(0), TRectF(0, 0, 10, 0));

    const TShapeList snap = doc.snapshot();
    doc.edit(0).setStartPt({-4, -3});  // moves the key points without touching the outline
    doc.edit(1).drawLinePath({0, 0}, {3, 4});
    expectFresh(doc, "edited");
    EXPECT_EQ(doc.extentAt(0), TRectF(-4, -3, 10, 0));
    EXPECT_EQ(snap.extentAt(0), TRectF(0, 0, 10, 0));
    EXPECT_EQ(doc.totalLengthAt(1), 5.0f);
    expectFresh(snap, "snapshot after the edits");

    // A measured shape taken out, changed in place and put back is measured again.
    TVek_Path moved = doc.at(2);
    moved.setEndPt({50, 50});
    doc.insert(0, moved);
    doc.append(moved);
    expectFresh(doc, "put back");

    doc = snap;  // undo
    expectFresh(doc, "restored");
}

