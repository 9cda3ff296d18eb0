// Invariants under test: undo after any sequence of changes gives back
// exactly the earlier document (shapes in order with their runtime keys,
// layers, intersections), deselected; redo gives back the later one with its
// selection; a snapshot never changes after it was taken, whatever the
// document does later; the wheel's owed snapshot folds its steps into one;
// memo and print pages are not history.
#include "model/undo_history.h"

#include "support/doc_shapes.h"
#include "model/intersection_upkeep.h"
#include "core/random.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace doc_shapes;

namespace {

// Nine significant digits tell any two different floats apart, so a coordinate that comes back off
// by its last bit already makes the texts differ.
QString pointText(TPointF p) { return QStringLiteral("(%1,%2)").arg(double(p.x), 0, 'g', 9).arg(double(p.y), 0, 'g', 9); }

// A field that isn't joined in here, such as the thread colour, could be lost by an undo without
// any comparison noticing. A new kind of edit in randomEdit therefore needs the field it changes
// added to this list.
QString shapeText(const TVek_Path& s) {
    QStringList f{QString::number(s.ID()), s.ShapeType(), s.pathText(), pointText(s.StartPt()), pointText(s.EndPt()),
                  pointText(s.StoredCenter()), QString::number(s.LayerID()), QString::number(s.GroupID()),
                  QString::number(s.MandalaID()), QString::number(double(s.Width())),
                  QString::number(double(s.Height())), s.GUIDText(), QString::number(s.PrevStitchID()),
                  QString::number(s.NextStitchID()), QString::number(s.Color(), 16)};
    return f.join(QLatin1Char('|'));
}

// Everything undo must give back, spelled out so that a comparison never
// depends on the shared storage it checks.
// With a selection, each shape tells whether it is selected in it.
QString documentText(const TShapeList& doc, const TIntersections& list, const TSelection* selection = nullptr) {
    // The runtime key opens each shape's line, and shapes and intersections are written in list
    // order, so the comparison also fails when undo gives back equal shapes under new keys or in
    // another order.
    QStringList out;
    for (int i = 0; i < doc.count(); ++i) {
        QString line = QString::number(doc.keyAt(i)) + QLatin1Char(':') + shapeText(doc.at(i));
        // A null selection leaves the suffix out, which is the form to compare after an undo.
        // Selected keys that no shape has any more don't show up, because the question is asked
        // shape by shape.
        if (selection)
            line += selection->contains(doc.keyAt(i)) ? QStringLiteral("|sel") : QStringLiteral("|-");
        out << line;
    }
    for (int id : doc.Layers())
        out << QStringLiteral("layer %1 %2 %3 %4")
                   .arg(id)
                   .arg(doc.GetLayerName(id))
                   .arg(doc.GetlayerVisible(id))
                   .arg(doc.GetIsIndependentLayer(id));
    for (const TIntersection& e : list)
        out << QStringLiteral("ict %1 %2 %3 %4").arg(pointText(e.Point)).arg(e.Key1).arg(e.Key2).arg(e.IsCrossing);
    return out.join(QLatin1Char('\n'));
}

// A drawing session of random edits, each ended the way every command ends:
// intersections kept shape by shape, then a snapshot.
class Session {
public:
    // The history gets the selection's address once and later snapshots read it from there, so a
    // Session must stay where it was built. The snapshot of the empty document is the state the
    // earliest undo returns to; without it the first edit could not be undone.
    explicit Session(std::uint32_t seed) : rnd_(seed) {
        history.trackSelection(&selection);
        history.takeUndoSnapshot(doc, upkeep.intersections());
    }

    TShapeList doc;
    TSelection selection;
    TIntersectionUpkeep upkeep;
    TUndoHistory history;
    TShapeIdCounter ids;

    // Gives 0 to 99.95 in steps of 0.05, plus 0, 0.00004 or 0.00008. The tiny extra gives the
    // snapshot's rounding of lines something to work on.
    float coord() { return float(rnd_.below(2000)) / 20.0f + float(rnd_.below(3)) * 0.00004f; }
    TPointF point() { return {coord(), coord()}; }

