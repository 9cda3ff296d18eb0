// The line palette panel in the side bar and what its entries do to the
// current style and to the shapes of the document.
#include "mainwindow/main_window.h"

#include "widgets/edit_pallet.h"
#include "widgets/pallet_panel.h"
#include "widgets/prompts.h"
#include "model/vek_path.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <set>

void TfrmTesvano::createPalettePanel() {
    FPalletPanel = new TPalletPanel(FStyle.FPalletList, FPrompts, pnlPallet);
    FPalletPanel->setObjectName(QStringLiteral("PalletPanel"));
    auto* layout = new QVBoxLayout(pnlPallet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPalletPanel);

    auto takeStyle = [this](int index) {
        const TLineStyle style = FStyle.FPalletList.styleOf(index);
        FStyle.FCurrentColor = style.color;
        FStyle.FCurrentThickness = style.thickness;
        FStyle.FCurrentDash = style.dash;
        FStyle.FSelectedPalette = index;
    };
    connect(FPalletPanel, &TPalletPanel::paletteEntrySelected, this,
            [this, takeStyle](int index) { guarded(FPrompts, [&] { takeStyle(index); }); });
    connect(FPalletPanel, &TPalletPanel::paletteEntryClicked, this,
            [this](int index) { guarded(FPrompts, [&] { restyleSelectedShapes(index); }); });
    connect(FPalletPanel, &TPalletPanel::paletteVisibilityToggled, this, [this](int index, bool visible) {
        guarded(FPrompts, [&] {
            if (!visible) {
                const TShapeList& doc = FDocument.PathList;
                for (int i = 0; i < doc.count(); ++i)
                    if (doc.at(i).PalletIndex() == index)
                        FCore.selection().deselect(doc.keyAt(i));
                updateSelectionActions();
            }
            refreshCanvas();
        });
    });
    connect(FPalletPanel, &TPalletPanel::dblClickWarningChanged, this, [this](bool show) {
        FView.FShowDblClickLilneTypeChangeWarning = show;
        refreshCanvas();
    });
    connect(FPalletPanel, &TPalletPanel::selectShapesOfEntryRequested, this,
            [this](int index) { guarded(FPrompts, [&] { selectShapesOfEntry(index, true, false); }); });
    connect(FPalletPanel, &TPalletPanel::unselectShapesOfEntryRequested, this,
            [this](int index) { guarded(FPrompts, [&] { selectShapesOfEntry(index, false, false); }); });
    connect(FPalletPanel, &TPalletPanel::unselectShapesOfOtherEntriesRequested, this,
            [this](int index) { guarded(FPrompts, [&] { selectShapesOfEntry(index, false, true); }); });
    connect(FPalletPanel, &TPalletPanel::editorAboutToOpen, this, [this](TfrmEditPallet* editor) {
        translateForm(editor);
    });
    connect(FPalletPanel, &TPalletPanel::paletteEdited, this, [this, takeStyle] {
        guarded(FPrompts, [&] {
            const int selected = FStyle.FPalletList.getSelectedPalletIndex();
            if (TPalletList::isValidIndex(selected))
                takeStyle(selected);
            refreshCanvas();
        });
    });
}

void TfrmTesvano::restyleSelectedShapes(int paletteIndex) {
    // These tools use the click on an entry for themselves.
    const TToolKind tool = FCore.currentTool();
    if (tool == TToolKind::Stitch || tool == TToolKind::Offset || tool == TToolKind::Backdrop) {
        refreshCanvas();
        return;
    }
    const TLineStyle style = FStyle.FPalletList.styleOf(paletteIndex);
    TShapeList& doc = FDocument.PathList;
    auto restyle = [&](int i) {
        TVek_Path& shape = doc.edit(i);
        shape.setPalletIndex(paletteIndex);
        shape.setColor(style.color);
        shape.setThickness(style.thickness);
        shape.setDash(style.dash);
    };
    // A restyled mandala section takes its whole set along.
    std::set<int> mandalaSets;
    bool changed = false;
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& shape = doc.at(i);
        if (!FCore.selection().contains(doc.keyAt(i)) || shape.ShapeType() == shape_kind::Hole)
            continue;
        restyle(i);
        changed = true;
        if (doc.at(i).MandalaID() != 0)
            mandalaSets.insert(doc.at(i).MandalaID());
    }
    if (!mandalaSets.empty())
        for (int i = 0; i < doc.count(); ++i)
            if (!FCore.selection().contains(doc.keyAt(i)) && doc.at(i).ShapeType() != shape_kind::Hole &&
                mandalaSets.count(doc.at(i).MandalaID()) != 0)
                restyle(i);
    if (changed) {
        deselectAllShapes();
        FCore.commitChange();
    } else {
        refreshCanvas();
    }
}

void TfrmTesvano::selectShapesOfEntry(int paletteIndex, bool select, bool otherEntries) {
    const TShapeList& doc = FDocument.PathList;
    for (int i = 0; i < doc.count(); ++i) {
        const bool ofEntry = doc.at(i).PalletIndex() == paletteIndex;
        if (ofEntry != otherEntries)
            FCore.selection().set(doc.keyAt(i), select);
    }
    updateSelectionActions();
    refreshCanvas();
}
