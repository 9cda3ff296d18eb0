#pragma once

#include "model/draw_pallet.h"
#include "widgets/form_translation.h"

#include <QWidget>

#include <array>
#include <functional>

class Prompts;
class QAction;
class QMenu;
class QPushButton;
class TfrmEditPallet;
class TPalletPanel;

// Paints one palette box: the entry's line across the middle on the canvas
// background, a red frame when selected, a cross when hidden.
void paintPalletBox(QPainter& painter, const TDrawPallet& entry, QSize size, bool darkBackground);

// One of the 40 boxes, pbPallet00 to pbPallet39; the box of entry i.
class TPalletBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 15;

    TPalletBox(TPalletPanel& panel, int index, QWidget* parent);
    int index() const { return index_; }
    // The box's hint in the language of lookup (English where it has none).
    void translateHint(TFunctionRef<QString(const QString&)> lookup);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TPalletPanel& panel_;
    int index_;
};

// The line palette in the side panel (pnlPallet): the 40 boxes in two
// columns, their context menu, the digit keys and the Edit Palette button.
// It changes the palette itself and tells the window, through its signals,
// what the window must do with shapes, the canvas and its current style.
//
// The palette belongs to the window and must outlive every use of the
// panel; the panel's destructor does not touch it.
class TPalletPanel : public QWidget, public TTranslatedTexts {
    Q_OBJECT
public:
    TPalletPanel(TPalletList& pallet, Prompts& prompts, QWidget* parent = nullptr);
    ~TPalletPanel() override;

    TPalletList& pallet() { return pallet_; }
    const TPalletList& pallet() const { return pallet_; }
    TPalletBox* box(int index) const;
    QMenu* contextMenu() const { return pmLinePalette; }
    TfrmEditPallet& editor() const { return *editor_; }
    // The context menu's entries in the language.
    void translateTexts(TFunctionRef<QString(const QString& key)> lookup) override;

    // The entry last selected or last right-clicked (the target of the
    // context-menu actions); -1 until one was.
    int selectedPaletteIndex() const { return FSelectedPalette; }

    // Makes the entry the only selected one and the context target, then
    // emits paletteEntrySelected. Throws std::out_of_range.
    void selectPaletteEntry(int index, bool repaintPanels = true);
    // Shows the entry the palette holds as selected (chosen by a command
    // through the core) and makes it the context target; emits nothing.
    void showChosenEntry();
    // Every entry shown (or hidden), then entry 0 selected. New, loaded and
    // demo projects call it with true.
    void showAllPaletteEntries(bool visible);
    // Flips the entry's visibility, repaints and emits paletteVisibilityToggled.
    void togglePaletteVisibility(int index);
    // Digit keys 1 to 9 press boxes 0 to 8, 0 presses box 9, with the key's
    // modifiers (Ctrl toggles visibility); other characters do nothing.
    void selectPaletteByDigitKey(QChar key, Qt::KeyboardModifiers modifiers);
    // The canvas background: the boxes' clear colour and every entry's current colour.
    void setBlackBackgroundMode(bool dark);
    bool isBlackBackgroundMode() const { return FIsBlackBackgroundMode; }
    void repaintPalettePanels();

    // The Edit Palette button: edits copies of the palette in the editor;
    // OK copies them back, Default resets the built-in palette, Cancel
    // changes nothing. After OK or Default emits paletteEdited.
    void editPalette();
    // How the editor is shown; exec() unless a test answers it.
    void setEditorRunner(std::function<int(TfrmEditPallet&)> runner) { runEditor_ = std::move(runner); }

    // A press on box `index` (left, right; middle does nothing).
    void pressBox(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint globalPos);
    void doubleClickBox(int index);

Q_SIGNALS:
    // An entry was selected by any means: take its style as the current one.
    void paletteEntrySelected(int index);
    // A plain left click (or digit key) on an entry, after paletteEntrySelected:
    // give selected shapes the entry's style unless the active tool forbids it.
    void paletteEntryClicked(int index);
    // Hidden (visible false): deselect the selected shapes of that entry.
    // Either way: refresh the canvas.
    void paletteVisibilityToggled(int index, bool visible);
    // Show or clear the canvas warning about the old double-click gesture.
    void dblClickWarningChanged(bool show);
    // Context-menu commands on all shapes of the document by stored index.
    void selectShapesOfEntryRequested(int index);
    void unselectShapesOfEntryRequested(int index);
    void unselectShapesOfOtherEntriesRequested(int index);
    // Just before the editor is shown: translate it.
    void editorAboutToOpen(TfrmEditPallet* editor);
    // The editor closed with OK or Default: take the selected entry's style
    // as the current one and repaint the canvas.
    void paletteEdited();

private:
    TPalletList& pallet_;
    int FSelectedPalette = -1;
    bool FIsBlackBackgroundMode = true;

    QWidget* pnlPalletLeft;
    QWidget* pnlPalletRight;
    QPushButton* btnEditPalette;
    std::array<TPalletBox*, TPalletList::kCount> boxes_{};
    QMenu* pmLinePalette;
    QAction* actLinePaletteShowHide;
    QAction* actLinePaletteSelectAll;
    QAction* actLinePaletteUnselectLineType;
    QAction* actLinePaletteUnselectOthers;
    TfrmEditPallet* editor_;
    std::function<int(TfrmEditPallet&)> runEditor_;
};
