// Invariants under test: the layer list always shows the document's layer
// table (order, names, independent marks, visibility ticks) with the active
// layer chosen; a press on a check box never changes the active layer; each
// command driven from the panel is one history step that undo takes back,
// and the list shows the earlier state again; hiding and showing all are no
// steps; the memo box marks the project changed without a step.
#include "widgets/layer_panel.h"

#include "model/intersection_upkeep.h"
#include "tools/layer_commands.h"
#include "model/shape_ids.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "support/recording_prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>

#include "support/fake_editor_window.h"
#include "tools/editor_core.h"

#include <gtest/gtest.h>

namespace {

// Runs the real core, commands and panel against a fake window. Tests act through mouse events and
// actions, then compare the list with the document. The declaration order matters: window needs
// prompts, core needs window, cmd needs core, and panel comes last so that it is destroyed before
// all it uses.
class LayerPanel : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    // This and the following references point into the core, so they show the current state after
    // each command or undo without being fetched again. The active layer can be written, which
    // lets a test set an invalid one.
    const TShapeList& doc = core.document();
    const TUndoHistory& history = core.history();
    int& active = core.layers().FActiveLayer;
    int& old = core.layers().FOldActiveLayer;
    bool& moveMode = core.layers().FIsLayerMoveMode;
    bool& ignore = core.layers().FIgnoreLayer;
    int& repaints = window.refreshes;
    TLayerCommands cmd{core};
    // A pointer because the panel is built in SetUp, after the document has its three layers.
    std::unique_ptr<TLayerPanel> panel;

    void SetUp() override {
        {
            // The document already has one layer, so these two make Layer 1 to Layer 3. The block
            // ends the change before the history starts.
            TChange change = core.change();
            change.wholeList().addLayer(-1);
            change.wholeList().addLayer(-1);
            change.commit();
        }
        // Started after the layers exist, so undo cannot remove them. The count stands at 1 from
        // here on: a test that expects 1 means no step was made, and 2 means one step.
        core.startHistory();
        panel = std::make_unique<TLayerPanel>(cmd, prompts);
        panel->resize(240, 320);
        // Clicks are aimed at item rectangles, so the list must be laid out at a known size before
        // the tests ask for positions.
        panel->show();
        // Undo and redo tell the window, which shows the table again.
        window.onDocumentReplaced = [this](TDocumentChange) { panel->refreshLayerList(); };
    }
    // Closes the menu while the panel still exists, since the members are destroyed only after
    // TearDown.
    void TearDown() override { panel->popupMenu()->hide(); }

