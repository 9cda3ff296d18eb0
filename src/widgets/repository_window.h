#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class Prompts;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TEditorCore;
class TRepositoryEditor;
class TRepositoryTreeItem;
class TVek_Path;
struct TRepositoryEntry;

// The template repository window: modeless, on top of the main window. The
// user browses the parts in their folders, places a copy in the drawing and
// arranges the tree: new folders, names, deletion, sorting, up and down and
// moves into another folder. The items carry the folder or part they show
// (item data); the nodes know nothing of the items. While it is shown with a
// part selected, the core holds a copy of that part (the dot and marking
// tools place it); none while it is hidden.
class TfrmRepository : public QWidget {
    Q_OBJECT
public:
    TfrmRepository(Prompts& prompts, TEditorCore& core, QWidget* parent);

    // The repository it shows and arranges; kept until the next call.
    void setEditor(TRepositoryEditor& editor) { FEditor = &editor; }
    // Fills the view: without a parent item the whole view from the root
    // node, each folder's sub-folders first, then its parts.
    void setRepositoryTree(QTreeWidgetItem* parent, TRepositoryTreeItem& node);
    // The six built-in folders take their names in the current language.
    void translateFolder();
    // Leaves move mode.
    void clearMoveStatus();
    bool moveMode() const { return FMoveMode; }
    // The part of the selected item; null when none or a folder is selected.
    TVek_Path* getSelectedTemplate() const;
    void updateButtonStatus();
    QTreeWidgetItem* findTreeViewItemFromShape(const TVek_Path* part) const;
    // Every folder item's expanded state into its node (before the tree is written).
    void storeExpandedStates();

    // The components, by their names.
    QPushButton* sbAddToCanvas = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* sbRename = nullptr;
    QPushButton* btnSortTemplate = nullptr;
    QPushButton* sbDelete = nullptr;
    QPushButton* sbRT_NewFolder = nullptr;
    QPushButton* sbRT_Move = nullptr;
    QPushButton* sbRT_Up = nullptr;
    QPushButton* sbRT_Down = nullptr;
    QWidget* pnlMoveCaption = nullptr;
    QTreeWidget* tvRepository = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sbAddToCanvasClick();
    void sbRenameClick();
    void btnSortTemplateClick();
    void sbDeleteClick();
    void sbRT_NewFolderClick();
    void sbRT_MoveClick();
    void sbRT_UpClick();
    void sbRT_DownClick();
    void tvRepositoryClick(QTreeWidgetItem* clicked);
    void tvRepositoryDblClick(QTreeWidgetItem* item);
    void tvRepositoryChange();
    void stepSelected(bool up);

    // Item data: what an item shows, and the folder an item's children are in.
    static TRepositoryEntry entryOf(const QTreeWidgetItem* item);
    TRepositoryTreeItem& folderOfChildren(const QTreeWidgetItem* parentItem) const;
    QTreeWidgetItem* parentItemOf(QTreeWidgetItem* item) const;
    QTreeWidgetItem* newFolderItem(TRepositoryTreeItem& node);
    // The selected items in display order.
    QList<QTreeWidgetItem*> selectedInOrder() const;
    // The same for a command that changes the tree: move mode ends first, so
    // no marked item outlives its node. Empty: the command does nothing.
    QList<QTreeWidgetItem*> selectionForChange();
    // Takes the child item out of its parent and puts it under newParent at
    // index (-1: last), keeping the expanded states of it and all below it.
    void reinsert(QTreeWidgetItem* item, QTreeWidgetItem* newParent, int index);
    // The core's copy of the shown part, from the selection and visibility.
    void publishShownTemplate();

    Prompts& FPrompts;
    TEditorCore& FCore;
    TRepositoryEditor* FEditor = nullptr;
    TRepositoryTreeItem* FTreeRoot = nullptr;
    QIcon FFolderIcon;  // the style's folder symbol
    bool FMoveMode = false;
    QList<QTreeWidgetItem*> FMoveList;
};