    void randomEdit() {
        // An empty document forces a new line, because the cases that pick a shape call
        // below(doc.count()) and need at least one. Otherwise 0 to 8 is drawn, so a line comes up
        // twice as often as any other edit and 8 falls to the default.
        switch (doc.isEmpty() ? 0 : rnd_.below(9)) {
        case 0:
        case 1:
            add(line(point(), point(), ids.newShapeID()));
            break;
        case 2:
            add(circle(point(), 1.0f + float(rnd_.below(20)), ids.newShapeID()));
            break;
        case 3: {  // move a shape
            const int i = rnd_.below(doc.count());
            // Old crossings go out by key before the geometry changes, and new ones are computed
            // after it. Without this step the list would hold the crossings of both positions.
            upkeep.removeIntersectionsOfPath(doc.keyAt(i));
            TVek_Path& s = doc.edit(i);
            const TPointF d(float(rnd_.below(21)) - 10.0f, float(rnd_.below(21)) - 10.0f);
            // A session's random edits add just lines and circles, so whatever is not a line can
            // be redrawn as an ellipse from its stored centre and unchanged size.
            if (s.ShapeType() == shape_kind::Line)
                s.drawLinePath(s.StartPt() + d, s.EndPt() + d);
            else
                s.drawEllipsePath(s.StoredCenter() + d, s.Width(), s.Height());
            upkeep.addIntersectionsOfIndex(doc, i);
            break;
        }
        case 4: {  // delete
            const int i = rnd_.below(doc.count());
            // The key must be read while index i still names this shape; after removeAt the index
            // belongs to the next shape or to none.
            upkeep.removeIntersectionsOfPath(doc.keyAt(i));
            doc.removeAt(i);
            break;
        }
        case 5: {  // select or deselect
            // Selecting counts as an edit with its own snapshot, so two neighbouring states can
            // differ in their selection alone.
            const std::uint64_t key = doc.keyAt(rnd_.below(doc.count()));
            selection.set(key, !selection.contains(key));
            break;
        }
        case 6: {  // group two shapes
            // Both picks may hit the same shape, which then forms a group of one.
            const int g = ids.newShapeID();
            doc.edit(rnd_.below(doc.count())).setGroupID(g);
            doc.edit(rnd_.below(doc.count())).setGroupID(g);
            break;
        }
        case 7: {  // layers
            const int id = doc.addLayer(-1);
            doc.SetLayerName(id, QStringLiteral("L%1").arg(rnd_.below(100)));
            doc.SetlayerVisible(doc.Layers().front(), rnd_.below(2) == 0);
            break;
        }
        default:  // bring to front
            doc.move(rnd_.below(doc.count()), doc.count() - 1);
            break;
        }
        // One snapshot per edit, even when the edit changed nothing, as when the front shape is
        // brought to the front. This keeps snapshot k equal to state k in the tests: n edits leave
        // n + 1 entries.
        history.takeUndoSnapshot(doc, upkeep.intersections());
    }

    TIntersections& list() { return upkeep.intersections(); }
    bool undo() { return history.performDocumentUndo(doc, list()); }
    bool redo() { return history.performDocumentRedo(doc, list()); }

private:
    // The shape has to be in the document before its crossings are computed, since the upkeep
    // finds it by its index there.
    void add(const TVek_Path& s) {
        const int i = doc.add(s, doc.Layers().back());
        upkeep.addIntersectionsOfIndex(doc, i);
    }

    TRandomGenerator rnd_;
};

}  // namespace

// The seeds are fixed so that a failing sequence can be repeated. Fifty edits give 51 states,
// state 0 being the empty document; the snapshots are checked in place first, then reached one by
// one through undo and redo.
TEST(UndoHistory, UndoAndRedoWalkBackAndForthThroughRandomEditSequences) {
    for (std::uint32_t seed : {1u, 7u, 2024u}) {
        Session s(seed);
        std::vector<QString> states{documentText(s.doc, s.list(), &s.selection)};
        // Undo deselects while redo restores the selection, so each state is recorded in two
        // forms: with the selection for snapshots and redo, without it for undo.
        std::vector<QString> statesDeselected{documentText(s.doc, s.list())};
        for (int step = 0; step < 50; ++step) {
            s.randomEdit();
            states.push_back(documentText(s.doc, s.list(), &s.selection));
            statesDeselected.push_back(documentText(s.doc, s.list()));
        }
        // Every snapshot still holds what it held when it was taken.
        ASSERT_EQ(s.history.undoCount(), int(states.size()));
        // Runs after all the edits, when the document has changed and deleted shapes it once
        // shared with snapshots. A change that leaked into shared storage shows up here as an
        // early snapshot with a later text.
        for (int k = 0; k < s.history.undoCount(); ++k)
            ASSERT_EQ(documentText(s.history.undoList()[k].shapes, s.history.undoList()[k].intersections,
                                   &s.history.undoList()[k].selection),
                      states[k])
                << "seed " << seed << " snapshot " << k;

        // The document is already in the last state, so the first undo must land on the one before
        // it: with 51 states, k starts at 49.
        for (int k = int(states.size()) - 2; k >= 0; --k) {
            ASSERT_TRUE(s.undo());
            ASSERT_EQ(documentText(s.doc, s.list()), statesDeselected[k]) << "seed " << seed << " undo to " << k;
            ASSERT_TRUE(s.selection.isEmpty());
        }
        EXPECT_FALSE(s.undo()) << "one snapshot left: nothing to undo";
        for (std::size_t k = 1; k < states.size(); ++k) {
            ASSERT_TRUE(s.redo());
            ASSERT_EQ(documentText(s.doc, s.list(), &s.selection), states[k]) << "seed " << seed << " redo to " << k;
        }
        EXPECT_FALSE(s.redo());
    }
}

