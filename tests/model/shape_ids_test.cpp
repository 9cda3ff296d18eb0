// Invariants under test: the counter never issues an identifier a shape,
// group or mandala set of a read document already has; look-ups give the
// first shape in list order; a read keeps first identifiers and renumbers
// negative and repeated ones; line rounding touches only lines that change;
// the reset leaves an empty document and tells the running state.
#include "model/shape_ids.h"

#include "support/doc_shapes.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <set>

using namespace doc_shapes;

TEST(ShapeIds, CounterStartsAtOneAndFollowsEveryKindOfIdentifierAfterARead) {
    TShapeIdCounter ids;
    EXPECT_EQ(ids.newShapeID(), 1);
    EXPECT_EQ(ids.newShapeID(), 2);

    struct Case {
        const char* name;
        int shapeId, groupId, mandalaId;
        int next;
    };
    const std::vector<Case> cases = {
        {"group largest", 40, 57, 0, 58},
        {"shape largest", 90, 57, 3, 91},
        // Two mandala sets must never merge: a set read from a file counts.
        {"mandala set largest", 40, 57, 70, 71},
    };
    for (const Case& c : cases) {
        TShapeList doc;
        TVek_Path s = line({0, 0}, {1, 1}, c.shapeId);
        s.setGroupID(c.groupId);
        s.setMandalaID(c.mandalaId);
        doc.add(s, 0);
        doc.add(line({0, 0}, {2, 2}, 5), 0);
        TShapeIdCounter counter;
        counter.setLastID(1000);  // a read sets it afresh, also downwards
        counter.updateLastID(doc);
        EXPECT_EQ(counter.newShapeID(), c.next) << c.name;
    }
    TShapeIdCounter empty;
    empty.setLastID(9);
    empty.updateLastID(TShapeList());
    EXPECT_EQ(empty.newShapeID(), 1);
}

TEST(ShapeIds, FindPathByIdGivesTheFirstShapeInListOrder) {
    std::vector<TVek_Path> list;
    EXPECT_EQ(findPathByID(list, 1), nullptr);
    list.push_back(line({0, 0}, {1, 0}, 4));
    TVek_Path master = line({0, 0}, {2, 0}, 7);
    list.push_back(master);
    TVek_Path section = master.createCopy();  // a mandala section copy shares the identifier
    section.drawLinePath({0, 5}, {2, 5});
    list.push_back(section);
    EXPECT_EQ(findPathByID(list, 3), nullptr);
    ASSERT_NE(findPathByID(list, 7), nullptr);
    EXPECT_EQ(findPathByID(list, 7), &list[1]);
}

TEST(ShapeIds, ReadKeepsFirstIdentifiersAndRenumbersNegativeAndRepeatedOnes) {
    const std::vector<int> stored = {5, -1, 5, 7, 3, 7, -4};
    TShapeList doc;
    for (int id : stored)
        doc.add(line({0, 0}, {float(id), 1}, id), 0);
    TShapeIdCounter ids;
    EXPECT_EQ(renumberNegativeAndRepeatedIDs(doc, ids), 4);
    const std::vector<int> expected = {5, 8, 9, 7, 3, 10, 11};
    std::set<int> seen;
    for (int i = 0; i < doc.count(); ++i) {
        EXPECT_EQ(doc.at(i).ID(), expected[i]) << "shape " << i;
        seen.insert(doc.at(i).ID());
    }
    EXPECT_EQ(seen.size(), stored.size());
    EXPECT_EQ(ids.newShapeID(), 12);

    // The bookkeeping a reader feeds shape by shape, dropped shapes included.
    TReadIdentifiers book;
    EXPECT_FALSE(book.needsNewID(3));
    EXPECT_TRUE(book.needsNewID(3));
    EXPECT_TRUE(book.needsNewID(-1));
    EXPECT_FALSE(book.needsNewID(0));
}

