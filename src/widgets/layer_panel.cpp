/*
 * Shows the document's layers as a list with check boxes, buttons, a context menu and shortcuts,
 * and passes what the user does to TLayerCommands. After a command the panel does not patch single
 * rows: refreshLayerList() rereads the document and rewrites names, ticks, selection and enabled
 * actions. Those writes raise the same list signals as the user's clicks, so FUpdating mutes the
 * handlers meanwhile. Items are matched to layers by the identifier stored in them. TProjectMemo,
 * apart from the list, reports edits of a text field to the same commands and uses its own flag to
 * tell typed text from text set by the program.
 */
#include "widgets/layer_panel.h"

#include "widgets/prompts.h"
#include "i18n/messages.h"
#include "tools/layer_commands.h"
#include "model/shape_list.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int kTagRole = Qt::UserRole;  // the item's layer identifier

// An empty answer counts as a missing phrase, so a key whose translation is blank also shows the
// English.
QString translated(TFunctionRef<QString(const QString&)> lookup, const char* key, const char* english) {
    const QString text = lookup(QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

// For prompts, whose texts are looked up at the moment they are shown and so need no pass through
// retranslate().
QString translated(const char* key, const char* english) {
    return translated([](const QString& k) { return i18n::text(k); }, key, english);
}

// An item without the role would give 0, since toInt() on an invalid QVariant does;
// refreshLayerList() therefore sets it on the items it creates.
int tagOf(const QListWidgetItem* item) { return item->data(kTagRole).toInt(); }

// The name serves twice, as the action's object name and as its translation key. translateTexts()
// walks this table, so an action left out of it would get no text.
struct ActionText {
    const char* name;
    const char* english;
};

// English where the translation table has no phrase for the key.
const ActionText kActionTexts[] = {
    {"actLayer_AddNewLayer", "Add a new layer"},
    {"actLayer_DeleteLayer", "Delete layer"},
    {"actLayer_ChangeName", "Change layer name"},
    {"actLayer_MoveUp", "Move layer one up"},
    {"actLayer_MoveDown", "Move layer one down"},
    {"actLayer_ToggleIndependentLayer", "Set or Unset as Independent Layer"},
    {"actLayer_HideOtherLayers", "Hide other layers"},
    {"actLayer_ShowAllLayers", "Show all layers"},
    {"actLayer_IgnoreLayer", "Toggle Layer Ignore Mode"},
    {"actLayer_HighlightShapesOnCurrentLayer", "Toggle Highlighting the shapes on the active layer"},
    {"actLayer_MergeIntoBelow", "Merge with below layer"},
    {"actLayer_FlattenAllLayers", "Flatten all layers"},
    {"actLayer_MoveSelectedShapesToTheLayerBelow", "Move the selected shapes to the layer below"},
    {"actLayer_DuplicateSelectedShapesOnBelowLayer", "Duplicate the selected shapes on the layer below"},
    {"actLayer_MoveToAnotherLayer", "Move selected shapes to another layer"},
    {"actLayer_ActivateLayerOfSelectedShape", "Activate the layer of the shape under the mouse cursor"},
    {"actLayer", "Layer"},
};

}  // namespace

// ---- TLayerList ------------------------------------------------------------------

TLayerList::TLayerList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("lbLayers"));
    // lbLayersChange() reads just the first selected item and relies on there being no second.
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Asks the style where it draws the box instead of assuming a size, so the hit area follows the
// platform's look. The result is in viewport coordinates, like visualItemRect().
QRect TLayerList::checkIndicatorRect(QListWidgetItem* item) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualItemRect(item);
    // Without these features the style would lay the item out as if it had no check box or no
    // text, and the rectangle would not match what is drawn.
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = item->checkState();
    option.text = item->text();
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

// Returns the item whose check box lies under a left press, or null. Mouse events of a list carry
// viewport positions, which is what itemAt() and the indicator rectangle use too.
QListWidgetItem* TLayerList::checkHit(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return nullptr;
    const QPoint pos = event->position().toPoint();
    QListWidgetItem* item = itemAt(pos);
    // itemAt() gives null over the empty space below the last row.
    if (item == nullptr || !(item->flags() & Qt::ItemIsUserCheckable))
        return nullptr;
    return checkIndicatorRect(item).contains(pos) ? item : nullptr;
}

