// Invariants under test: a change that an exception ends puts the shapes,
// their selection and stitch links, intersections, identifier counter,
// tracing images, the select-next mode's hole and history back as they
// were; a change opened inside another is one step
// with it; undo in the middle of a drag, edge drag or band ends it and
// nothing reads the shape the undo took away; shapes and tracing images share one order of
// undo and redo, and a step shares the pictures instead of copying them.
#include "tools/editor_change.h"

#include "drag_fixture.h"
#include "core/errors.h"
#include "model/vek_path_json.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "support/test_irons.h"
#include "tools/align_commands.h"
#include "tools/editor_core.h"
#include "tools/selection_commands.h"
#include "tools/stitch_order.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>

namespace {

constexpr TShiftState kCtrl = 4;

// Everything a change may write, as text: each shape with its selection, the
// intersections by shape identifiers, the counter, the images' placements
// and the history's size.
QString everything(const TEditorCore& core) {
    QStringList out;
    const TShapeList& doc = core.document();
    for (int i = 0; i < doc.count(); ++i)
        out << QString::fromUtf8(toJson(doc.at(i))) +
                   (core.selection().contains(doc.keyAt(i)) ? QStringLiteral(" selected") : QString());
    for (const TIntersection& x : core.documentState().FIntersections.intersections().items()) {
        const TVek_Path* a = doc.findPathByKey(x.Key1);
        const TVek_Path* b = doc.findPathByKey(x.Key2);
        out << QStringLiteral("x %1-%2").arg(a ? a->ID() : -9).arg(b ? b->ID() : -9);
    }
    out << QStringLiteral("last id %1").arg(core.ids().lastID());
    for (const auto& image : core.tracing().FBackdrops)
        out << QStringLiteral("image %1,%2").arg(image->LeftTop().x).arg(image->LeftTop().y);
    out << QStringLiteral("steps %1/%2").arg(core.history().undoCount()).arg(core.history().redoCount());
    return out.join(QLatin1Char('\n'));
}

std::shared_ptr<TBackdrop> image() {
    auto b = std::make_shared<TBackdrop>();
    b->setBitmap(QImage(30, 30, QImage::Format_ARGB32));
    b->setDPI(300.0f);
    return b;
}

class EditorChange : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    // Two crossing lines, the first selected, and one image, as the only
    // history step.
    void SetUp() override {
        const int first = addCommittedShape(core, doc_shapes::line({0, 0}, {10, 10}, -1));
        core.selection().select(core.document().keyAt(first));
        addCommittedShape(core, doc_shapes::line({0, 10}, {10, 0}, -1));
        core.tracing().FBackdrops.append(image());
        core.startHistory();
    }
    TPointF imageAt(int i) const { return core.tracing().FBackdrops.at(i)->LeftTop(); }
};

}  // namespace

TEST_F(EditorChange, ThrowingInTheMiddleLeavesEverythingAsBefore) {
    struct Case {
        const char* name;
        std::function<void(TEditorCore&)> before;  // how the document differs from the newest step
        bool onlyEdits = false;  // the change edits shapes and takes nothing else
    };
    // A gesture's step that is no history step leaves the document ahead of
    // the newest step: the change keeps what it overwrites itself.
    const auto aheadOfHistory = [](TEditorCore& c) {
        auto change = c.change();
        change.edit(1).drawLinePath({0, 12}, {12, 0});
        change.commitWithoutStep();
    };
    const std::vector<Case> cases = {
        {"the document is the newest step", [](TEditorCore&) {}},
        {"the selection changed since", [](TEditorCore& c) { c.selection().select(c.document().keyAt(1)); }},
        {"ahead of the newest step", aheadOfHistory},
        {"ahead of the newest step, edits only", aheadOfHistory, true},
    };
    for (const Case& c : cases) {
        c.before(core);
        const QString was = everything(core);
        const int refreshes = window.refreshes;
        EXPECT_THROW(
            {
                auto change = core.change();
                change.edit(0).drawLinePath({0, 0}, {50, 50});
                if (c.onlyEdits) {
                    change.edit(1).drawLinePath({1, 1}, {2, 2});
                    change.edit(1).drawLinePath({3, 3}, {4, 4});
                    change.edit(0).drawLinePath({5, 5}, {6, 6});
                    throw UserError(QStringLiteral("half way"));
                }
                change.add(doc_shapes::line({5, 0}, {5, 20}, -1));
                change.remove(1);
                change.intersections().addIntersectionsOfIndex(change.document(), 0);
                change.ids().newShapeID();
                change.backdrops().front()->setLeftTop({7, 7});
                change.backdrops().append(image());
                throw UserError(QStringLiteral("half way"));
            },
            UserError)
            << c.name;
        EXPECT_EQ(everything(core).toStdString(), was.toStdString()) << c.name;
        EXPECT_EQ(window.refreshes, refreshes) << c.name;
    }
}

