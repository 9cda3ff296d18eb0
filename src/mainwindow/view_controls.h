#pragma once

#include <QObject>

class TfrmTesvano;
class QCheckBox;

// The view switches: grid, measuring tape, tracing images, Bézier offset
// supports, dimension lines, stitch simulation and print areas from the
// menus, and the boxes that show tracing images, fill
// closed outlines and use leather pictures for the fill.
class TViewControls : public QObject {
public:
    explicit TViewControls(TfrmTesvano& window) : FWindow(window) {}

    // Adds the boxes to their pages and wires the view actions.
    void create();

    bool showBackdrops() const;
    bool fillOn() const;
    bool simulatorOn() const;

private:
    void actShowHideGridExecute();
    void actShowHideScaleExecute();
    void actShowHideBeizerOffsetSupportLInesExecute();
    // F5, F6 and F7: nothing when the key fired again within 400 ms (held).
    void actShowHideDimensionLinesExecute();
    void actShowHideStitchingSimulatorExecute();
    void actShowHidePrintAreasExecute();

    TfrmTesvano& FWindow;
    QCheckBox* chkOpacity = nullptr;      // tracing images shown
    QCheckBox* chkFillOn = nullptr;       // closed outlines filled
    QCheckBox* chkSimulatorOn = nullptr;  // leather pictures used for the fill
};
