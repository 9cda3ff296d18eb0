/*
 * Shows the template folders and parts as a tree and turns clicks and keys into changes of it.
 * Each item carries the address of its node, which entryOf reads back. A command takes the
 * selection, changes the nodes, through FEditor or directly, and then makes the same change to the
 * items, so the view follows without a rebuild. That works only while both keep one order: under
 * each parent the sub-folders first, then the parts. setEditor and setRepositoryTree have to come
 * before the commands, as FEditor and FTreeRoot start null.
 */
#include "widgets/repository_window.h"

#include "i18n/messages.h"
#include "library/repository_editor.h"
#include "library/repository_store.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/outer_edge.h"
#include "widgets/prompts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <QHash>
#include <QSet>

namespace {

// The first role holds the node's address as a number, the second tells whether to read it as a
// part or a folder; an item needs both, or entryOf casts to the wrong type.
constexpr int kObjectRole = Qt::UserRole;
constexpr int kIsPartRole = Qt::UserRole + 1;

// The ids of the program's own folders that take their names from the
// translation table, keyed by the id itself.
const char* const kBuiltInFolderIds[] = {
    "{A3B49CF4-19B4-4E58-BE20-355B76F5C40E}", "{8799D1DF-5129-42A9-9673-0C0D46F81C82}",
    "{2AB4D730-B592-4640-8F68-952CFBE6BED0}", "{7A088D31-0A73-4EEB-9D54-9EE015CA53A1}",
    "{C66BDC6B-5091-47BE-AC26-9D3E41B31335}", "{9FAD8492-B9CE-470B-8224-3FE4B521450C}",
};

// The red strip that asks for the destination of a move.
class TMoveCaption : public QWidget {
public:
    explicit TMoveCaption(QWidget* parent) : QWidget(parent) {}

protected:
    // The text is looked up at each paint and not kept, so a repaint picks up the wording valid
    // then.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 0, 0));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
                         i18n::text(QStringLiteral("RT_SelectMoveDestination")));
    }
};