    TLayerList& list() { return *panel->list(); }
    // Gives the texts as shown, including the "** **" around an independent layer's name, not the
    // names stored in the document.
    QStringList texts() {
        QStringList out;
        for (int i = 0; i < list().count(); ++i)
            out << list().item(i)->text();
        return out;
    }
    // "+" ticked, "-" not, per item.
    QString ticks() {
        QString out;
        for (int i = 0; i < list().count(); ++i)
            out += list().item(i)->checkState() == Qt::Checked ? QLatin1Char('+') : QLatin1Char('-');
        return out;
    }
    // Unless exactly one item is selected, this returns the count in angle brackets, so a failed
    // comparison tells how many were chosen.
    QString chosen() {
        const QList<QListWidgetItem*> items = list().selectedItems();
        return items.size() == 1 ? items.front()->text() : QStringLiteral("<%1 chosen>").arg(items.size());
    }
    void mouse(QEvent::Type type, QPoint pos) {
        // Qt reports the buttons held after the event, so a release carries none, while the button
        // that caused it is still the left one.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent ev(type, QPointF(pos), list().viewport()->mapToGlobal(QPointF(pos)), Qt::LeftButton, buttons,
                       Qt::NoModifier);
        // Item views take mouse input on their viewport, so the event goes there, and positions
        // are in viewport coordinates.
        QApplication::sendEvent(list().viewport(), &ev);
    }
    void clickAt(QPoint pos) {
        mouse(QEvent::MouseButtonPress, pos);
        mouse(QEvent::MouseButtonRelease, pos);
    }
    // Aims four pixels inside the right edge, away from the check box, so that the press chooses
    // the row and does not tick it.
    void clickItem(int row) {
        const QRect r = list().visualItemRect(list().item(row));
        clickAt(QPoint(r.right() - 4, r.center().y()));
    }
    void clickCheck(int row) { clickAt(list().checkIndicatorRect(list().item(row)).center()); }
    // Sends the full sequence a real double click has: press, release, double-click, release. The
    // first pair already chooses the row, so a test of the double click also covers what the
    // single click does before it.
    void doubleClickItem(int row) {
        const QRect r = list().visualItemRect(list().item(row));
        const QPoint pos(r.right() - 4, r.center().y());
        clickAt(pos);
        mouse(QEvent::MouseButtonDblClick, pos);
        mouse(QEvent::MouseButtonRelease, pos);
    }
    // A failed ASSERT leaves only this helper, not the calling test, so checks after the call
    // still run.
    void trigger(const char* name) {
        QAction* a = panel->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    bool undo() { return core.undo(); }
    // A line with its intersections as one change (a step of its own
    // unless the test has a change open).
    int addLine(TPointF a, TPointF b, int layer, bool selected) {
        TChange change = core.change();
        TVek_Path s(0, 0xFF000000, 1, TStrokeDash::Solid, change.ids().newShapeID());
        s.drawLinePath(a, b);
        // The path is moved into the document here, so its ID is read back from the stored shape
        // and not from s.
        const int index = change.add(std::move(s), layer);
        // Selection goes by key and not by index, so the index is turned into a key first.
        core.selection().set(change.document().keyAt(index), selected);
        const int id = change.document().at(index).ID();
        change.commit(std::vector<int>{id});
        return id;
    }
};

TEST_F(LayerPanel, PartsCarryTheirNamesAndActionsTheirKeys) {
    for (const char* name : {"lblLayerCaption", "btnAddLayer", "btnDeleteLayer", "lbLayers", "chkHighlightActiveLayer",
                             "pmnLayerList"})
        EXPECT_NE(panel->findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(panel->objectName(), QStringLiteral("pnlLayer"));
    EXPECT_EQ(panel->addButton()->text(), QStringLiteral("+"));
    EXPECT_EQ(panel->deleteButton()->toolTip(), QStringLiteral("Delete the current layer"));
    EXPECT_EQ(panel->highlightBox()->text(), QStringLiteral("No layer highlight"));
    struct Row {
        const char* name;
        const char* keys;
        const char* text;
    };
    for (const Row& r : {Row{"actLayer_AddNewLayer", "Ctrl+Alt+N", "Add a new layer"},
                         Row{"actLayer_DeleteLayer", "Ctrl+Alt+D", "Delete layer"},
                         Row{"actLayer_ChangeName", "Ctrl+Alt+C", "Change layer name"},
                         Row{"actLayer_MoveUp", "Ctrl+Alt+U", "Move layer one up"},
                         Row{"actLayer_MoveDown", "Ctrl+Alt+J", "Move layer one down"},
                         Row{"actLayer_ToggleIndependentLayer", "", "Set or Unset as Independent Layer"},
                         Row{"actLayer_HideOtherLayers", "Ctrl+Alt+H", "Hide other layers"},
                         Row{"actLayer_ShowAllLayers", "Ctrl+Alt+A", "Show all layers"},
                         Row{"actLayer_IgnoreLayer", "Ctrl+Alt+I", "Toggle Layer Ignore Mode"},
                         Row{"actLayer_HighlightShapesOnCurrentLayer", "Ctrl+Alt+E",
                             "Toggle Highlighting the shapes on the active layer"},
                         Row{"actLayer_MergeIntoBelow", "Ctrl+Alt+M", "Merge with below layer"},
                         Row{"actLayer_FlattenAllLayers", "Ctrl+Alt+F", "Flatten all layers"},
                         Row{"actLayer_MoveSelectedShapesToTheLayerBelow", "Ctrl+Alt+Y",
                             "Move the selected shapes to the layer below"},
                         Row{"actLayer_DuplicateSelectedShapesOnBelowLayer", "",
                             "Duplicate the selected shapes on the layer below"},
                         Row{"actLayer_MoveToAnotherLayer", "Ctrl+Alt+Q", "Move selected shapes to another layer"},
                         Row{"actLayer_ActivateLayerOfSelectedShape", "",
                             "Activate the layer of the shape under the mouse cursor"}}) {
        QAction* a = panel->action(QLatin1String(r.name));
        ASSERT_NE(a, nullptr) << r.name;
        // toString() gives the portable form by default, so the expected key names hold on each
        // platform.
        EXPECT_EQ(a->shortcut().toString(), QLatin1String(r.keys)) << r.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(r.text)) << r.name;
        EXPECT_TRUE(panel->popupMenu()->actions().contains(a)) << r.name;
    }
    EXPECT_EQ(panel->shapeMenuAction()->menu()->actions().size(), 4);
}