TEST(UndoHistory, ANewChangeAfterUndoEmptiesRedoAndEditsAfterUndoLeaveSnapshotsAlone) {
    Session s(31);
    for (int i = 0; i < 20; ++i)
        s.randomEdit();
    // Twenty edits leave 21 snapshots; eight undos move eight of them to the redo side and leave
    // 13.
    for (int i = 0; i < 8; ++i)
        s.undo();
    EXPECT_EQ(s.history.redoCount(), 8);
    std::vector<QString> redoStates;
    for (const TUndoSnapshot& snap : s.history.redoList())
        redoStates.push_back(documentText(snap.shapes, snap.intersections, &snap.selection));
    // Edits in the document after undo clone what they change; the redo side still holds its own.
    for (int i = 0; i < s.doc.count(); ++i) {
        // Crossings, selection and group all change here, so each of the three things a snapshot
        // holds drifts from the redo side. No snapshot is taken inside the loop, because that
        // would empty the list being checked.
        s.upkeep.removeIntersectionsOfPath(s.doc.keyAt(i));
        s.selection.select(s.doc.keyAt(i));
        s.doc.edit(i).setGroupID(999);
    }
    for (int k = 0; k < s.history.redoCount(); ++k)
        EXPECT_EQ(documentText(s.history.redoList()[k].shapes, s.history.redoList()[k].intersections,
                               &s.history.redoList()[k].selection),
                  redoStates[k]);
    // It is the new snapshot, not the edits themselves, that empties the redo list.
    s.history.takeUndoSnapshot(s.doc, s.list());
    EXPECT_FALSE(s.history.canRedo());
    EXPECT_FALSE(s.redo());
}

TEST(UndoHistory, DrawUndoRedoKeepsTheIdentifier) {
    Session s(5);
    TShapeIdCounter& ids = s.ids;
    const int id = ids.newShapeID();
    const int i = s.doc.add(line({0, 0}, {10, 0}, id), 0);
    // Selected before the snapshot so that the selection is stored in it; a shape selected
    // afterwards would not come back selected with redo.
    s.selection.select(s.doc.keyAt(i));
    s.history.takeUndoSnapshot(s.doc, s.list());
    EXPECT_TRUE(s.undo());
    EXPECT_TRUE(s.doc.isEmpty());
    EXPECT_TRUE(s.doc.IsChanged()) << "undo marks the document changed";
    EXPECT_TRUE(s.redo());
    ASSERT_EQ(s.doc.count(), 1);
    EXPECT_EQ(s.doc.at(0).ID(), id);
    EXPECT_TRUE(s.selection.contains(s.doc.keyAt(0))) << "redo gives back the stored selection";
    EXPECT_TRUE(s.undo());
    EXPECT_TRUE(s.doc.isEmpty());
}

// Master and section share identifier 40 and the master is added first, so a search by identifier
// could pick the wrong one. The line at x = 30 crosses the section alone, which shows that
// intersections are tied to shapes by runtime key.
TEST(UndoHistory, MandalaCopiesKeepTheirOwnIntersectionsThroughUndoAndRedo) {
    Session s(1);
    const TVek_Path master = circle({0, 0}, 5, 40);
    TVek_Path section = master.createCopy();  // same identifier as the master
    section.drawEllipsePath({30, 0}, 10, 10);
    s.doc.add(master, 0);
    s.doc.add(section, 0);
    const int crossing = s.doc.add(line({30, -10}, {30, 10}, 41), 0);
    // The line runs through the section's centre and so meets its outline twice, above and below.
    s.upkeep.addIntersectionsOfIndex(s.doc, crossing);
    ASSERT_EQ(s.list().count(), 2);
    s.history.takeUndoSnapshot(s.doc, s.list());
    s.upkeep.removeIntersectionsOfPath(s.doc.keyAt(crossing));
    s.doc.removeAt(crossing);
    s.history.takeUndoSnapshot(s.doc, s.list());

    ASSERT_TRUE(s.undo());
    ASSERT_EQ(s.list().count(), 2);
    for (const TIntersection& e : s.list()) {
        EXPECT_NE(e.Key1, s.doc.keyAt(0));
        EXPECT_NE(e.Key2, s.doc.keyAt(0)) << "never attached to the master";
        EXPECT_NEAR(e.Point.x, 30, 1e-3);
        EXPECT_NE(s.doc.findPathByKey(e.Key1), nullptr);
        EXPECT_NE(s.doc.findPathByKey(e.Key2), nullptr);
    }
    ASSERT_TRUE(s.redo());
    EXPECT_TRUE(s.list().isEmpty());
}

