#pragma once

#include <QObject>

class TfrmTesvano;
class TMandalaPanel;
struct TCanvasState;
struct TPasteHooks;
struct TPasteOptions;

// The mandala mode in the window: its panel in the right-hand side bar and
// what the mode switch changes of the view and the tool buttons, the mirror
// action (Ctrl+Y), the view on the centre, the guides the canvas paints and
// the copies a paste lays in the mode.
class TMandalaControls : public QObject {
public:
    explicit TMandalaControls(TfrmTesvano& window) : FWindow(window) {}

    // The panel in the side bar and the mirror action.
    void create();
    TMandalaPanel* panel() const { return FPanel; }

    // The mandala tool pressed: the mode goes on; its first press looks at
    // the centre.
    void enterTool();
    // The guides, and their part of the kept picture's key.
    void addCanvasGuides(TCanvasState& state) const;
    // Pasting in the mode: the sections and rotation, and the copies laid.
    void fillPaste(TPasteOptions& options, TPasteHooks& hooks);

private:
    void modeSwitched();
    void centreViewOnMandala();

    TfrmTesvano& FWindow;
    TMandalaPanel* FPanel = nullptr;  // owned by the side bar
};