TEST_F(EditorChange, AChangeOpenedInsideAnotherIsOneStepWithIt) {
    const int steps = core.history().undoCount();
    {
        auto outer = core.change();
        const int index = outer.add(doc_shapes::line({20, 0}, {20, 20}, -1));
        addCommittedShape(core, doc_shapes::line({15, 5}, {30, 5}, -1));  // a feature the command calls
        EXPECT_EQ(core.history().undoCount(), steps) << "the inner commit waits for the outer change";
        outer.commit({outer.document().at(index).ID()});
    }
    EXPECT_EQ(core.history().undoCount(), steps + 1);
    EXPECT_EQ(core.history().current()->intersections.count(), 2) << "the joined shape's crossing too";
    ASSERT_TRUE(core.undo());
    EXPECT_EQ(core.document().count(), 2);
}

TEST_F(EditorChange, ShapesAndTracingImagesShareOneOrderOfUndoAndRedo) {
    auto moveImage = [this](TPointF to) {
        auto change = core.change();
        change.backdrops().front()->setLeftTop(to);
        change.commit();
    };
    addCommittedShape(core, doc_shapes::line({20, 0}, {20, 20}, -1));
    moveImage({10, 10});
    addCommittedShape(core, doc_shapes::line({30, 0}, {30, 20}, -1));
    // A step shares the picture with the image it was taken from.
    EXPECT_EQ(core.history().current()->backdrops.at(0).Bitmap().constBits(),
              core.tracing().FBackdrops.at(0)->Bitmap().constBits());

    const std::vector<std::pair<int, TPointF>> back = {{3, {10, 10}}, {3, {0, 0}}, {2, {0, 0}}};
    for (const auto& [shapes, at] : back) {
        ASSERT_TRUE(core.undo());
        EXPECT_EQ(core.document().count(), shapes);
        EXPECT_EQ(imageAt(0), at);
    }
    const std::vector<std::pair<int, TPointF>> forth = {{3, {0, 0}}, {3, {10, 10}}, {4, {10, 10}}};
    for (const auto& [shapes, at] : forth) {
        ASSERT_TRUE(core.redo());
        EXPECT_EQ(core.document().count(), shapes);
        EXPECT_EQ(imageAt(0), at);
    }
    EXPECT_FALSE(core.canRedo());
}

class UndoDuringPointerWork : public DragTest {};

TEST_F(UndoDuringPointerWork, EndsTheDragOrBandAndNothingReadsTheShapeItTookAway) {
    struct Case {
        const char* name;
        TPointF press;
        TShiftState shift;
    };
    const std::vector<Case> cases = {
        {"a drag of the shape the undo removes", {25, 10}, 0},
        {"a drag of its end", {100, 10}, 0},
        {"a band", {50, 50}, kCtrl},
    };
    for (const Case& c : cases) {
        reset();
        core.startHistory();
        line({0, 0}, {100, 0});
        line({0, 10}, {100, 10}, true);  // the newest step: undo takes it away
        const int steps = core.history().undoCount();
        core.pboxMouseMove(at(c.press));
        core.pboxMouseDown(at(c.press, TPointerButton::Left, c.shift));
        core.pboxMouseMove(at(c.press + TPointF(1, 0), TPointerButton::None, c.shift));
        const TPointerToolState& p = core.pointer();
        ASSERT_TRUE(p.FIsShapeDragging || p.FIsEdgeDragging || p.FIsRangeSelecting) << c.name;

        ASSERT_TRUE(core.undo()) << c.name;
        EXPECT_FALSE(p.FIsShapeDragging || p.FIsEdgeDragging || p.FIsRangeSelecting || p.FIsMouseDown) << c.name;
        EXPECT_TRUE(p.FDraggingEdges.empty()) << c.name;
        ASSERT_EQ(core.document().count(), 1) << c.name;

        // The rest of the gesture acts on nothing: no step, no selection.
        core.pboxMouseMove(at(c.press + TPointF(20, 5), TPointerButton::None, c.shift));
        core.pboxMouseUp(at(c.press + TPointF(20, 5), TPointerButton::Left, c.shift));
        EXPECT_EQ(core.history().undoCount(), steps - 1) << c.name;
        EXPECT_EQ(core.document().at(0).StartPt(), TPointF(0, 0)) << c.name;
        EXPECT_TRUE(core.selection().isEmpty()) << c.name;
    }
}