TEST_F(LayerPanel, ListShowsTheTableWithTheActiveLayerChosen) {
    EXPECT_EQ(texts(), (QStringList{"Layer 1", "Layer 2", "Layer 3"}));
    EXPECT_EQ(ticks(), QStringLiteral("+++"));
    EXPECT_EQ(chosen(), QStringLiteral("Layer 1"));

    {
        TChange change = core.change();
        change.wholeList().SetIsIndependentLayer(2, true);
        change.wholeList().SetlayerVisible(1, false);
        change.wholeList().SetlayerVisible(0, false);
        change.commit();
    }
    active = 42;  // names no layer: the first visible one is chosen
    // The refresh repairs the active layer and does not just display another one. Layers 0 and 1
    // are hidden, so the invalid 42 is replaced by 2, and the variable itself changes.
    panel->refreshLayerList();
    EXPECT_EQ(texts(), (QStringList{"Layer 1", "Layer 2", "** Layer 3 **"}));
    // An independent layer is marked twice, by the stars around its name and by opaque red text.
    EXPECT_EQ(list().item(2)->foreground().color().rgba(), 0xFFFF0000u);
    EXPECT_EQ(ticks(), QStringLiteral("--+"));
    EXPECT_EQ(active, 2);
    EXPECT_EQ(chosen(), QStringLiteral("** Layer 3 **"));
}

TEST_F(LayerPanel, ClickingChoosesTheLayerAndTickingDoesNot) {
    clickItem(1);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(old, 1);
    EXPECT_EQ(chosen(), QStringLiteral("Layer 2"));

    clickCheck(2);  // hide layer 3: a history step, the active layer stays
    EXPECT_EQ(ticks(), QStringLiteral("++-"));
    EXPECT_FALSE(doc.GetlayerVisible(2));
    EXPECT_EQ(active, 1);
    EXPECT_EQ(chosen(), QStringLiteral("Layer 2"));
    // The history began at 1, so hiding one layer makes 2 and showing it again makes 3. Each tick
    // is a step of its own.
    EXPECT_EQ(history.undoCount(), 2);
    EXPECT_TRUE(doc.IsChanged());

    clickCheck(2);
    EXPECT_EQ(ticks(), QStringLiteral("+++"));
    EXPECT_EQ(history.undoCount(), 3);
    // Takes back only the second tick, so layer 3 is hidden again. The chosen layer is no part of
    // what the undo changes here.
    ASSERT_TRUE(undo());
    EXPECT_EQ(ticks(), QStringLiteral("++-"));
    EXPECT_EQ(chosen(), QStringLiteral("Layer 2"));
}

