// Invariants under test: cut and paste are one history step each, which undo
// takes back whole; a cut whose file cannot be written and a paste of an
// empty buffer leave document, intersections and history alone.
#include "tools/clipboard_commands.h"

#include "core/errors.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Each test starts from two crossing lines, the first selected, in a history restarted on that
// drawing. A command is judged by three counts read back from the core: shapes, crossings and undo
// steps. A refused or empty command must leave all three as they were, and an undo must bring the
// first two back together.
class ClipboardCommands : public ::testing::Test {
protected:
    QTemporaryDir folder;
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    // Two crossing lines, the first selected.
    void SetUp() override {
        const int first = addCommittedShape(core, doc_shapes::line({0, 0}, {10, 10}, -1));
        core.selection().select(core.document().keyAt(first));
        addCommittedShape(core, doc_shapes::line({0, 10}, {10, 0}, -1));
        // Started after both lines are drawn, so they belong to the baseline: the tests count from
        // 1 step, 2 shapes and 1 crossing.
        core.startHistory();
    }
    int shapes() const { return core.document().count(); }
    int crossings() const { return core.documentState().FIntersections.intersections().count(); }
    int steps() const { return core.history().undoCount(); }
};

}  // namespace

TEST_F(ClipboardCommands, CutIsOneStepAndNoneWhenItsFileCannotBeWritten) {
    // The parent folders do not exist either, so no file can be created there.
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("no/such/folder"));
    EXPECT_THROW(cutSelectionCommand(core, missing), FileError);
    EXPECT_EQ(shapes(), 2);
    EXPECT_EQ(crossings(), 1);
    EXPECT_EQ(steps(), 1);

    ASSERT_TRUE(cutSelectionCommand(core, folder.path()));
    EXPECT_EQ(shapes(), 1);
    EXPECT_EQ(crossings(), 0);
    EXPECT_EQ(steps(), 2);
    EXPECT_FALSE(cutSelectionCommand(core, folder.path())) << "nothing selected is left";
    EXPECT_EQ(steps(), 2);

    ASSERT_TRUE(core.undo());
    EXPECT_EQ(shapes(), 2);
    EXPECT_EQ(crossings(), 1);
}

TEST_F(ClipboardCommands, PasteIsOneStepWithItsCrossingsAndNoneForAnEmptyBuffer) {
    EXPECT_TRUE(pasteCommand(core, {}).empty());
    EXPECT_EQ(steps(), 1);

    // The line x = 5 runs through (5, 5), where the first two already cross. It meets each of
    // them, so 1 crossing becomes 3 although all lie at one point.
    core.clipboard().FCopyBuffer = {doc_shapes::line({5, -5}, {5, 15}, 1)};
    const std::vector<int> pasted = pasteCommand(core, {});
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(shapes(), 3);
    EXPECT_EQ(crossings(), 3) << "the pasted line meets both";
    EXPECT_EQ(steps(), 2);

    ASSERT_TRUE(core.undo());
    EXPECT_EQ(shapes(), 2);
    EXPECT_EQ(crossings(), 1);
}