// Wheel steps change the document without a snapshot and report their direction. Opposite steps
// cancel, separately for rotation and scaling, and an undo or redo first takes the snapshot still
// owed. Rotation 1, -1 with scaling 1 leaves sums of 0 and 1, so one is owed.
TEST(UndoHistory, WheelStepsOweOneSnapshot) {
    struct Case {
        const char* name;
        std::vector<int> rotate, scale;
        bool owes;
    };
    const std::vector<Case> cases = {
        {"three rotation steps", {1, 1, 1}, {}, true},
        {"three there and three back", {1, 1, 1, -1, -1, -1}, {}, false},
        {"scaling one way", {}, {-1, -1}, true},
        {"rotation cancelled, scaling owed", {1, -1}, {1}, true},
        {"nothing", {}, {}, false},
    };
    for (const Case& c : cases) {
        Session s(3);
        const int id = s.ids.newShapeID();
        s.doc.add(line({0, 0}, {10, 0}, id), 0);
        s.history.takeUndoSnapshot(s.doc, s.list());
        const QString before = documentText(s.doc, s.list());
        // Each step shifts the end point by its own sign, so cancelled steps also bring the line
        // back to its old geometry, and there is nothing a snapshot would have to keep.
        for (int step : c.rotate) {
            TVek_Path& l = s.doc.edit(0);
            l.drawLinePath(l.StartPt(), l.EndPt() + TPointF(0, float(step)));
            s.history.oweRotationSnapshot(step);
        }
        for (int step : c.scale) {
            TVek_Path& l = s.doc.edit(0);
            l.drawLinePath(l.StartPt(), l.EndPt() + TPointF(float(step), 0));
            s.history.oweScalingSnapshot(step);
        }
        // Counted before the undo: the empty document and the line make 2. With a step owed, the
        // undo first adds a third entry and then takes it off, giving 2 again; with none owed it
        // takes off the line's entry, giving 1.
        const int count = s.history.undoCount();
        ASSERT_TRUE(s.undo()) << c.name;
        EXPECT_EQ(s.history.requireSnapshotRotate(), 0);
        EXPECT_EQ(s.history.requireSnapshotScale(), 0);
        // With an owed step, the undo undoes exactly the wheel steps; without,
        // it undoes the line before them.
        EXPECT_EQ(s.history.undoCount(), c.owes ? count : count - 1) << c.name;
        if (c.owes)
            EXPECT_EQ(documentText(s.doc, s.list()), before) << c.name;
        else
            EXPECT_TRUE(s.doc.isEmpty()) << c.name;
    }

    // An owed step before redo is a new change: nothing is left to redo.
    Session s(4);
    s.doc.add(line({0, 0}, {10, 0}, s.ids.newShapeID()), 0);
    s.history.takeUndoSnapshot(s.doc, s.list());
    s.doc.add(line({0, 5}, {10, 5}, s.ids.newShapeID()), 0);
    s.history.takeUndoSnapshot(s.doc, s.list());
    ASSERT_TRUE(s.undo());
    // The owed step makes redo take a snapshot first, which empties the redo list, so redo returns
    // false and the second line stays undone.
    s.history.oweRotationSnapshot(1);
    EXPECT_FALSE(s.redo());
    EXPECT_EQ(s.doc.count(), 1);
}

