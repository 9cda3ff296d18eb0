#pragma once

class QMenu;
class TfrmTesvano;

// The stitching parts of the window: the commands on the holes of the
// selected lines and the stitch order's commands, the pricking-iron toolbox
// (Ctrl+H) and what it leaves to rebuild, the box-stitch menu, and the
// simulation switch that follows the tool.
class TStitchingControls {
public:
    explicit TStitchingControls(TfrmTesvano& window) : FWindow(window) {}

    // The actions, their entries under tools (main_window_stitching.cpp).
    void createCommands(QMenu* tools);
    // Projecting holes across and stretching a stitched chain straight, in a
    // menu of their own under tools (main_window_box_stitch.cpp).
    void createBoxStitchMenu(QMenu* tools);

    // The simulation on or off, its box and menu entry showing it.
    void showStitchPattern(bool show);
    // Every tool switch: on with the leather simulator tool, which hides the
    // hole outlines; off with any other, which shows them again.
    void setStitchPatternVisible(bool show);

private:
    // The pricking-iron toolbox: the selected holes may take another iron,
    // and edited irons give their holes a new shape.
    void changeHoleShapes();

    TfrmTesvano& FWindow;
};