TEST_F(LayerPanel, AddRenameHideAndUndoEachStep) {
    // Holds the list as it looked after each step, starting with the untouched state. That first
    // entry matches the history's starting count of 1, so the size of this vector must equal the
    // undo count at the end.
    std::vector<std::pair<QStringList, QString>> seen{{texts(), ticks()}};
    panel->addButton()->click();
    // The new layer goes directly below the active one and not to the end, and the active layer
    // stays chosen.
    EXPECT_EQ(texts(), (QStringList{"Layer 1", "Layer 4", "Layer 2", "Layer 3"}));
    EXPECT_EQ(chosen(), QStringLiteral("Layer 1"));
    seen.push_back({texts(), ticks()});

    // The reply is queued before the trigger, because the command asks for the name while it runs.
    prompts.texts.push_back(QStringLiteral("Stitching"));
    trigger("actLayer_ChangeName");
    EXPECT_EQ(prompts.dialogCaptions.back(), QStringLiteral("Change Layer Name"));
    EXPECT_EQ(texts().front(), QStringLiteral("Stitching"));
    seen.push_back({texts(), ticks()});

    prompts.texts.push_back(QString());  // an empty name keeps the old one, still a step
    trigger("actLayer_ChangeName");
    EXPECT_EQ(texts().front(), QStringLiteral("Stitching"));
    seen.push_back({texts(), ticks()});

    clickCheck(3);
    EXPECT_EQ(ticks(), QStringLiteral("+++-"));
    seen.push_back({texts(), ticks()});

    ASSERT_EQ(history.undoCount(), static_cast<int>(seen.size()));
    // The last entry is the present state, so the walk starts one before it. With five entries
    // there are four undos, to states 3, 2, 1 and 0. The one for the empty name changes nothing
    // visible but still has to succeed.
    for (int step = static_cast<int>(seen.size()) - 2; step >= 0; --step) {
        ASSERT_TRUE(undo());
        EXPECT_EQ(texts(), seen[step].first) << "after undo to step " << step;
        EXPECT_EQ(ticks(), seen[step].second) << "after undo to step " << step;
        EXPECT_EQ(chosen(), texts().front()) << "after undo to step " << step;
    }
}

TEST_F(LayerPanel, IsolatingAndShowingAllAreNoSteps) {
    clickItem(1);
    trigger("actLayer_HideOtherLayers");
    EXPECT_EQ(ticks(), QStringLiteral("-+-"));
    // Only Layer 2 was visible before, so the double click goes from "-+-" to "--+": the clicked
    // layer is shown and the earlier one hidden.
    doubleClickItem(2);  // not all were visible: that one alone
    EXPECT_EQ(ticks(), QStringLiteral("--+"));
    trigger("actLayer_ShowAllLayers");
    EXPECT_EQ(ticks(), QStringLiteral("+++"));
    // Still the starting count: three changes of visibility left neither a step nor a changed
    // mark, unlike ticking a box.
    EXPECT_EQ(history.undoCount(), 1);
    EXPECT_FALSE(doc.IsChanged());
}