// The window throws from a call a feature makes after its first write and
// before its end: the busy cursor going off, or the question which text is
// being edited.
namespace {
class FailingWindow : public FakeEditorWindow {
public:
    using FakeEditorWindow::FakeEditorWindow;
    void setBusyCursor(bool busy) override {
        FakeEditorWindow::setBusyCursor(busy);
        if (!busy && failBusyEnd)
            throw UserError(QStringLiteral("half way"));
    }
    TShapeId editingText() const override {
        if (failEditingText)
            throw UserError(QStringLiteral("half way"));
        return kNoShape;
    }
    // The history's clock, read when a step is taken: the last thing a
    // command does, after all its writes.
    QDateTime now() const override {
        if (failClock)
            throw UserError(QStringLiteral("half way"));
        return FakeEditorWindow::now();
    }
    bool failBusyEnd = false;
    bool failEditingText = false;
    bool failClock = false;
};
}  // namespace

TEST(FeatureFailingHalfWay, LeavesTheShapesTheirCrossingsSelectionAndHistoryAsBefore) {
    struct Case {
        const char* name;
        bool FailingWindow::*fail;
        std::function<void(TEditorCore&)> feature;
    };
    const std::vector<Case> cases = {
        {"aligning, after it moved the shapes", &FailingWindow::failBusyEnd,
         [](TEditorCore& c) { alignSelectedShapes(c, TAlignment::Left); }},
        {"deleting, after it took their crossings away", &FailingWindow::failEditingText,
         [](TEditorCore& c) { c.selectionCommands().deleteSelectedShapes(); }},
    };
    for (const Case& c : cases) {
        RecordingPrompts prompts;
        FailingWindow window{prompts};
        TEditorCore core{window};
        {
            // Two selected lines, both crossed by a third.
            auto change = core.change();
            for (const TVek_Path& shape : {doc_shapes::line({0, 0}, {10, 10}, -1), doc_shapes::line({20, 0}, {25, 10}, -1)})
                core.selection().select(core.document().keyAt(change.add(shape)));
            change.add(doc_shapes::line({-5, 5}, {40, 5}, -1));
            std::vector<int> ids;
            for (const TVek_Path& shape : core.document())
                ids.push_back(shape.ID());
            change.commit(ids);
        }
        core.startHistory();
        ASSERT_EQ(core.intersections().intersections().count(), 2) << c.name;
        const QString was = everything(core);

        window.*c.fail = true;
        EXPECT_THROW(c.feature(core), UserError) << c.name;
        EXPECT_EQ(everything(core).toStdString(), was.toStdString()) << c.name;
    }
}

// Commands over holes and tracing images whose step cannot be taken: the
// holes' links, the select-next mode's last hole, the images and the
// selection stay as they were.
TEST(CommandFailingAtItsStep, LeavesTheLinksTheSelectNextModeImagesAndHistoryAsBefore) {
    struct Case {
        const char* name;
        std::function<void(TEditorCore&)> command;
    };
    const std::vector<Case> cases = {
        {"linking a clicked hole after the last one",
         [](TEditorCore& c) { c.stitchOrder().linkClickedHole(c.document().indexOfID(3)); }},
        {"ordering the selected holes nearest first",
         [](TEditorCore& c) { c.stitchOrder().actFixStitchingOrderExecute(); }},
        {"ending the stitches after the selected holes",
         [](TEditorCore& c) { c.stitchOrder().actEndsStitchHereExecute(); }},
        {"deleting the selected holes", [](TEditorCore& c) { c.selectionCommands().deleteSelectedShapes(); }},
        {"moving and adding tracing images",
         [](TEditorCore& c) {
             auto change = c.change();
             change.backdrops().front()->setLeftTop({7, 7});
             change.backdrops().append(image());
             change.commit();
         }},
    };
    for (const Case& c : cases) {
        RecordingPrompts prompts;
        FailingWindow window{prompts};
        TEditorCore core{window};
        {
            // Holes 1 -> 2, hole 3 alone; 1 and 3 selected.
            static const TPrickingIronRef d = iron("D", 0.8f, 2.2f, 32.0f);
            auto change = core.change();
            for (int id : {1, 2, 3}) {
                TVek_Path hole(0, 0xFF000000, 1.0f, TStrokeDash::Solid, id);
                hole.createStichPath({float(id) * 5, 0}, false, d, 90.0f, 0.0f);
                hole.setNextStitchID(id == 1 ? 2 : -1);
                hole.setPrevStitchID(id == 2 ? 1 : -1);
                const int i = change.add(std::move(hole));
                if (id != 2)
                    core.selection().select(change.document().keyAt(i));
            }
            change.commit();
        }
        core.tracing().FBackdrops.append(image());
        core.startHistory();
        core.stitchOrder().actSelectNextStitchingHoleExecute();
        ASSERT_EQ(core.stitchOrder().lastHole(), 1) << c.name;
        const QString was = everything(core);

        window.failClock = true;
        EXPECT_THROW(c.command(core), UserError) << c.name;
        EXPECT_EQ(everything(core).toStdString(), was.toStdString()) << c.name;
        EXPECT_EQ(core.stitchOrder().lastHole(), 1) << c.name;
    }
}