TEST(UndoHistory, SnapshotRoundsLinesAndSharesUnchangedShapes) {
    Session s(8);
    s.doc.add(line({1.00004f, 2}, {3, 4}, 1), 0);
    s.doc.add(circle({5, 5}, 2, 2), 0);
    s.history.takeUndoSnapshot(s.doc, s.list());
    EXPECT_EQ(s.doc.at(0).StartPt(), TPointF(1, 2)) << "the live line is rounded";
    // This reference is used before the next snapshot is added. Later checks reach the same
    // snapshot as undoList()[1], entry 0 being the empty document, so they don't depend on entries
    // staying in place as the list grows.
    const TShapeList& first = s.history.current()->shapes;
    EXPECT_EQ(s.doc.sharedAt(0), first.sharedAt(0));
    EXPECT_EQ(s.doc.sharedAt(1), first.sharedAt(1));

    s.doc.edit(1).drawEllipsePath({6, 6}, 4, 4);
    s.history.takeUndoSnapshot(s.doc, s.list());
    const TShapeList& second = s.history.current()->shapes;
    EXPECT_EQ(second.sharedAt(0), s.history.undoList()[1].shapes.sharedAt(0)) << "an unchanged shape is shared";
    EXPECT_NE(second.sharedAt(1), s.history.undoList()[1].shapes.sharedAt(1));
    EXPECT_EQ(s.history.undoList()[1].shapes.at(1).StoredCenter(), TPointF(5, 5));
}

TEST(UndoHistory, MemoPrintPagesAndSaveTimeStayOutOfTheHistory) {
    Session s(9);
    s.doc.add(line({0, 0}, {10, 0}, 1), 0);
    s.history.takeUndoSnapshot(s.doc, s.list());
    // Memo, print page and save time are set after the snapshot, so no snapshot holds them; an
    // undo that replaced the whole document would lose them.
    s.doc.setMemo(QStringLiteral("notes"));
    s.doc.printPages().push_back(TPrintPage{{200, 0}, false, 2});
    const QDateTime saved = QDateTime::fromSecsSinceEpoch(5000);
    s.doc.setLastSavedTime(saved);
    // Cleared so that the flag found set after the undo must come from the undo itself.
    s.doc.setIsChanged(false);
    const auto pages = s.doc.printPages();
    const QDateTime now = QDateTime::fromSecsSinceEpoch(9000);
    // The time is handed in rather than read from the clock, which lets the change and operation
    // times be compared exactly.
    ASSERT_TRUE(s.history.performDocumentUndo(s.doc, s.list(), now));
    EXPECT_TRUE(s.doc.isEmpty());
    EXPECT_EQ(s.doc.Memo(), QStringLiteral("notes"));
    EXPECT_EQ(s.doc.printPages(), pages);
    EXPECT_EQ(s.doc.LastSavedTime(), saved);
    EXPECT_TRUE(s.doc.IsChanged());
    EXPECT_EQ(s.doc.LastChangeTime(), now) << "changed after the last save, so auto-save keeps it";
    EXPECT_EQ(s.doc.LastOperatedTime(), now);
}

TEST(UndoHistory, HooksRunAroundEveryReplacement) {
    Session s(10);
    struct Listener final : TUndoListener {
        QStringList calls;
        void beforeDocumentReplaced(TDocumentChange c) override { calls << QStringLiteral("before %1").arg(int(c)); }
        void documentReplaced(TDocumentChange c) override { calls << QStringLiteral("after %1").arg(int(c)); }
        void historyChanged() override { calls << QStringLiteral("actions"); }
    } listener;
    QStringList& calls = listener.calls;
    // Set after the Session's own first snapshot, so that one is not in the record.
    s.history.setListener(&listener);
    s.doc.add(line({0, 0}, {10, 0}, 1), 0);
    s.history.takeUndoSnapshot(s.doc, s.list());
    s.undo();
    s.redo();
    s.redo();  // nothing to redo: no hook
    // A snapshot reports just the changed history. A replacement is framed by before and after,
    // with 1 for undo and 2 for redo, and reports the history last, when the new undo and redo
    // counts can be read.
    const QStringList expected = {"actions",  "before 1", "after 1", "actions",
                                  "before 2", "after 2",  "actions"};
    EXPECT_EQ(calls, expected);
}

TEST(UndoHistory, ClearAllCanBeUndone) {
    Session s(11);
    for (int i = 0; i < 10; ++i)
        s.randomEdit();
    const QString before = documentText(s.doc, s.list());
    // clearDocument is not given the history, so the clearing becomes undoable through the
    // snapshot taken next.
    clearDocument(s.doc, s.list(), nullptr);
    s.history.takeUndoSnapshot(s.doc, s.list());
    EXPECT_TRUE(s.doc.isEmpty());
    ASSERT_TRUE(s.undo());
    EXPECT_EQ(documentText(s.doc, s.list()), before);

    s.history.clearUndoStacks();
    s.history.clearRedoStacks();
    EXPECT_EQ(s.history.undoCount(), 0);
    EXPECT_FALSE(s.history.canRedo());
    // A window that starts without a snapshot: the first change cannot be undone, the second can.
    s.history.takeUndoSnapshot(s.doc, s.list());
    EXPECT_FALSE(s.undo());
    s.randomEdit();
    EXPECT_TRUE(s.undo());
}