TEST_F(LayerPanel, ReorderAndDeleteFollowTheChosenLayer) {
    clickItem(2);
    // Layer 3 is the last row, so there is no place below it. Two moves up later it is the first
    // row, and the opposite action is disabled instead.
    EXPECT_FALSE(panel->action(QStringLiteral("actLayer_MoveDown"))->isEnabled());
    trigger("actLayer_MoveUp");
    trigger("actLayer_MoveUp");
    EXPECT_EQ(texts(), (QStringList{"Layer 3", "Layer 1", "Layer 2"}));
    EXPECT_EQ(chosen(), QStringLiteral("Layer 3"));
    EXPECT_FALSE(panel->action(QStringLiteral("actLayer_MoveUp"))->isEnabled());
    EXPECT_TRUE(panel->action(QStringLiteral("actLayer_MergeIntoBelow"))->isEnabled());

    // The 2 is the layer's ID and not its row. Layer 3 keeps that ID after moving to row 0, so the
    // line lies on the chosen layer, and deleting that layer has to ask first.
    addLine({0, 0}, {10, 10}, 2, false);  // one step, as the drawing tool makes
    prompts.answers.push_back(Prompts::Answer::No);
    panel->deleteButton()->click();
    EXPECT_EQ(texts().size(), 3);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.questions[0].text.startsWith(QStringLiteral("Deleting this layer")));

    // With Yes the layer goes together with its line, and the choice passes to the layer that now
    // stands first.
    prompts.answers.push_back(Prompts::Answer::Yes);
    trigger("actLayer_DeleteLayer");
    EXPECT_EQ(texts(), (QStringList{"Layer 1", "Layer 2"}));
    EXPECT_EQ(chosen(), QStringLiteral("Layer 1"));
    EXPECT_EQ(doc.count(), 0);

    trigger("actLayer_DeleteLayer");  // empty: no question
    EXPECT_EQ(texts(), QStringList{"Layer 2"});
    // One layer is left, so there is nothing to delete, merge, reorder, or hide and show against.
    // These commands must be off, which also keeps the document from losing its last layer.
    for (const char* name : {"actLayer_DeleteLayer", "actLayer_FlattenAllLayers", "actLayer_HideOtherLayers",
                             "actLayer_ShowAllLayers", "actLayer_MoveUp", "actLayer_MoveDown"})
        EXPECT_FALSE(panel->action(QLatin1String(name))->isEnabled()) << name;
    EXPECT_FALSE(panel->deleteButton()->isEnabled());

    // Five steps were made: two moves, one line, two deletions. Two undos bring back both layers
    // and the line, and three more remove the line and reverse the moves. The refused deletion
    // made no step.
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_EQ(texts(), (QStringList{"Layer 3", "Layer 1", "Layer 2"}));
    EXPECT_EQ(doc.count(), 1);
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_EQ(texts(), (QStringList{"Layer 1", "Layer 2", "Layer 3"}));
    EXPECT_EQ(doc.count(), 0);
}

