#include "mainwindow/pricking_iron_tree.h"

#include "mainwindow/language_menu.h"
#include "mainwindow/main_window_state.h"

#include "widgets/prompts.h"
#include "core/number_format.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

bool TPrickingIronTree::load() {
    const TPrickingIronLoadReport report =
        loadPrickingIronGroups(FStitching.FPrickingIronGroups, FServices.FAppDataPath);
    if (!report.message.isEmpty())
        FPrompts.showError(report.message);
    return !FStitching.FPrickingIronGroups.empty();
}

void TPrickingIronTree::addBuiltIn(bool newerOnly) {
    // The language may not be chosen yet when the first set is made; the
    // system's then names the irons.
    const QString langId = FServices.FLangID.isEmpty() ? TLanguageMenu::getSystemLanguage() : FServices.FLangID;
    addSystemPrickingIrons(FStitching.FPrickingIronGroups, newerOnly, langId);
}

void TPrickingIronTree::fill() {
    FTree->clear();
    const TPrickingIronGroupRef chosen = findPrickingIronGroup(FStitching.FPrickingIronGroups, QStringLiteral("D"),
                                                               4.0f, false);
    FStitching.FSelectedPrickingIron = chosen ? chosen->ironRef() : nullptr;
    for (const TPrickingIronGroupRef& group : FStitching.FPrickingIronGroups) {
        const TPrickingIron& iron = group->PrickingIron();
        auto* item = new QTreeWidgetItem(FTree);
        item->setText(0, iron.Name());
        for (int blades : group->AvailableBlades()) {
            auto* child = new QTreeWidgetItem(item);
            child->setText(0, QString::number(blades) + QStringLiteral(" x ") +
                                  numfmt::general(iron.Pitch()) + QStringLiteral(" mm"));
        }
        if (group == chosen)
            FTree->setCurrentItem(item);
    }
}

void TPrickingIronTree::save() {
    savePrickingIronGroups(FStitching.FPrickingIronGroups, FServices.FAppDataPath);
}
