#pragma once

#include <QObject>

class TfrmFontList;
class TfrmTesvano;

// The drawing tools' option boxes in the window: the selected lines' length
// and ellipses' size from the line and ellipse boxes, the selection's states
// after every box's Enter; and the text tool's text box (the clipboard's
// shortcuts act on it while it has the focus), its font list dialog, and the
// end of an edit when another tool is chosen.
class TDrawingControls : public QObject {
public:
    explicit TDrawingControls(TfrmTesvano& window) : FWindow(window) {}

    // Wires the boxes, the text box and the font list action; the tools'
    // pages exist.
    void connectControls();

protected:
    // The text box's focus and keys.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The font list dialog, made at its first use; edits the font box's names.
    TfrmFontList* fontList();
    void editFontList();

    TfrmTesvano& FWindow;
    TfrmFontList* FFontList = nullptr;  // the window's child
};