TEST(ShapeIds, LineRoundingMovesLinesOntoTheTenThousandthGridAndLeavesOtherKinds) {
    TVek_Path l = line({1.00004f, 2}, {3.00002f, 4});
    EXPECT_TRUE(lineNeedsRounding(l));
    EXPECT_TRUE(roundLineCoordinates(l));
    EXPECT_EQ(l.StartPt(), TPointF(1, 2));
    EXPECT_EQ(l.EndPt(), TPointF(3, 4));
    EXPECT_EQ(l.StoredCenter(), TPointF(2, 3));
    EXPECT_EQ(l.pathText(), QStringLiteral("M1,2 L3,4 "));
    EXPECT_FALSE(roundLineCoordinates(l)) << "a rounded line stays put";

    // Half away from zero on the 0.0001 grid, negative coordinates too.
    TVek_Path neg = line({-1.00006f, 0}, {0.00006f, 0});
    roundLineCoordinates(neg);
    EXPECT_FLOAT_EQ(neg.StartPt().x, -1.0001f);
    EXPECT_FLOAT_EQ(neg.EndPt().x, 0.0001f);

    // A line whose outline no longer matches its end points is rebuilt.
    TVek_Path stale = line({0, 0}, {10, 0});
    stale.mutableData().translate(5, 0);
    EXPECT_TRUE(roundLineCoordinates(stale));
    EXPECT_EQ(stale.pathText(), QStringLiteral("M0,0 L10,0 "));

    for (TVek_Path other : {arc({0, 0}, 5.00003f, 0, 90), ellipse({1.00004f, 1}, 4, 3), bezier({0.00004f, 0}, {1, 1}, {2, 1}, {3, 0})}) {
        const QString before = other.pathText();
        const TPointF st = other.StartPt();
        EXPECT_FALSE(roundLineCoordinates(other)) << other.ShapeType().toStdString();
        EXPECT_EQ(other.pathText(), before);
        EXPECT_EQ(other.StartPt(), st);
    }
}

TEST(ShapeIds, DocumentRoundingClonesOnlyTheLinesThatChange) {
    TShapeList doc;
    TVek_Path done = line({0, 0}, {10, 0}, 1);
    roundLineCoordinates(done);  // its centre is now set as well
    doc.add(done, 0);
    doc.add(line({0.00004f, 0}, {10, 5}, 2), 0);
    doc.add(circle({5, 5}, 2, 3), 0);
    const TShapeList kept = doc.snapshot();
    roundAllLineCoordinates(doc);
    EXPECT_EQ(doc.sharedAt(0), kept.sharedAt(0));
    EXPECT_NE(doc.sharedAt(1), kept.sharedAt(1));
    EXPECT_EQ(doc.sharedAt(2), kept.sharedAt(2));
    EXPECT_EQ(doc.at(1).StartPt(), TPointF(0, 0));
    EXPECT_EQ(kept.at(1).StartPt(), TPointF(0.00004f, 0)) << "the older copy keeps its own coordinates";
}

TEST(ShapeIds, ChangedFlagAndReset) {
    TShapeList doc;
    const QDateTime t1 = QDateTime::fromSecsSinceEpoch(1000);
    setProjectChanged(doc, true, t1);
    EXPECT_TRUE(doc.IsChanged());
    EXPECT_EQ(doc.LastChangeTime(), t1);
    setProjectChanged(doc, false, QDateTime::fromSecsSinceEpoch(2000));
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_EQ(doc.LastChangeTime(), t1) << "clearing the flag keeps the time of the last change";

    doc.add(line({0, 0}, {10, 10}, 1), 0);
    doc.add(line({0, 10}, {10, 0}, 2), 3);
    doc.addLayer(3, QStringLiteral("Three"));
    doc.setMemo(QStringLiteral("memo"));
    doc.printPages().push_back(TPrintPage{{100, 0}, true, 1});
    setProjectChanged(doc, true, t1);
    TIntersections list;
    list.Add(TIntersection({5, 5}, doc.keyAt(0), doc.keyAt(1)));
    std::vector<TDocumentChange> told;
    clearDocument(doc, list, [&](TDocumentChange c) { told.push_back(c); });
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(doc.Layers(), std::vector<int>{0});
    EXPECT_EQ(doc.printPages().size(), 1u);
    EXPECT_TRUE(doc.Memo().isEmpty());
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_EQ(told, std::vector<TDocumentChange>{TDocumentChange::Reset});
}