// The buttons arrive without a parent; setParent hands them to the row, which deletes them with
// itself. The stretch between the left group and the right button takes up the spare width, so the
// right one stays at the edge.
QWidget* buttonRow(QWidget* parent, const char* name, std::initializer_list<std::pair<QPushButton*, int>> buttons,
                   QPushButton* right = nullptr, int rightWidth = 0) {
    auto* row = new QWidget(parent);
    row->setObjectName(QString::fromLatin1(name));
    row->setFixedHeight(32);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (const auto& [button, width] : buttons) {
        button->setParent(row);
        button->setMinimumWidth(width);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    if (right) {
        right->setParent(row);
        right->setMinimumWidth(rightWidth);
        layout->addWidget(right);
    }
    return row;
}

QPushButton* button(const char* name, const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    // Neither the buttons nor the tree take the keyboard focus, so key presses go to the window
    // itself, where keyPressEvent waits for Escape.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

TfrmRepository::TfrmRepository(Prompts& prompts, TEditorCore& core, QWidget* parent)
    : QWidget(parent, Qt::Tool), FPrompts(prompts), FCore(core) {
    setObjectName(QStringLiteral("frmRepository"));
    FFolderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    setWindowTitle(i18n::text(QStringLiteral("frmRepository")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    sbAddToCanvas = button("sbAddToCanvas", i18n::text(QStringLiteral("sbAddToCanvas")));
    // Its text stays English in every language.
    btnClose = button("btnClose", QStringLiteral("Close"));
    column->addWidget(buttonRow(this, "Panel1", {{sbAddToCanvas, 98}}, btnClose, 67));
    sbRename = button("sbRename", i18n::text(QStringLiteral("sbRename")));
    btnSortTemplate = button("btnSortTemplate", i18n::text(QStringLiteral("btnSortTemplate")));
    sbDelete = button("sbDelete", i18n::text(QStringLiteral("sbDelete")));
    column->addWidget(buttonRow(this, "Panel2", {{sbRename, 72}, {btnSortTemplate, 72}, {sbDelete, 58}}));
    sbRT_NewFolder = button("sbRT_NewFolder", i18n::text(QStringLiteral("sbRT_NewFolder")));
    sbRT_Move = button("sbRT_Move", i18n::text(QStringLiteral("sbRT_Move")));
    sbRT_Up = button("sbRT_Up", i18n::text(QStringLiteral("sbRT_Up")));
    sbRT_Down = button("sbRT_Down", i18n::text(QStringLiteral("sbRT_Down")));
    column->addWidget(
        buttonRow(this, "Panel3", {{sbRT_NewFolder, 78}, {sbRT_Move, 46}, {sbRT_Up, 46}, {sbRT_Down, 50}}));

    pnlMoveCaption = new TMoveCaption(this);
    pnlMoveCaption->setObjectName(QStringLiteral("pnlMoveCaption"));
    pnlMoveCaption->setFixedHeight(33);
    pnlMoveCaption->hide();
    column->addWidget(pnlMoveCaption);

    tvRepository = new QTreeWidget(this);
    tvRepository->setObjectName(QStringLiteral("tvRepository"));
    tvRepository->setHeaderHidden(true);
    tvRepository->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvRepository->setFocusPolicy(Qt::NoFocus);
    // tvRepositoryDblClick opens and closes folders itself; with Qt's own toggle as well, the two
    // would cancel each other out.
    tvRepository->setExpandsOnDoubleClick(false);
    // A drag inside the view would move items without their nodes, and the two orders would part.
    tvRepository->setDragEnabled(false);
    tvRepository->setDragDropMode(QAbstractItemView::NoDragDrop);
    column->addWidget(tvRepository, 1);

    // Nothing is selected yet, and updateButtonStatus enables these later. New folder stays
    // enabled because it also works without a selection, at the root.
    for (QPushButton* b : {sbAddToCanvas, sbRename, btnSortTemplate, sbDelete, sbRT_Move, sbRT_Up, sbRT_Down})
        b->setEnabled(false);
    resize(256, 524);

    // The handler is captured by value, since the click comes long after this lambda's call has
    // returned.
    const auto on = [this](QPushButton* b, void (TfrmRepository::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { guarded(FPrompts, [&] { (this->*handler)(); }); });
    };
    on(sbAddToCanvas, &TfrmRepository::sbAddToCanvasClick);
    on(sbRename, &TfrmRepository::sbRenameClick);
    on(btnSortTemplate, &TfrmRepository::btnSortTemplateClick);
    on(sbDelete, &TfrmRepository::sbDeleteClick);
    on(sbRT_NewFolder, &TfrmRepository::sbRT_NewFolderClick);
    on(sbRT_Move, &TfrmRepository::sbRT_MoveClick);
    on(sbRT_Up, &TfrmRepository::sbRT_UpClick);
    on(sbRT_Down, &TfrmRepository::sbRT_DownClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);
    connect(tvRepository, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { guarded(FPrompts, [&] { tvRepositoryClick(item); }); });
    connect(tvRepository, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { guarded(FPrompts, [&] { tvRepositoryDblClick(item); }); });
    // Commands that block the tree's signals silence this connection too, so they refresh the
    // buttons themselves afterwards.
    connect(tvRepository, &QTreeWidget::itemSelectionChanged, this, [this] { tvRepositoryChange(); });
}

// ---- Items and nodes -------------------------------------------------------------

TRepositoryEntry TfrmRepository::entryOf(const QTreeWidgetItem* item) {
    // Callers tell a part from a folder by which pointer is set, so the other one has to stay
    // null; for a null item both do.
    TRepositoryEntry entry;
    if (!item)
        return entry;
    const auto object = item->data(0, kObjectRole).value<quintptr>();
    if (item->data(0, kIsPartRole).toBool())
        entry.part = reinterpret_cast<TVek_Path*>(object);
    else
        entry.folder = reinterpret_cast<TRepositoryTreeItem*>(object);
    return entry;
}

QTreeWidgetItem* TfrmRepository::parentItemOf(QTreeWidgetItem* item) const {
    // Qt gives a top-level item no parent. The invisible root stands in for it, so that taking,
    // inserting and counting children work alike at every level.
    return item->parent() ? item->parent() : tvRepository->invisibleRootItem();
}

// Null and the invisible root both mean FTreeRoot. Any other item has to be a folder's, because a
// part's entry has no folder to return.
TRepositoryTreeItem& TfrmRepository::folderOfChildren(const QTreeWidgetItem* parentItem) const {
    if (parentItem && parentItem != tvRepository->invisibleRootItem())
        return *entryOf(parentItem).folder;
    return *FTreeRoot;
}

// The item belongs to nobody until the caller inserts it into the tree. It keeps the node's bare
// address, so it has to leave the tree before the node is freed.
QTreeWidgetItem* TfrmRepository::newFolderItem(TRepositoryTreeItem& node) {
    auto* item = new QTreeWidgetItem(QStringList{node.FName});
    item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
    item->setData(0, kIsPartRole, false);
    item->setIcon(0, FFolderIcon);
    return item;
}

// Calls itself for each sub-folder. Only the outermost call, with a null parent, clears the view,
// restores the expanded folders and refreshes the buttons; a nested call just hangs the children
// under its item.
void TfrmRepository::setRepositoryTree(QTreeWidgetItem* parent, TRepositoryTreeItem& node) {
    const bool whole = !parent;
    if (whole) {
        // Has to come before the clearing, which deletes the items that FMoveList points to.
        clearMoveStatus();
        const QSignalBlocker quiet(tvRepository);
        tvRepository->clear();
        FTreeRoot = &node;
    }
    // The items are made off the view and join it at once: a view that
    // follows each new item would lay itself out again for every one.
    QList<QTreeWidgetItem*> children;
    children.reserve(qsizetype(node.FTreeItems.size() + node.FShapes.size()));
    for (const auto& folder : node.FTreeItems) {
        QTreeWidgetItem* item = newFolderItem(*folder);
        setRepositoryTree(item, *folder);
        children.append(item);
    }
    for (TVek_Path* part : node.FShapes) {
        auto* item = new QTreeWidgetItem(QStringList{part->Name()});
        item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(part)));
        item->setData(0, kIsPartRole, true);
        children.append(item);
    }
    if (!whole) {
        parent->addChildren(children);
        return;
    }
    {
        const QSignalBlocker quiet(tvRepository);
        tvRepository->addTopLevelItems(children);
        // Qt ignores setExpanded on an item that is in no view, so the nodes' expanded states are
        // applied only after the items have joined the tree.
        for (QTreeWidgetItemIterator it(tvRepository); *it; ++it)
            if (const TRepositoryTreeItem* folder = entryOf(*it).folder; folder && folder->FIsExpanded)
                (*it)->setExpanded(true);
    }
    updateButtonStatus();
    publishShownTemplate();
}

// Each id serves both to find the folder and to look up its name. The node and its item are
// changed together; an id the tree lacks is skipped, and before the first tree is set nothing
// happens.
void TfrmRepository::translateFolder() {
    if (!FTreeRoot)
        return;
    for (const char* id : kBuiltInFolderIds) {
        const QString key = QString::fromLatin1(id);
        TRepositoryTreeItem* folder = FTreeRoot->findTreeItemByID(key);
        if (!folder)
            continue;
        folder->FName = i18n::text(key);
        QTreeWidgetItemIterator it(tvRepository);
        for (; *it; ++it)
            if (entryOf(*it).folder == folder) {
                (*it)->setText(0, folder->FName);
                break;
            }
    }
}

// Also drops the bare item pointers in FMoveList, so it has to run before any marked item is
// deleted.
void TfrmRepository::clearMoveStatus() {
    FMoveMode = false;
    FMoveList.clear();
    pnlMoveCaption->hide();
}

TVek_Path* TfrmRepository::getSelectedTemplate() const {
    const QList<QTreeWidgetItem*> selected = tvRepository->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    // The last in Qt's own list, which need not be the lowest on the screen; selectedInOrder is
    // the one that follows the display.
    return entryOf(selected.constLast()).part;
}

// The iterator walks from top to bottom, a folder before its contents, so the last entry is the
// lowest selected item. Renaming, sorting and stepping act on that one.
QList<QTreeWidgetItem*> TfrmRepository::selectedInOrder() const {
    QList<QTreeWidgetItem*> out;
    for (QTreeWidgetItemIterator it(tvRepository, QTreeWidgetItemIterator::Selected); *it; ++it)
        out.append(*it);
    return out;
}

QList<QTreeWidgetItem*> TfrmRepository::selectionForChange() {
    QList<QTreeWidgetItem*> selected = selectedInOrder();
    if (!selected.isEmpty())
        clearMoveStatus();
    return selected;
}

void TfrmRepository::updateButtonStatus() {
    const QList<QTreeWidgetItem*> selected = selectedInOrder();
    const bool one = selected.size() == 1;
    QTreeWidgetItem* last = selected.isEmpty() ? nullptr : selected.constLast();
    // Positions count folders and parts together. Among 2 sub-folders and 3 parts the first part
    // has position 2 of 5, so Up is enabled for it, and FEditor decides in stepSelected whether
    // anything moves.
    int position = -1;
    int siblings = 0;
    if (last) {
        QTreeWidgetItem* parent = parentItemOf(last);
        position = parent->indexOfChild(last);
        siblings = parent->childCount();
    }
    btnSortTemplate->setEnabled(one);
    sbRename->setEnabled(one);
    sbAddToCanvas->setEnabled(one && entryOf(last).part);
    sbRT_Up->setEnabled(one && position > 0);
    sbRT_Down->setEnabled(one && position < siblings - 1);
    sbDelete->setEnabled(!selected.isEmpty());
    sbRT_Move->setEnabled(!selected.isEmpty());
}

// Needs a real part: a folder item's part is null as well, so a null argument would match the
// first folder.
QTreeWidgetItem* TfrmRepository::findTreeViewItemFromShape(const TVek_Path* part) const {
    for (QTreeWidgetItemIterator it(tvRepository); *it; ++it)
        if (entryOf(*it).part == part)
            return *it;
    return nullptr;
}

// A double click records a folder's state at once, but opening it by its arrow does not; this pass
// collects those states.
void TfrmRepository::storeExpandedStates() {
    for (QTreeWidgetItemIterator it(tvRepository); *it; ++it)
        if (TRepositoryTreeItem* folder = entryOf(*it).folder)
            folder->FIsExpanded = (*it)->isExpanded();
}

// The core gets a copy made at this moment, so the part can be changed or deleted without touching
// it. In return, a change such as a new name reaches the core only through another call.
void TfrmRepository::publishShownTemplate() {
    const TVek_Path* part = isVisible() ? getSelectedTemplate() : nullptr;
    FCore.windowFacts().shownTemplate = part ? std::make_shared<const TVek_Path>(part->createCopy()) : nullptr;
}

void TfrmRepository::reinsert(QTreeWidgetItem* item, QTreeWidgetItem* newParent, int index) {
    // Taking an item out forgets the expanded states below it.
    QHash<QTreeWidgetItem*, bool> expanded;
    // A lambda cannot name itself, so it is handed itself as self to go down through the children.
    const auto collect = [&expanded](QTreeWidgetItem* at, const auto& self) -> void {
        expanded.insert(at, at->isExpanded());
        for (int i = 0; i < at->childCount(); ++i)
            self(at->child(i), self);
    };
    collect(item, collect);
    QTreeWidgetItem* oldParent = parentItemOf(item);
    oldParent->takeChild(oldParent->indexOfChild(item));
    // The index counts the children after the item was taken out. With A, B, C and C going to 1, A
    // and B remain and the result is A, C, B. An index past the end is cut to the end.
    newParent->insertChild(index < 0 ? newParent->childCount() : std::min(index, newParent->childCount()), item);
    // Works only now that the item is back in the view.
    for (auto it = expanded.cbegin(); it != expanded.cend(); ++it)
        it.key()->setExpanded(it.value());
}

// ---- Commands -----------------------------------------------------------------------

void TfrmRepository::sbAddToCanvasClick() {
    if (const TVek_Path* part = getSelectedTemplate())
        placeTemplateCopy(FCore, *part, TPointF(-1.0f, -1.0f), TPointF(1.0f, 0.0f));
}

void TfrmRepository::sbRT_NewFolderClick() {
    clearMoveStatus();
    const QList<QTreeWidgetItem*> selected = selectedInOrder();
    QTreeWidgetItem* chosen = selected.isEmpty() ? nullptr : selected.constLast();
    QTreeWidgetItem* parentItem = tvRepository->invisibleRootItem();
    // A selected folder receives the new one; a selected part gets it as a neighbour in its own
    // folder.
    if (chosen)
        parentItem = entryOf(chosen).folder ? chosen : parentItemOf(chosen);
    TRepositoryTreeItem& parent = folderOfChildren(parentItem);
    TRepositoryTreeItem& folder = FEditor->newFolder(parent);
    // The count already includes the new node, taken to be the last sub-folder: with 2 before, the
    // size is 3 and the item goes to index 2, right before the parts.
    parentItem->insertChild(int(parent.FTreeItems.size()) - 1, newFolderItem(folder));
    if (chosen && entryOf(chosen).folder)
        chosen->setExpanded(true);
    updateButtonStatus();
}

void TfrmRepository::sbRenameClick() {
    const QList<QTreeWidgetItem*> selected = selectionForChange();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.constLast();
    // The input starts with the present name and is changed in place; when the user cancels, node
    // and item keep theirs.
    QString name = item->text(0);
    if (!FPrompts.inputText(i18n::text(QStringLiteral("renametemplate")),
                            i18n::text(QStringLiteral("renametemplatebody")), name))
        return;
    const TRepositoryEntry entry = entryOf(item);
    if (entry.part)
        FEditor->renamePart(*entry.part, name);
    else
        entry.folder->FName = name;
    item->setText(0, name);
    // Renaming leaves the selection alone, so no signal would replace the core's copy, which still
    // has the old name.
    publishShownTemplate();
}

void TfrmRepository::sbDeleteClick() {
    const QList<QTreeWidgetItem*> selected = selectionForChange();
    if (selected.isEmpty())
        return;
    if (FPrompts.ask(Prompts::Kind::Confirmation, i18n::text(QStringLiteral("ok2delete?")),
                     {Prompts::Answer::Yes, Prompts::Answer::No}) == Prompts::Answer::Yes) {
        // An item inside a selected folder goes with the folder: it is
        // neither deleted twice nor read after its folder was freed.
        const QSet<QTreeWidgetItem*> chosen(selected.cbegin(), selected.cend());
        // With folder F, a part inside F and a part Q elsewhere selected, only F and Q are kept.
        // The loop climbs all ancestors, so a selected folder several levels up counts too.
        QList<QTreeWidgetItem*> kept;
        std::vector<TRepositoryEntry> entries;
        for (QTreeWidgetItem* item : selected) {
            bool inside = false;
            for (QTreeWidgetItem* p = item->parent(); p && !inside; p = p->parent())
                inside = chosen.contains(p);
            if (!inside) {
                kept.append(item);
                entries.push_back(entryOf(item));
            }
        }
        const QSignalBlocker quiet(tvRepository);
        // The order matters: the entries were read while the nodes lived, the items now leave the
        // view, then the nodes go. The taken items belong to nobody, so qDeleteAll frees them and
        // the items below them.
        for (QTreeWidgetItem* item : kept) {
            QTreeWidgetItem* parent = parentItemOf(item);
            parent->takeChild(parent->indexOfChild(item));
        }
        FEditor->deleteEntries(entries);
        qDeleteAll(kept);
    }
    updateButtonStatus();
    publishShownTemplate();
}

void TfrmRepository::btnSortTemplateClick() {
    const QList<QTreeWidgetItem*> selected = selectionForChange();
    if (selected.isEmpty())
        return;
    // Sorts the folder the selected item lies in. For a selected folder that is the one around it,
    // not its own contents.
    QTreeWidgetItem* parentItem = parentItemOf(selected.constLast());
    TRepositoryTreeItem& folder = folderOfChildren(parentItem);
    FEditor->sortParts(folder);
    const int folders = int(folder.FTreeItems.size());
    // The existing items are put in a new order, not made anew, so the pointers in selected stay
    // valid.
    QHash<const TVek_Path*, QTreeWidgetItem*> items;
    {
        const QSignalBlocker quiet(tvRepository);
        // The sub-folders hold the first places, so taking the same place repeatedly removes just
        // the parts: with 2 folders and 3 parts, place 2 is taken three times.
        while (parentItem->childCount() > folders) {
            QTreeWidgetItem* item = parentItem->takeChild(folders);
            items.insert(entryOf(item).part, item);
        }
        QList<QTreeWidgetItem*> ordered;
        for (const TVek_Path* part : folder.FShapes)
            ordered.append(items.value(part));
        parentItem->addChildren(ordered);
    }
    // The taken items lost their selection; the selected one keeps it.
    selected.constLast()->setSelected(true);
    updateButtonStatus();
}

void TfrmRepository::stepSelected(bool up) {
    const QList<QTreeWidgetItem*> selected = selectionForChange();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.constLast();
    const TRepositoryEntry entry = entryOf(item);
    QTreeWidgetItem* parentItem = parentItemOf(item);
    // The node moves first; without a returned index nothing moved and the view stays as it is.
    const std::optional<int> moved = up ? FEditor->moveUp(entry) : FEditor->moveDown(entry);
    if (moved) {
        // The index counts within the folders or within the parts, but the view lists both: a part
        // now at 0 beside 2 sub-folders belongs at place 2.
        const int offset = entry.part ? int(folderOfChildren(parentItem).FTreeItems.size()) : 0;
        {
            const QSignalBlocker quiet(tvRepository);
            reinsert(item, parentItem, offset + *moved);
        }
        // Taking the item out dropped its selection. This stands outside the blocker so that the
        // change is signalled.
        item->setSelected(true);
    }
    updateButtonStatus();
}

void TfrmRepository::sbRT_UpClick() { stepSelected(true); }

void TfrmRepository::sbRT_DownClick() { stepSelected(false); }

// Only marks the items; the move itself follows in tvRepositoryClick, once the user picks a
// destination. Pressed again, it marks the current selection instead.
void TfrmRepository::sbRT_MoveClick() {
    FMoveList = selectedInOrder();
    if (FMoveList.isEmpty())
        return;
    pnlMoveCaption->show();
    FMoveMode = true;
}

void TfrmRepository::tvRepositoryClick(QTreeWidgetItem* clicked) {
    // A click that takes an item out of the selection does not name a destination.
    if (!FMoveMode || !clicked || !clicked->isSelected())
        return;
    // A click on a part means the folder that holds it.
    QTreeWidgetItem* targetItem = entryOf(clicked).folder ? clicked : parentItemOf(clicked);
    TRepositoryTreeItem& target = folderOfChildren(targetItem);
    std::vector<TRepositoryEntry> entries;
    for (QTreeWidgetItem* item : std::as_const(FMoveList))
        entries.push_back(entryOf(item));
    if (!FEditor->moveEntries(entries, target))
        return;  // into its own subtree: refused, move mode stays
    {
        const QSignalBlocker quiet(tvRepository);
        for (QTreeWidgetItem* item : std::as_const(FMoveList)) {
            // A marked folder that is itself the destination stays in its place.
            if (item == targetItem)
                continue;
            const TRepositoryEntry entry = entryOf(item);
            if (entry.part) {
                reinsert(item, targetItem, -1);
            } else {
                // After the target's other sub-folders, before its parts.
                const auto& list = target.FTreeItems;
                int index = 0;
                // The nodes have moved already, so the folder's index in the target's list is also
                // its item's place. Coming third after two others, it gets index 2.
                while (index < int(list.size()) && list[std::size_t(index)].get() != entry.folder)
                    ++index;
                reinsert(item, targetItem, index);
            }
        }
    }
    if (targetItem != tvRepository->invisibleRootItem())
        targetItem->setExpanded(true);
    clearMoveStatus();
    updateButtonStatus();
}

void TfrmRepository::tvRepositoryDblClick(QTreeWidgetItem* item) {
    const TRepositoryEntry entry = entryOf(item);
    if (entry.part) {
        placeTemplateCopy(FCore, *entry.part, TPointF(-1.0f, -1.0f), TPointF(1.0f, 0.0f));
    } else if (entry.folder) {
        item->setExpanded(!item->isExpanded());
        entry.folder->FIsExpanded = item->isExpanded();
    }
}

void TfrmRepository::tvRepositoryChange() {
    // In move mode picking the destination changes the selection too; the buttons keep their state
    // until the move is done.
    if (!FMoveMode)
        updateButtonStatus();
    publishShownTemplate();
}

void TfrmRepository::keyPressEvent(QKeyEvent* event) {
    // Outside move mode Escape goes on to Qt like any other key.
    if (event->key() == Qt::Key_Escape && FMoveMode) {
        clearMoveStatus();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmRepository::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The selection outlasts hiding, so the selected part is offered to the core again without a
    // new click.
    publishShownTemplate();
}

void TfrmRepository::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Takes the part back from the core while the tree keeps its selection.
    publishShownTemplate();
}
