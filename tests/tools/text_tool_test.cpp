// Invariants under test: a new text lives outside the document until its
// first non-empty commit, which adds it selected as one history step; a
// later commit redraws it as one step, an empty one removes it as one step;
// cancelling a new text leaves nothing behind, cancelling a document text
// gives its own text back; a settings change redraws without a step.
#include "tools/text_tool.h"
#include "support/editor_shapes.h"

#include "model/vek_path.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

namespace {

class TextTool : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    TTextEditing editing;
    TTextSettings settings;

    void SetUp() override {
        core.startHistory();
        settings.fontFamily = QFontDatabase::families().value(0);
    }
    int steps() const { return core.history().undoCount(); }
    int shapes() const { return core.document().count(); }
};

}  // namespace

TEST_F(TextTool, NewTextJoinsTheDocumentAtItsFirstCommitAndLeavesItWhenEmptied) {
    const int before = steps();
    beginTextEditing(core, editing, {10, 20}, false);
    ASSERT_TRUE(editing.isEditing());
    EXPECT_EQ(shapes(), 0);
    EXPECT_TRUE(commitEditedText(core, editing, QStringLiteral("   "), settings));
    EXPECT_EQ(shapes(), 0) << "an empty commit of a new text adds nothing";
    EXPECT_EQ(steps(), before);

    ASSERT_TRUE(commitEditedText(core, editing, QStringLiteral("  Abc "), settings));
    ASSERT_EQ(shapes(), 1);
    const TVek_Path& text = core.document().at(0);
    EXPECT_EQ(text.ShapeType(), shape_kind::Text);
    EXPECT_EQ(text.Text(), QStringLiteral("Abc"));
    EXPECT_EQ(text.StartPt(), TPointF(10, 20));
    EXPECT_TRUE(isSelected(core, text));
    EXPECT_EQ(editing.FEditingText, text.ID());
    EXPECT_EQ(steps(), before + 1);

    // A settings change redraws at once without a step; the same settings do nothing.
    const float width = core.document().at(0).getBoundary().width();
    settings.fontSize = 20;
    EXPECT_TRUE(applyTextSettings(core, editing, settings));
    EXPECT_GT(core.document().at(0).getBoundary().width(), width * 1.5f);
    EXPECT_FLOAT_EQ(core.document().at(0).FontSize(), 20.0f);
    EXPECT_FALSE(applyTextSettings(core, editing, settings));
    EXPECT_EQ(steps(), before + 1);

    ASSERT_TRUE(commitEditedText(core, editing, QStringLiteral("Abc"), settings));
    EXPECT_EQ(steps(), before + 2) << "committing the same text again is a step";

    // Cancelling a document text gives its text back and keeps the edit.
    EXPECT_EQ(cancelTextEditing(core, editing), QStringLiteral("Abc"));
    EXPECT_TRUE(editing.isEditing());

    ASSERT_TRUE(commitEditedText(core, editing, QString(), settings));
    EXPECT_EQ(shapes(), 0);
    EXPECT_FALSE(editing.isEditing());
    EXPECT_EQ(steps(), before + 3);
}

TEST_F(TextTool, CancelledOrReplacedNewTextLeavesNothing) {
    const int before = steps();
    beginTextEditing(core, editing, {0, 0}, true);
    EXPECT_FALSE(applyTextSettings(core, editing, settings)) << "nothing typed yet";
    EXPECT_EQ(cancelTextEditing(core, editing), std::nullopt);
    EXPECT_FALSE(editing.isEditing());

    // A second start gives up the first, never typed into.
    beginTextEditing(core, editing, {0, 0}, true);
    beginTextEditing(core, editing, {5, 5}, true);
    EXPECT_EQ(editing.FNewText->StartPt(), TPointF(5, 5));
    endTextEditing(editing);
    EXPECT_FALSE(editing.isEditing());
    EXPECT_EQ(shapes(), 0);
    EXPECT_EQ(steps(), before);
}

TEST(MeasureText, GrowsWithSizeAndLength) {
    const QString family = QFontDatabase::families().value(0);
    const TPointF small = measureText(family, 10, QStringLiteral("AB"));
    const TPointF large = measureText(family, 20, QStringLiteral("AB"));
    const TPointF longer = measureText(family, 10, QStringLiteral("ABAB"));
    EXPECT_GT(small.x, 0.0f);
    EXPECT_GT(small.y, 0.0f);
    EXPECT_NEAR(large.x, 2 * small.x, 0.2f * small.x);
    EXPECT_GT(longer.x, 1.5f * small.x);
}
