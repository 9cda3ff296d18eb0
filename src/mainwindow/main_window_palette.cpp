// The line palette panel in the side bar and what its entries do to the
// current style and to the shapes of the document.
#include "mainwindow/main_window.h"
#include "mainwindow/canvas_controller.h"

#include "widgets/edit_pallet.h"
#include "widgets/pallet_panel.h"
#include "widgets/prompts.h"
#include "model/vek_path.h"
#include "tools/style_steps.h"

#include <QToolButton>
#include <QVBoxLayout>


// Builds the line palette panel and turns its signals into changes of the current style, the
// selection and the selected shapes. Each signal about an entry carries the palette index, which
// the handlers match against the shapes' PalletIndex() or pass on to the style functions. Handlers
// that walk the shape list to change the selection then update the selection actions and repaint
// the canvas. The other direction is paletteChosen(), which makes the panel follow a choice made
// in the core.
void TfrmTesvano::createPalettePanel() {
    // The side bar's place for it.
    QWidget* pnlPallet = FBuilt.palletPlace;
    FPalletPanel = new TPalletPanel(FCore.style().FPalletList, FPrompts, pnlPallet);
    FPalletPanel->setObjectName(QStringLiteral("PalletPanel"));
    auto* layout = new QVBoxLayout(pnlPallet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPalletPanel);

    // Two handlers share this lambda and capture it by value, since the local variable is gone by
    // the time a signal arrives.
    auto takeStyle = [this](int index) { takePaletteStyle(FCore.style(), index); };
    connect(FPalletPanel, &TPalletPanel::paletteEntrySelected, this,
            [this, takeStyle](int index) { guarded(FPrompts, [&] { takeStyle(index); }); });
    connect(FPalletPanel, &TPalletPanel::paletteEntryClicked, this,
            [this](int index) { guarded(FPrompts, [&] { restyleSelection(FCore, index); }); });
    connect(FPalletPanel, &TPalletPanel::paletteVisibilityToggled, this, [this](int index, bool visible) {
        guarded(FPrompts, [&] {
            // Hiding an entry also deselects its shapes, so that no later command acts on shapes
            // out of sight. Showing it again does not bring the old selection back; both cases
            // repaint.
            if (!visible) {
                const TShapeList& doc = FCore.documentState().PathList;
                for (int i = 0; i < doc.count(); ++i)
                    if (doc.at(i).PalletIndex() == index)
                        FCore.selection().deselect(doc.keyAt(i));
                updateSelectionActions();
            }
            FCanvasPart->refresh();
        });
    });
    connect(FPalletPanel, &TPalletPanel::dblClickWarningChanged, this, [this](bool show) {
        FView.FShowDblClickLilneTypeChangeWarning = show;
        FCanvasPart->refresh();
    });
    // The shapes of an entry, or of every other entry, become (un)selected.
    auto selectShapesOfEntry = [this](int paletteIndex, bool select, bool otherEntries) {
        const TShapeList& doc = FCore.documentState().PathList;
        for (int i = 0; i < doc.count(); ++i) {
            const bool ofEntry = doc.at(i).PalletIndex() == paletteIndex;
            // The comparison flips the match. For entry 3, a shape of entry 3 passes when
            // otherEntries is false, and a shape of entry 5 passes when it is true. Shapes that do
            // not pass keep their selection state.
            if (ofEntry != otherEntries)
                FCore.selection().set(doc.keyAt(i), select);
        }
        updateSelectionActions();
        FCanvasPart->refresh();
    };
    connect(FPalletPanel, &TPalletPanel::selectShapesOfEntryRequested, this,
            [this, selectShapesOfEntry](int index) { guarded(FPrompts, [&] { selectShapesOfEntry(index, true, false); }); });
    connect(FPalletPanel, &TPalletPanel::unselectShapesOfEntryRequested, this,
            [this, selectShapesOfEntry](int index) { guarded(FPrompts, [&] { selectShapesOfEntry(index, false, false); }); });
    connect(FPalletPanel, &TPalletPanel::unselectShapesOfOtherEntriesRequested, this,
            [this, selectShapesOfEntry](int index) { guarded(FPrompts, [&] { selectShapesOfEntry(index, false, true); }); });
    connect(FPalletPanel, &TPalletPanel::editorAboutToOpen, this, [this](TfrmEditPallet* editor) {
        translateForm(editor);
    });
    connect(FPalletPanel, &TPalletPanel::paletteEdited, this, [this, takeStyle] {
        guarded(FPrompts, [&] {
            // The edit may have changed the entry in use, so its style is taken again. Without a
            // valid selected entry the current style stays, and only the canvas is repainted.
            const int selected = FCore.style().FPalletList.getSelectedPalletIndex();
            if (TPalletList::isValidIndex(selected))
                takeStyle(selected);
            FCanvasPart->refresh();
        });
    });
}

// A command chose the entry in the core: the palette shows it.
void TWindowLink::paletteChosen() {
    // A command may choose an entry before the panel exists; there is nothing to show then.
    if (FWindow.FPalletPanel)
        FWindow.FPalletPanel->showChosenEntry();
}