void TLayerList::mousePressEvent(QMouseEvent* event) {
    if (QListWidgetItem* item = checkHit(event)) {
        // Only the check flips: the item is not chosen, so the active layer stays.
        FCheckPressed = true;
        // This raises itemChanged at once, so lbLayersChangeCheck() and a whole refresh have run
        // before the call returns. The item pointer is not used afterwards, as a refresh may
        // rebuild the list.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        event->accept();
        return;
    }
    // The flag is up just while the base class handles the press, which is when the selection
    // changes and lbLayersChange() runs. A change made with the keyboard, or a press on empty
    // space, leaves it false.
    FLayerItemClicked = event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr;
    QListWidget::mousePressEvent(event);
    FLayerItemClicked = false;
}

void TLayerList::mouseReleaseEvent(QMouseEvent* event) {
    // The base class did not see the matching press. The standard item delegate flips a check box
    // on the release, so passing this one on could undo the flip already made.
    if (FCheckPressed) {
        FCheckPressed = false;
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void TLayerList::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a quick pair here and not to mousePressEvent(), hence the same
    // test again. Since the base class is skipped, itemDoubleClicked is not raised for the check
    // box and lbLayersDblClick() stays out of it.
    if (QListWidgetItem* item = checkHit(event)) {
        // The second press of a double click on the box is one more tick.
        FCheckPressed = true;
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

// ---- TLayerPanel ----------------------------------------------------------------------

TLayerPanel::TLayerPanel(TLayerCommands& commands, Prompts& prompts, QWidget* parent)
    : QWidget(parent), FCommands(commands), FPrompts(prompts) {
    // The order below matters: the context menu copies FActions, so the actions come first, and
    // the closing refresh needs both the list and the actions. FCommands must be ready to use,
    // because that refresh already reads its document.
    setObjectName(QStringLiteral("pnlLayer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* head = new QHBoxLayout;
    lblLayerCaption = new QLabel(this);
    lblLayerCaption->setObjectName(QStringLiteral("lblLayerCaption"));
    btnAddLayer = new QToolButton(this);
    btnAddLayer->setObjectName(QStringLiteral("btnAddLayer"));
    btnAddLayer->setText(QStringLiteral("+"));
    btnDeleteLayer = new QToolButton(this);
    btnDeleteLayer->setObjectName(QStringLiteral("btnDeleteLayer"));
    btnDeleteLayer->setText(QStringLiteral("-"));
    head->addWidget(lblLayerCaption, 1);
    head->addWidget(btnAddLayer);
    head->addWidget(btnDeleteLayer);
    layout->addLayout(head);

    lbLayers = new TLayerList(this);
    layout->addWidget(lbLayers, 1);

    chkHighlightActiveLayer = new QCheckBox(this);
    chkHighlightActiveLayer->setObjectName(QStringLiteral("chkHighlightActiveLayer"));
    layout->addWidget(chkHighlightActiveLayer);

    using P = TLayerPanel;
    const Qt::KeyboardModifiers ca = Qt::ControlModifier | Qt::AltModifier;
    // The order of these calls is the order of the entries in the context menu. An empty key
    // sequence gives an action without a shortcut.
    makeAction("actLayer_AddNewLayer", QKeySequence(ca | Qt::Key_N), &P::actLayer_AddNewLayerExecute);
    makeAction("actLayer_DeleteLayer", QKeySequence(ca | Qt::Key_D), &P::actLayer_DeleteLayerExecute);
    makeAction("actLayer_ChangeName", QKeySequence(ca | Qt::Key_C), &P::actLayer_ChangeNameExecute);
    makeAction("actLayer_MoveUp", QKeySequence(ca | Qt::Key_U), &P::actLayer_MoveUpExecute);
    makeAction("actLayer_MoveDown", QKeySequence(ca | Qt::Key_J), &P::actLayer_MoveDownExecute);
    makeAction("actLayer_ToggleIndependentLayer", {}, &P::actLayer_ToggleIndependentLayerExecute);
    makeAction("actLayer_HideOtherLayers", QKeySequence(ca | Qt::Key_H), &P::actLayer_HideOtherLayersExecute);
    makeAction("actLayer_ShowAllLayers", QKeySequence(ca | Qt::Key_A), &P::actLayer_ShowAllLayersExecute);
    makeAction("actLayer_IgnoreLayer", QKeySequence(ca | Qt::Key_I), &P::actLayer_IgnoreLayerExecute);
    makeAction("actLayer_HighlightShapesOnCurrentLayer", QKeySequence(ca | Qt::Key_E),
               &P::actLayer_HighlightShapesOnCurrentLayerExecute);
    makeAction("actLayer_MergeIntoBelow", QKeySequence(ca | Qt::Key_M), &P::actLayer_MergeIntoBelowExecute);
    makeAction("actLayer_FlattenAllLayers", QKeySequence(ca | Qt::Key_F), &P::actLayer_FlattenAllLayersExecute);
    makeAction("actLayer_MoveSelectedShapesToTheLayerBelow", QKeySequence(ca | Qt::Key_Y),
               &P::actLayer_MoveSelectedShapesToTheLayerBelowExecute);
    // Ctrl+Alt+D stays with deleting a layer; duplicating has no key of its own.
    makeAction("actLayer_DuplicateSelectedShapesOnBelowLayer", {},
               &P::actLayer_DuplicateSelectedShapesOnBelowLayerExecute);
    makeAction("actLayer_MoveToAnotherLayer", QKeySequence(ca | Qt::Key_Q), &P::actLayer_MoveToAnotherLayerExecute);
    makeAction("actLayer_ActivateLayerOfSelectedShape", {}, &P::actLayer_ActivateLayerOfSelectedShapeExecute);

    pmnLayerList = new QMenu(this);
    pmnLayerList->setObjectName(QStringLiteral("pmnLayerList"));
    // The menu shares the action objects, so texts and enabled states set later show in it without
    // further work.
    pmnLayerList->addActions(FActions);
    lbLayers->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scrolling view reports the request relative to its viewport, so the position is mapped
    // from there and not from the list's frame.
    connect(lbLayers, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmnLayerList->popup(lbLayers->viewport()->mapToGlobal(pos)); });

    // Stays out of FActions, so the context menu lacks it and action() has to look for it
    // separately.
    actLayer = new QAction(this);
    actLayer->setObjectName(QStringLiteral("actLayer"));
    // Parented to the panel because QAction::setMenu() does not take ownership of the menu.
    auto* shapeMenu = new QMenu(this);
    for (const char* name : {"actLayer_MoveSelectedShapesToTheLayerBelow",
                             "actLayer_DuplicateSelectedShapesOnBelowLayer", "actLayer_MoveToAnotherLayer",
                             "actLayer_ActivateLayerOfSelectedShape"})
        shapeMenu->addAction(action(QString::fromLatin1(name)));
    actLayer->setMenu(shapeMenu);

    connect(btnAddLayer, &QToolButton::clicked, this, &TLayerPanel::actLayer_AddNewLayerExecute);
    connect(btnDeleteLayer, &QToolButton::clicked, this, &TLayerPanel::actLayer_DeleteLayerExecute);
    // Raised on a change of selection, so pressing the layer that is already selected runs no
    // command.
    connect(lbLayers, &QListWidget::itemSelectionChanged, this, &TLayerPanel::lbLayersChange);
    connect(lbLayers, &QListWidget::itemChanged, this, &TLayerPanel::lbLayersChangeCheck);
    connect(lbLayers, &QListWidget::itemDoubleClicked, this, &TLayerPanel::lbLayersDblClick);
    // The signal carries the state of the check box, where true means no highlight. Clicks, the
    // action and setNoLayerHighlight() all come through here.
    connect(chkHighlightActiveLayer, &QCheckBox::toggled, this, [this](bool checked) {
        FCommands.repaint();
        Q_EMIT highlightChanged(checked);
    });

    retranslate();
    // Nobody can be connected to layersChanged yet, so an owner that needs the first state has to
    // read it after construction.
    refreshLayerList();
}

QAction* TLayerPanel::makeAction(const char* name, const QKeySequence& shortcut, void (TLayerPanel::*slot)()) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(shortcut);
    connect(a, &QAction::triggered, this, slot);
    // On the panel too, so the keys work wherever the panel's window has the focus.
    addAction(a);
    FActions.push_back(a);
    return a;
}

// Returns null for an unknown name. updateLayerActionStates() uses the result without a test, so
// the names there must match those given to makeAction().
QAction* TLayerPanel::action(const QString& objectName) const {
    for (QAction* a : FActions)
        if (a->objectName() == objectName)
            return a;
    return objectName == QLatin1String("actLayer") ? actLayer : nullptr;
}

void TLayerPanel::retranslate() {
    translateTexts([](const QString& key) { return i18n::text(key); });
}

// The lookup is a parameter so that texts can come from another source than i18n::text(). Layer
// names are left alone, as they come from the document.
void TLayerPanel::translateTexts(TFunctionRef<QString(const QString&)> lookup) {
    lblLayerCaption->setText(translated(lookup, "lblLayerCaption", "Layer"));
    chkHighlightActiveLayer->setText(translated(lookup, "chkHighlightActiveLayer", "No layer highlight"));
    btnAddLayer->setToolTip(translated(lookup, "btnAddLayer", "Add a new layer"));
    btnDeleteLayer->setToolTip(translated(lookup, "hintDeleteLayer", "Delete the current layer"));
    // The buttons show "+" and "-": screen readers say what they do.
    btnAddLayer->setAccessibleName(translated(lookup, "actLayer_AddNewLayer", "Add a new layer"));
    btnDeleteLayer->setAccessibleName(translated(lookup, "actLayer_DeleteLayer", "Delete layer"));
    // actLayer is reached too, through the special case in action(); a table entry without an
    // action is passed over.
    for (const ActionText& t : kActionTexts)
        if (QAction* a = action(QString::fromLatin1(t.name)))
            a->setText(translated(lookup, t.name, t.english));
}

bool TLayerPanel::noLayerHighlight() const { return chkHighlightActiveLayer->isChecked(); }

// setChecked() raises toggled on a real change, so setting the present value neither repaints nor
// emits.
void TLayerPanel::setNoLayerHighlight(bool checked) { chkHighlightActiveLayer->setChecked(checked); }

void TLayerPanel::refreshLayerList() {
    // Comes first because selectActiveItem() later looks for the active layer among the rows.
    FCommands.fixActiveLayer();
    const TShapeList& doc = FCommands.document();
    // A reference, not a copy. With the handlers muted during the loops, the writes to the items
    // start no command that could change the layers behind it.
    const std::vector<int>& layers = doc.Layers();

    FUpdating = true;
    // The counts are compared first, which keeps layers[i] within bounds. Tags 1, 2, 3 against
    // layers 2, 1, 3 mean a rebuild; a new name or visibility alone does not.
    bool sameOrder = lbLayers->count() == static_cast<int>(layers.size());
    for (int i = 0; sameOrder && i < lbLayers->count(); ++i)
        sameOrder = tagOf(lbLayers->item(i)) == layers[i];
    // Rebuilding only when the order changed keeps every item alive while a
    // list signal that may have led here is still being delivered.
    if (!sameOrder) {
        // Deletes the items, so item pointers held from before are dead from here on.
        lbLayers->clear();
        for (int id : layers) {
            // Constructing the item with the list appends it, so row i stands for layers[i], as
            // the next loop assumes.
            auto* item = new QListWidgetItem(lbLayers);
            // Without the editable and drag flags a row can be neither renamed in place nor
            // dragged to another position.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setData(kTagRole, id);
        }
    }
    for (int i = 0; i < lbLayers->count(); ++i) {
        QListWidgetItem* item = lbLayers->item(i);
        const int id = layers[i];
        if (doc.GetIsIndependentLayer(id)) {
            item->setText(QStringLiteral("** ") + doc.GetLayerName(id) + QStringLiteral(" **"));
            item->setForeground(QColor::fromRgba(0xFFFF0000));
        } else {
            item->setText(doc.GetLayerName(id));
            // Items are reused between refreshes, so the red of a layer that is no longer
            // independent must be taken off; an empty QVariant brings back the palette's colour.
            item->setData(Qt::ForegroundRole, QVariant());
        }
        item->setCheckState(doc.GetlayerVisible(id) ? Qt::Checked : Qt::Unchecked);
    }
    FUpdating = false;
    // Selection comes before the action states, which are worked out from the current row. The
    // signal goes last, so listeners find the panel up to date.
    selectActiveItem();
    updateLayerActionStates();
    Q_EMIT layersChanged();
}

void TLayerPanel::selectActiveItem() {
    // Saved and restored rather than set to false, so a call from inside a muted update does not
    // unmute the rest of it.
    const bool was = FUpdating;
    FUpdating = true;
    const int active = FCommands.activeLayer();
    for (int i = 0; i < lbLayers->count(); ++i) {
        QListWidgetItem* item = lbLayers->item(i);
        if (tagOf(item) == active) {
            lbLayers->setCurrentItem(item);
            // The current item and the selected item are separate in Qt: an item that is already
            // current may have been deselected, and then setCurrentItem() changes nothing.
            item->setSelected(true);
        }
    }
    FUpdating = was;
}

void TLayerPanel::updateLayerActionStates() {
    // The current row is -1 when there is none, so layerActionStates() can be handed that as well.
    const TLayerActionStates s = layerActionStates(lbLayers->count(), lbLayers->currentRow());
    action(QStringLiteral("actLayer_MoveUp"))->setEnabled(s.moveUp);
    action(QStringLiteral("actLayer_MoveDown"))->setEnabled(s.moveDown);
    action(QStringLiteral("actLayer_MergeIntoBelow"))->setEnabled(s.mergeIntoBelow);
    action(QStringLiteral("actLayer_FlattenAllLayers"))->setEnabled(s.flattenAll);
    action(QStringLiteral("actLayer_DeleteLayer"))->setEnabled(s.deleteLayer);
    action(QStringLiteral("actLayer_HideOtherLayers"))->setEnabled(s.hideOthers);
    action(QStringLiteral("actLayer_ShowAllLayers"))->setEnabled(s.showAll);
    // The button is wired straight to the slot and not to the action, so it does not follow the
    // action's enabled state by itself.
    btnDeleteLayer->setEnabled(s.deleteLayer);
}

// The action handlers call this after their command, inside the guarded block: a command that
// throws skips the refresh.
void TLayerPanel::after() { refreshLayerList(); }

// ---- List events ---------------------------------------------------------------------------

void TLayerPanel::lbLayersChange() {
    if (FUpdating)
        return;
    const QList<QListWidgetItem*> chosen = lbLayers->selectedItems();
    // A deselected row names no layer to choose, so no command is sent.
    if (chosen.isEmpty())
        return;
    // The command is told whether a mouse press on an item caused the change or something else
    // did, such as the arrow keys.
    FCommands.chooseLayer(tagOf(chosen.front()), lbLayers->isItemClick());
    // Move mode may have changed shapes; the list shows the state either way.
    refreshLayerList();
}

void TLayerPanel::lbLayersChangeCheck(QListWidgetItem* item) {
    if (FUpdating)
        return;
    // The command receives the state wanted, not a request to toggle. The refresh then writes the
    // document's own visibility back, so a tick the document did not take up is reverted.
    FCommands.setLayerVisibleFromList(tagOf(item), item->checkState() == Qt::Checked);
    refreshLayerList();
}

void TLayerPanel::lbLayersDblClick(QListWidgetItem* item) {
    if (FUpdating)
        return;
    // The first press of the pair has by now gone through lbLayersChange() if it changed the
    // selection. The tag is read before the refresh, which may delete the item.
    FCommands.showLayerOrAll(tagOf(item));
    refreshLayerList();
}

// ---- Actions ----------------------------------------------------------------------------------

void TLayerPanel::actLayer_AddNewLayerExecute() {
    guarded(FPrompts, [&] {
        FCommands.addNewLayer();
        after();
    });
}

void TLayerPanel::actLayer_DeleteLayerExecute() {
    guarded(FPrompts, [&] {
        // The question is handed over as a callback, leaving it to the command whether and when to
        // ask. An answer other than Yes, such as closing the box, counts as a refusal.
        FCommands.deleteActiveLayer([this] {
            return FPrompts.ask(Prompts::Kind::Confirmation,
                                translated("confirmDeleteLayer",
                                           "Deleting this layer will also delete all the shapes on the layer. "
                                           "Are you sure you want to delete this layer?"),
                                {Prompts::Answer::Yes, Prompts::Answer::No}) == Prompts::Answer::Yes;
        });
        after();
    });
}

void TLayerPanel::actLayer_ChangeNameExecute() {
    guarded(FPrompts, [&] {
        // The name is read here for the active layer before the command runs, so the active layer
        // has to be put right first.
        FCommands.fixActiveLayer();
        QString name = FCommands.document().GetLayerName(FCommands.activeLayer());
        // The name goes in as the text to edit and comes back as typed.
        const bool ok = FPrompts.inputText(translated("CaptionLayerChangeName", "Change Layer Name"),
                                           translated("QLayerChangeName", "New layer name:"), name);
        // nullopt stands for a cancelled prompt, which keeps it apart from a name that was
        // confirmed empty.
        FCommands.renameActiveLayer(ok ? std::optional<QString>(name) : std::nullopt);
        after();
    });
}

void TLayerPanel::actLayer_MoveUpExecute() {
    guarded(FPrompts, [&] {
        FCommands.moveActiveLayerUp();
        after();
    });
}

void TLayerPanel::actLayer_MoveDownExecute() {
    guarded(FPrompts, [&] {
        FCommands.moveActiveLayerDown();
        after();
    });
}

void TLayerPanel::actLayer_ToggleIndependentLayerExecute() {
    guarded(FPrompts, [&] {
        FCommands.toggleIndependentLayer();
        after();
    });
}

void TLayerPanel::actLayer_HideOtherLayersExecute() {
    guarded(FPrompts, [&] {
        FCommands.hideOtherLayers();
        after();
    });
}

void TLayerPanel::actLayer_ShowAllLayersExecute() {
    guarded(FPrompts, [&] {
        FCommands.showAllLayers();
        after();
    });
}

void TLayerPanel::actLayer_IgnoreLayerExecute() { FCommands.toggleIgnoreLayer(); }

void TLayerPanel::actLayer_HighlightShapesOnCurrentLayerExecute() {
    // Goes through the check box so that its toggled handler remains the one place that repaints
    // and emits.
    chkHighlightActiveLayer->setChecked(!chkHighlightActiveLayer->isChecked());
}

void TLayerPanel::actLayer_MergeIntoBelowExecute() {
    guarded(FPrompts, [&] {
        FCommands.mergeIntoBelow();
        after();
    });
}

void TLayerPanel::actLayer_FlattenAllLayersExecute() {
    guarded(FPrompts, [&] {
        FCommands.flattenAllLayers();
        after();
    });
}

void TLayerPanel::actLayer_MoveSelectedShapesToTheLayerBelowExecute() {
    guarded(FPrompts, [&] {
        FCommands.moveSelectedShapesToTheLayerBelow();
        after();
    });
}

void TLayerPanel::actLayer_DuplicateSelectedShapesOnBelowLayerExecute() {
    guarded(FPrompts, [&] {
        FCommands.duplicateSelectedShapesOnBelowLayer();
        after();
    });
}

// This just arms the mode, so there is nothing to refresh yet. The layer picked next reaches
// chooseLayer() through lbLayersChange(), which refreshes afterwards.
void TLayerPanel::actLayer_MoveToAnotherLayerExecute() { FCommands.armLayerMoveMode(); }

void TLayerPanel::actLayer_ActivateLayerOfSelectedShapeExecute() {
    // The position comes from a callback that may be unset, and then the action does nothing. It
    // is asked for when the action runs, so it is the latest one.
    if (!lastMousePosition)
        return;
    guarded(FPrompts, [&] {
        FCommands.activateLayerOfShapeUnder(lastMousePosition());
        after();
    });
}

// ---- TProjectMemo ---------------------------------------------------------------------------------

TProjectMemo::TProjectMemo(QPlainTextEdit* memo, TLayerCommands& commands, QObject* parent)
    : QObject(parent), memoProject(memo), FCommands(commands) {
    memoProject->installEventFilter(this);
    // The whole text is passed on at each change, unless setText() is the one making it.
    connect(memoProject, &QPlainTextEdit::textChanged, this, [this] {
        if (!FSetting)
            FCommands.memoChangeTracking(memoProject->toPlainText());
    });
}

void TProjectMemo::setText(const QString& text) {
    // setPlainText() raises textChanged before it returns, so a flag around the call is enough to
    // keep loaded text from being tracked as an edit. It also clears the memo's undo history.
    FSetting = true;
    memoProject->setPlainText(text);
    FSetting = false;
}

QString TProjectMemo::text() const { return memoProject->toPlainText(); }

bool TProjectMemo::eventFilter(QObject* watched, QEvent* event) {
    // Moving the mouse out of a focused memo ends the edit. As the focus is dropped first, later
    // passes of the mouse commit nothing until the memo is focused again.
    if (watched == memoProject && event->type() == QEvent::Leave && memoProject->hasFocus()) {
        memoProject->clearFocus();
        FCommands.commitMemo(memoProject->toPlainText());
    }
    // The event is not swallowed, so the memo still handles its own Leave.
    return QObject::eventFilter(watched, event);
}
