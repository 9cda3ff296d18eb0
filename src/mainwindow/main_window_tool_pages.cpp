// The tools' pages of options above the canvas: the Home page, then one page
// per row of the tool table that names one, a panel where the tool has one
// (it writes its options into the core), else an empty row the window fills.
#include "mainwindow/main_window.h"

#include "widgets/number_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>

void TfrmTesvano::createToolPages() {
    const TToolPanelContext context{FCore, [this] { return FServices.FOptions.UnitMode(); },
                                    [this] {
                                        if (pbox)
                                            refreshCanvas();
                                    }};
    std::vector<TToolPanelRow> panels = standardToolPanels();
    for (const TMainWindowServices::TAddedTool& added : FServiceSteps->addedTools)
        if (added.panel)
            panels.push_back({added.row.kind, added.panel});
    auto plainPage = [this](const char* name) {
        auto* page = new QWidget(tabConTop);
        page->setObjectName(QString::fromLatin1(name));
        auto* layout = new QHBoxLayout(page);
        layout->setContentsMargins(4, 2, 4, 2);
        tabConTop->addTab(page, QString::fromLatin1(name));
    };
    plainPage("tabTop_Home");
    for (const TToolRow& row : FCore.tools().rows()) {
        if (!row.page || tabConTop->findChild<QWidget*>(QString::fromLatin1(row.page)))
            continue;
        const auto panel = std::find_if(panels.begin(), panels.end(),
                                        [&](const TToolPanelRow& p) { return p.kind == row.kind; });
        if (panel == panels.end()) {
            plainPage(row.page);
            continue;
        }
        TToolPanel* page = panel->make(tabConTop, context);
        page->setObjectName(QString::fromLatin1(row.page));
        tabConTop->addTab(page, QString::fromLatin1(row.page));
        FToolPanels.emplace_back(row.kind, page);
    }

    auto box = [this](const char* name) { return findChild<TNumberBox*>(QString::fromLatin1(name)); };
    nbLineLength1 = box("nbLineLength1");
    nbEllipseXlen1 = box("nbEllipseXlen1");
    nbEllipseYlen1 = box("nbEllipseYlen1");
    chkEllipseXlen = findChild<QCheckBox*>(QStringLiteral("chkEllipseXlen"));
    chkEllipseYlen = findChild<QCheckBox*>(QStringLiteral("chkEllipseYlen"));
    rbArc_3_points = findChild<QRadioButton*>(QStringLiteral("rbArc_3_points"));
    cmbDim_Pallet = findChild<QComboBox*>(QStringLiteral("cmbDim_Pallet"));
    nbDim_Gap1 = box("nbDim_Gap1");
    nbDMS_FontSize = box("nbDMS_FontSize");
    nbDMS_Precision = box("nbDMS_Precision");
    nbNotchDepth1 = box("nbNotchDepth1");
    // Dots take the radius of the colour scheme's strokes.
    FCore.toolOptions().get<TDrawingOptions>().dotRadius = FView.FScheme.FStrokeDefs.DotRadius;
}

void TfrmTesvano::writeToolOptions() {
    for (const auto& [kind, panel] : FToolPanels)
        panel->writeOptions();
}

TToolPanel* TfrmTesvano::panelOf(TToolKind kind) const {
    for (const auto& [k, panel] : FToolPanels)
        if (k == kind)
            return panel;
    return nullptr;
}

void TfrmTesvano::showToolOptions() {
    const TToolRow* row = FCore.tools().find(FCore.currentTool());
    if (!row || !row->page)
        return;
    if (QWidget* page = tabConTop->findChild<QWidget*>(QString::fromLatin1(row->page));
        page && tabConTop->currentWidget() != page)
        tabConTop->setCurrentWidget(page);
}


