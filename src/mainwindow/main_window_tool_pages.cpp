// The tools' pages of options above the canvas: the Home page, then one page
// per row of the tool table that names one, a panel where the tool has one
// (it writes its options into the core), else an empty row the window fills.
// A page the tool row also names as its side bar page lives in the side bar.
#include "mainwindow/main_window.h"

#include "tools/backdrop_commands.h"
#include "widgets/arc_panel.h"
#include "widgets/backdrop_panel.h"
#include "widgets/dimension_panel.h"
#include "widgets/flow_row.h"
#include "widgets/pdf_viewer.h"
#include "widgets/stitch_panel.h"
#include "widgets/text_panel.h"
#include "widgets/trimming_panel.h"

#include <QHBoxLayout>
#include <QTabWidget>

#include <algorithm>
#include <cstring>

void TfrmTesvano::createToolPages() {
    std::vector<TToolPanelRow> panels = standardToolPanels();
    for (const TMainWindowServices::TAddedTool& added : FServiceSteps->addedTools)
        if (added.panel)
            panels.push_back({added.row.kind, added.panel});
    auto plainPage = [this](const char* name) {
        auto* page = new QWidget(FBuilt.tabConTop);
        page->setObjectName(QString::fromLatin1(name));
        auto* layout = new TFlowRow(page);
        layout->setContentsMargins(4, 2, 4, 2);
        return page;
    };
    FBuilt.tabTop_Home = plainPage("tabTop_Home");
    FBuilt.tabConTop->addTab(FBuilt.tabTop_Home, FBuilt.tabTop_Home->objectName());

    // The text and tracing tools' panels work with more than the core. The
    // window owns the PDF page picker as its child.
    FBackdropCommands = std::make_unique<TBackdropCommands>(FCore, *new TfrmPDFViewer(FPrompts, this));
    QAction* editFontList = FActions.make("actEditFontList", tr("Edit Font List"));
    for (const TToolRow& row : FCore.tools().rows()) {
        const TToolWidgetNames& names = FLink.toolNames(row.kind);
        // The select tool's page is the Home page made above.
        const bool made = FBuilt.tabTop_Home->objectName() == QLatin1String(names.page) ||
                          std::any_of(FToolPages.begin(), FToolPages.end(), [&](const TToolPage& p) {
                              return p.page->objectName() == QLatin1String(names.page);
                          });
        if (!names.page || made)
            continue;
        if (names.sidePage && std::strcmp(names.page, names.sidePage) == 0)
            continue;  // made with the side bar
        TToolPanel* panel = nullptr;
        if (row.kind == TToolKind::Text) {
            panel = FTextPanel = new TTextPanel(FBuilt.tabConTop, FCore, FText, editFontList);
        } else if (row.kind == TToolKind::Stitch) {
            panel = FStitchPanel =
                new TStitchPanel(FBuilt.tabConTop, FCore, FActions.require("actChangeStitchingHoleShape"));
        } else if (row.kind == TToolKind::Backdrop) {
            panel = FBackdropPanel = new TBackdropPanel(FBuilt.tabConTop, FCore, *FBackdropCommands);
        } else {
            const auto made = std::find_if(panels.begin(), panels.end(),
                                           [&](const TToolPanelRow& p) { return p.kind == row.kind; });
            if (made != panels.end())
                panel = made->make(FBuilt.tabConTop, FCore);
        }
        QWidget* page = panel ? panel : plainPage(names.page);
        page->setObjectName(QString::fromLatin1(names.page));
        FBuilt.tabConTop->addTab(page, page->objectName());
        FToolPages.push_back({row.kind, page, panel});
    }

    // The boxes that other parts of the window read and write.
    FBuilt.edText = FTextPanel->textBox();
    FBuilt.cmbFontNames = FTextPanel->fontNames();
    FBuilt.nbFontSize = FTextPanel->fontSize();
    FBuilt.nbTextRotation = FTextPanel->rotation();
    FBuilt.tbOpacity = FBackdropPanel->opacity();
    const auto* arc = static_cast<const TArcPanel*>(toolPage(TToolKind::Arc)->panel);
    FBuilt.rbArc_3_points = arc->threePoints();
    const auto* dimension = static_cast<const TDimensionPanel*>(toolPage(TToolKind::DimensionLine)->panel);
    FBuilt.cmbDim_Pallet = dimension->entry();
    FBuilt.nbDim_Gap1 = dimension->gap();
    FBuilt.nbDMS_FontSize = dimension->fontSize();
    FBuilt.nbDMS_Precision = dimension->precision();
    FBuilt.chkShowStitchPattern = FStitchPanel->showStitchPattern();
    FBuilt.fixedPitch = FStitchPanel->fixedPitch();
    FBuilt.autoPitch = FStitchPanel->autoPitch();
    FBuilt.nbNotchDepth1 = static_cast<const TTrimmingPanel*>(toolPage(TToolKind::Trimming)->panel)->depth();
    // Dots take the radius of the colour scheme's strokes.
    FCore.toolOptions().get<TDrawingOptions>().dotRadius = FView.FScheme.FStrokeDefs.DotRadius;
}

void TfrmTesvano::writeToolOptions() {
    for (const TToolPage& page : FToolPages)
        if (page.panel)
            page.panel->writeOptions();
}

const TfrmTesvano::TToolPage* TfrmTesvano::toolPage(TToolKind kind) const {
    const auto it =
        std::find_if(FToolPages.begin(), FToolPages.end(), [kind](const TToolPage& p) { return p.kind == kind; });
    return it == FToolPages.end() ? nullptr : &*it;
}

void TfrmTesvano::showToolOptions() {
    if (const TToolPage* page = toolPage(FCore.currentTool()); page && FBuilt.tabConTop->currentWidget() != page->page)
        FBuilt.tabConTop->setCurrentWidget(page->page);
}


