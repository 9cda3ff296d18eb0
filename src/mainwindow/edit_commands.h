#pragma once

class TfrmTesvano;

// The Edit menu's history and clipboard commands in the window: undo and
// redo as one repaint each, and copy, cut and paste through the clipboard
// file of the data folder.
class TEditCommands {
public:
    explicit TEditCommands(TfrmTesvano& window) : FWindow(window) {}

    // Wires the actions to the commands.
    void connectActions();

    void undo();
    void redo();
    void copy();
    void cut();
    // The pasted group is centred where the pointer was last over the canvas;
    // a damaged clipboard file is reported.
    void paste();

private:
    TfrmTesvano& FWindow;
};
