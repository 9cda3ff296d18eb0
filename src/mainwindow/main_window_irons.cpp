// The pricking-iron set of the window: its file in the data folder, the
// built-in irons and the iron tree of the side bar.
#include "mainwindow/main_window.h"

#include "widgets/prompts.h"
#include "core/number_format.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

bool TfrmTesvano::loadIronGroups() {
    const TPrickingIronLoadReport report =
        loadPrickingIronGroups(FStitching.FPrickingIronGroups, FServices.FAppDataPath);
    if (!report.message.isEmpty())
        FPrompts.showError(report.message);
    return !FStitching.FPrickingIronGroups.empty();
}

void TfrmTesvano::addBuiltInIrons(bool newerOnly) {
    // The language may not be chosen yet when the first set is made; the
    // system's then names the irons.
    const QString langId = FServices.FLangID.isEmpty() ? getSystemLanguage() : FServices.FLangID;
    addSystemPrickingIrons(FStitching.FPrickingIronGroups, newerOnly, langId);
}

void TfrmTesvano::fillIronTree() {
    tvPrickingIrons->clear();
    const TPrickingIronGroupRef chosen = findPrickingIronGroup(FStitching.FPrickingIronGroups, QStringLiteral("D"),
                                                               4.0f, false);
    FStitching.FSelectedPrickingIron = chosen ? chosen->ironRef() : nullptr;
    for (const TPrickingIronGroupRef& group : FStitching.FPrickingIronGroups) {
        const TPrickingIron& iron = group->PrickingIron();
        auto* item = new QTreeWidgetItem(tvPrickingIrons);
        item->setText(0, iron.Name());
        for (int blades : group->AvailableBlades()) {
            auto* child = new QTreeWidgetItem(item);
            child->setText(0, QString::number(blades) + QStringLiteral(" x ") +
                                  numfmt::general(iron.Pitch()) + QStringLiteral(" mm"));
        }
        if (group == chosen)
            tvPrickingIrons->setCurrentItem(item);
    }
}

void TfrmTesvano::saveIronGroups() {
    savePrickingIronGroups(FStitching.FPrickingIronGroups, FServices.FAppDataPath);
}
