#pragma once

#include "core/function_ref.h"
#include "io/vek_options.h"

#include <QStringList>

class Prompts;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QWidget;
class TfrmOptions;
class TLanguageMenu;
class TNumberBox;
struct TDrawingStyle;
struct TServicesState;

// The options file and the options dialog, seen from the main window: the
// file keeps the options and the state of some of the window's controls.
class TOptionsStore {
public:
    // The window's controls whose state the file keeps.
    struct Controls {
        QComboBox* dimensionLineType = nullptr;  // cmbDim_Pallet
        TNumberBox* dimensionGap = nullptr;      // nbDim_Gap1
        TNumberBox* dimensionFontSize = nullptr;
        TNumberBox* dimensionPrecision = nullptr;
        QComboBox* fontNames = nullptr;          // cmbFontNames
        TNumberBox* textFontSize = nullptr;
        QCheckBox* showStitchPattern = nullptr;
        QRadioButton* fixedPitch = nullptr;
        QRadioButton* autoPitchAdjust = nullptr;
        QCheckBox* openDemoAtStartup = nullptr;
        // The side bar's pin and what it folds (see side_panels.h).
        QCheckBox* pinSideBar = nullptr;
        QWidget* sideBarRight = nullptr;
        QWidget* sideBarRight2 = nullptr;
        QWidget* sideBarCallout = nullptr;
    };

    // The dialog is made here, a child of window.
    TOptionsStore(QWidget& window, Prompts& prompts, TLanguageMenu& language, TServicesState& services,
                  TDrawingStyle& style, Controls controls);

    // Reads the file of the data folder into the options and the controls;
    // the defaults stand without one. systemFonts is asked only when the file
    // names no fonts. True when the file was read.
    bool load(TFunctionRef<QStringList()> systemFonts);
    // Writes the file over what another window may have left in it.
    void save();
    // From here on a differing option is this window's change (see TOptionsFileBaseline).
    void noteStarted();
    // The options dialog; unitChanged runs when the user chose the other unit.
    void openDialog(TFunctionRef<void()> unitChanged);
    TfrmOptions* dialog() const { return FDialog; }

    // The font combo lists these families, "Yu Gothic UI" chosen when present.
    void fillFontNames(const QStringList& families);
    // That font, else the first one.
    void selectFont(const QString& fontName);
    void applyPinSideBar(bool pinned);

private:
    TOptionsFileControls fileControls() const;
    TOptionsFileReadControls readDefaults() const;
    void applyReadControls(const TOptionsFileReadControls& controls, TFunctionRef<QStringList()> systemFonts);
    void selectPitchModeButtons();

    Prompts& FPrompts;
    TLanguageMenu& FLanguage;
    TServicesState& FServices;
    TDrawingStyle& FStyle;
    Controls FControls;
    TfrmOptions* FDialog;
    // What this window read from the shared options file and held once started.
    TOptionsFileBaseline FBaseline;
};