TEST_F(LayerPanel, MoveAndCopyShapesBetweenLayers) {
    int a = 0;
    {
        // This change stays open around both addLine calls, so their own changes join it, and a
        // single undo would take both lines back.
        TChange change = core.change();  // both lines as one step
        // Only this line is selected. The other one on the same layer shows that the commands act
        // on the selection and not on the whole layer.
        a = addLine({0, 0}, {10, 10}, 0, true);
        addLine({0, 10}, {10, 0}, 0, false);
        change.commit();
    }

    trigger("actLayer_MoveSelectedShapesToTheLayerBelow");
    // The shape goes from layer 0 to layer 1, and the active layer goes with it.
    EXPECT_EQ(doc.findPathByID(a)->LayerID(), 1);
    EXPECT_EQ(chosen(), QStringLiteral("Layer 2"));

    // Selected again by ID, so the next command does not depend on what the previous one left
    // selected.
    core.selection().select(doc.keyAt(doc.indexOfID(a)));
    trigger("actLayer_DuplicateSelectedShapesOnBelowLayer");
    // The copy is appended behind the two lines, at index 2, with a new ID on the layer below.
    // That layer also becomes independent, hence the stars, and is chosen.
    EXPECT_EQ(doc.count(), 3);
    EXPECT_EQ(doc.at(2).LayerID(), 2);
    EXPECT_NE(doc.at(2).ID(), a);
    EXPECT_EQ(texts().back(), QStringLiteral("** Layer 3 **"));
    EXPECT_EQ(chosen(), QStringLiteral("** Layer 3 **"));

    // Move mode: the next layer chosen in the list receives the selection.
    core.selection().select(doc.keyAt(doc.indexOfID(a)));
    trigger("actLayer_MoveToAnotherLayer");
    EXPECT_TRUE(moveMode);
    // In move mode this click does two things: it sends the selection to the clicked layer and
    // ends the mode, so the next click only chooses again.
    clickItem(0);
    EXPECT_FALSE(moveMode);
    EXPECT_EQ(doc.findPathByID(a)->LayerID(), 0);

    // The undos run backwards through three steps: the move to layer 0, the duplication, then the
    // first move. The second one removes the copy and the independent mark together, so both
    // belong to one step.
    ASSERT_TRUE(undo());
    EXPECT_EQ(doc.findPathByID(a)->LayerID(), 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(doc.count(), 2);
    EXPECT_EQ(texts().back(), QStringLiteral("Layer 3"));
    ASSERT_TRUE(undo());
    EXPECT_EQ(doc.findPathByID(a)->LayerID(), 0);
}

// Fault: after the chosen layer was deleted, ticking a box made the deleted
// layer active again, and new shapes went onto a layer that did not exist.
TEST_F(LayerPanel, TickAfterDeletingTheChosenLayerKeepsALiveLayer) {
    // Chooses the middle layer, so that deleting it leaves a live layer on each side, and Layer 3,
    // which followed it, takes over the choice.
    clickItem(1);
    trigger("actLayer_DeleteLayer");
    clickCheck(0);
    EXPECT_TRUE(doc.hasLayer(active));
    EXPECT_TRUE(doc.hasLayer(cmd.activeLayerForNewShapes()));
    EXPECT_EQ(chosen(), QStringLiteral("Layer 3"));
}

TEST_F(LayerPanel, HighlightSwitchAndIgnoreMode) {
    // Compared with "greater than" below, because the number of repaints is not fixed, only that
    // the switch causes at least one.
    const int before = repaints;
    trigger("actLayer_HighlightShapesOnCurrentLayer");
    EXPECT_TRUE(panel->noLayerHighlight());
    EXPECT_GT(repaints, before);
    trigger("actLayer_IgnoreLayer");
    EXPECT_TRUE(ignore);
    trigger("actLayer_IgnoreLayer");
    EXPECT_FALSE(ignore);
}

TEST_F(LayerPanel, MemoTypingMarksChangedAndLeavingCommits) {
    QPlainTextEdit box;
    TProjectMemo memo(&box, cmd);
    // Setting the text from code also changes the box, so the memo has to tell it from typing, or
    // a freshly loaded project would count as changed.
    memo.setText(QStringLiteral("loaded"));
    EXPECT_FALSE(doc.IsChanged()) << "showing a read memo is no typing";

    // The cursor stands at the start after the text is set, so the memo later reads "xloaded".
    // Typing marks the document changed at once, but the text itself is not stored until the
    // pointer leaves.
    box.insertPlainText(QStringLiteral("x"));
    EXPECT_TRUE(doc.IsChanged());
    EXPECT_EQ(doc.Memo(), QString());

    box.show();
    // A widget gets the keyboard focus only in the active window, and the commit below depends on
    // that focus.
    QApplication::setActiveWindow(&box);
    box.setFocus();
    ASSERT_TRUE(box.hasFocus());
    QEvent leave(QEvent::Leave);
    // Leaving with the focus stores the text and gives up the focus. The second leave below
    // therefore finds none, and the "y" does not reach the document.
    QApplication::sendEvent(&box, &leave);
    EXPECT_EQ(doc.Memo(), QStringLiteral("xloaded"));
    EXPECT_FALSE(box.hasFocus());
    // Leaving without the focus commits nothing.
    box.insertPlainText(QStringLiteral("y"));
    QApplication::sendEvent(&box, &leave);
    EXPECT_EQ(doc.Memo(), QStringLiteral("xloaded"));
    // The starting count again: storing the memo marks the project changed but makes no history
    // step, so undo does not take it back.
    EXPECT_EQ(history.undoCount(), 1);
}

}  // namespace
