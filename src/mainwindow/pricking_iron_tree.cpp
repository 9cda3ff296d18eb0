/*
 * Keeps the window's pricking irons, their tree and the stitch tool's options in step. load() and
 * addBuiltIn() each take a snapshot of the set in file form, and save() compares with it to decide
 * whether a failed write has lost anything. Tree items carry a group's address and a blade count
 * instead of a reference, so a click is resolved by looking the address up in the present set. A
 * click on a blade item and the default choice both end in choose(), which writes the stitch
 * options and tells the core.
 */
#include "mainwindow/pricking_iron_tree.h"

#include "mainwindow/language_menu.h"
#include "mainwindow/main_window_state.h"

#include "core/errors.h"

#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/stitch_options.h"
#include "widgets/form_translation.h"
#include "widgets/prompts.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {

// The group an item stands for, by address: the tree never keeps a group
// alive, and a group no longer in the set is found by no item.
constexpr int kIronGroupRole = Qt::UserRole + 43;

quintptr addressOf(const TPrickingIronGroup& group) { return reinterpret_cast<quintptr>(&group); }

}  // namespace

TPrickingIronTree::TPrickingIronTree(TStitchingState& stitching, const TServicesState& services, Prompts& prompts,
                                     QTreeWidget* tree, TEditorCore& core)
    : FStitching(stitching), FServices(services), FPrompts(prompts), FTree(tree), FCore(core) {
    // Clicking the tree leaves the keyboard focus with the widget that had it.
    FTree->setFocusPolicy(Qt::NoFocus);
    QObject::connect(FTree, &QTreeWidget::itemClicked, FTree, [this](QTreeWidgetItem* item) {
        guarded(FPrompts, [&] { ClickedPrickingIron(item); });
    });
}

bool TPrickingIronTree::load() {
    FFile.emplace(FServices.FAppDataPath);
    const TPrickingIronLoadReport report = FFile->load(FStitching.FPrickingIronGroups);
    FFile->noteStarted(FStitching.FPrickingIronGroups);
    FStartedBytes = prickingIronFileBytes(FStitching.FPrickingIronGroups);
    // The report does not decide the result: a file that gives a message but still yields some
    // irons counts as loaded.
    if (!report.message.isEmpty())
        FPrompts.showError(report.message);
    return !FStitching.FPrickingIronGroups.empty();
}

void TPrickingIronTree::addBuiltIn(bool newerOnly) {
    // The language may not be chosen yet when the first set is made; the
    // system's then names the irons.
    const QString langId = FServices.FLangID.isEmpty() ? TLanguageMenu::getSystemLanguage() : FServices.FLangID;
    addSystemPrickingIrons(FStitching.FPrickingIronGroups, newerOnly, langId);
    // Without an earlier load() there is no file object yet; the snapshot below is taken all the
    // same.
    if (FFile)
        FFile->noteStarted(FStitching.FPrickingIronGroups);
    FStartedBytes = prickingIronFileBytes(FStitching.FPrickingIronGroups);
}

void TPrickingIronTree::fillPrickingIronTree() {
    // This deletes the old items, so no pointer to one may be kept across a refill.
    FTree->clear();
    for (const TPrickingIronGroupRef& group : FStitching.FPrickingIronGroups) {
        const TPrickingIron& iron = group->PrickingIron();
        auto* item = new QTreeWidgetItem(FTree);
        item->setText(0, iron.Name());
        item->setData(0, kIronNameRole, iron.Name());
        item->setData(0, kIronGroupRole, QVariant::fromValue(addressOf(*group)));
        for (int blades : group->AvailableBlades()) {
            auto* child = new QTreeWidgetItem(item);
            // A group named "D" with a blade count of 4 gets the child "D(4)".
            child->setText(0, iron.Name() + QLatin1Char('(') + QString::number(blades) + QLatin1Char(')'));
            child->setData(0, kBladeCountRole, blades);
            child->setData(0, kIronGroupRole, QVariant::fromValue(addressOf(*group)));
        }
    }
    // In the language's words, as the language switch shows them.
    if (!FServices.FLangID.isEmpty())
        relabelPrickingIronTree(*FTree, FServices.FLangID);
}

TPrickingIronGroupRef TPrickingIronTree::groupOf(const QTreeWidgetItem* item) const {
    if (!item)
        return nullptr;
    // An item that never had an address stored gives an invalid QVariant, which is kept apart from
    // an address that matches no group.
    const QVariant address = item->data(0, kIronGroupRole);
    if (!address.isValid())
        return nullptr;
    const auto& groups = FStitching.FPrickingIronGroups;
    const auto it = std::find_if(groups.begin(), groups.end(), [&](const TPrickingIronGroupRef& g) {
        return addressOf(*g) == address.value<quintptr>();
    });
    return it == groups.end() ? nullptr : *it;
}

void TPrickingIronTree::choose(const TPrickingIronGroup& group, int blades) {
    TStitchOptions& options = FCore.toolOptions().get<TStitchOptions>();
    options.FSelectedPrickingIron = group.ironRef();
    options.FSelectedNumOfBlades = blades;
    // The pitch goes with the iron: each choice overwrites the pitch that was set before.
    options.fixedPitch = group.PrickingIron().Pitch();
    FCore.toolOptionsChanged(TToolKind::Stitch);  // the pitch box shows it, in the user's unit
}

void TPrickingIronTree::ClickedPrickingIron(QTreeWidgetItem* item) {
    const TPrickingIronGroupRef group = groupOf(item);
    if (!group)
        return;
    // Group items store no blade count, so theirs reads as 0; this is how the two kinds of item
    // are told apart.
    const int blades = item->data(0, kBladeCountRole).toInt();
    if (blades > 0) {
        choose(*group, blades);
        FCore.requestRefresh();
        return;
    }
    if (item->isExpanded())
        return;
    // Collapsing comes first, because collapseAll() would close this item again if it were
    // expanded before.
    FTree->collapseAll();
    item->setExpanded(true);
    if (item->childCount() > 0) {
        // Every group's blade counts begin with one blade.
        FTree->setCurrentItem(item->child(0));
        // setCurrentItem() emits no itemClicked, so the choice has to be made by this call. The
        // child carries a blade count, so the recursion ends there.
        ClickedPrickingIron(item->child(0));
    }
}

void TPrickingIronTree::selectDefaultPrickingIron() {
    const TPrickingIronGroupRef group =
        findPrickingIronGroup(FStitching.FPrickingIronGroups, QStringLiteral("D"), 4.0f, false);
    if (!group)
        return;
    // The options are set before the tree is searched, so the iron is chosen even when no item
    // shows it.
    choose(*group, 1);
    for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = FTree->topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem* child = top->child(j);
            // Both are compared, since the blade items of one group share the same address.
            if (groupOf(child) == group && child->data(0, kBladeCountRole).toInt() == 1) {
                top->setExpanded(true);
                FTree->setCurrentItem(child);
                break;
            }
        }
    }
}

void TPrickingIronTree::save(TLockWait& wait) {
    // A save without an earlier load() makes its own file object here.
    if (!FFile)
        FFile.emplace(FServices.FAppDataPath);
    QString message;
    try {
        message = FFile->save(FStitching.FPrickingIronGroups, &wait);
    } catch (const FileError&) {
        // A set this window changed nothing of loses nothing unwritten: the
        // next start makes it again, and a folder that cannot be written
        // was said at start.
        if (prickingIronFileBytes(FStitching.FPrickingIronGroups) != FStartedBytes)
            throw;
    }
    // After a swallowed FileError the message is still empty, so nothing is shown.
    if (!message.isEmpty())
        FPrompts.showError(message);
}
