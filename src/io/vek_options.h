#pragma once

#include "model/draw_pallet.h"
#include "core/geometry_types.h"
#include "core/length_format.h"
#include "core/ini_file.h"

#include <QString>
#include <QStringList>

#include <optional>


// The user's options. Created with the defaults below, read from the options
// file at start-up, changed by the options dialog and written back at every
// shut-down. Fields are in the order the rest of the program knows them.
class TVek_Options {
public:
    TVek_Options() { SetUnitMode(TUnitMode::umMM); }

    bool FIsFixedPitchDefault = false;  // stitch tool starts in fixed pitch, else automatic pitch
    bool FUseAutoSave = false;          // auto-save writes into the project file itself
    bool FForceFitLastPrick = true;     // automatic pitch makes the last hole meet the path's end
    bool FIncrementalSelectionMode = false;
    bool FMentoriWithoutCtrl = true;    // corner rounding picks several lines without Ctrl
    float FSVGDotRadius = 0.5f;         // mm
    TPointF FPrintCalibration{100.0f, 100.0f};  // measured length of a printed 100 mm scale
    float FBoxStitchDistance = 100.0f;  // mm
    bool FSVG_with_templates = false;
    bool FSVG_with_text_shapes = false;
    bool FSVG_as_dots = true;
    QString FLangID;
    float FAutoPitchStopGap = 0.1f;     // mm
    int FAutoPitchSteps = 50;
    float FAutoPitchPrecision = 0.001f; // mm
    QString FLastVersion;               // program version that last wrote the file
    TAlphaColor FStitchColor = 0xFFFFFFFF;
    float FStitchThickness = 3.0f;
    bool FShowStitchPattern = false;
    float FStitchOpacity = 1.0f;
    bool FReverseMouseWheelZoomDirection = false;
    bool FReverseCursorKeyGridAreaMove = true;
    bool FDXFExportInvertY = true;
    TAlphaColor FWhiteBGColor = 0xFFF8F8F8;
    bool FLoadDemoProjectAtStartup = true;
    bool FPinSideBar = true;
    QString FDefaultFont;
    bool FPrintInColor = false;
    bool FHighlightSnapTargets = true;
    float FNotchAngle = 45.0f;          // degrees
    float FNotchDepth = 5.0f;           // mm
    bool FUseDXFR14 = true;
    bool FPrintRulerInside = false;
    bool FNewPrickingIronsAdded = false;

    TUnitMode UnitMode() const { return FUnitMode; }
    // Keeps the unit and the length format settings in step: tick intervals
    // 8 and 4 for inches, 10 and 5 for millimetres; hybrid inch display with
    // 6 decimals and 64ths; 2 millimetre decimals.
    void SetUnitMode(TUnitMode value);
    const TLengthFormatSettings& LengthFormatSettings() const { return FLengthFormatSettings; }

private:
    TUnitMode FUnitMode = TUnitMode::umMM;
    TLengthFormatSettings FLengthFormatSettings{};
};

// What the options file stores besides the options: the state of controls
// of the main window that the user expects to find again.
struct TOptionsFileControls {
    int dimensionLineType = 7;         // palette entry of dimension lines (cmbDim_Pallet)
    double dimensionGapMm = 0.5;       // nbDim_Gap1, always in millimetres here
    double dimensionFontSize = 2.0;    // nbDMS_FontSize
    double dimensionPrecision = 1.0;   // nbDMS_Precision
    QString selectedFontName;          // selected item of cmbFontNames; empty when none
    double textFontSize = 10.0;        // nbFontSize
    bool pinSideBar = true;            // chkPinSideBar
    bool openDemoAtStartup = true;     // chkOpenDemoAtStartup
    QString langID;                    // the window's current language
    TPalletList palette;
    QStringList fontNames;             // items of cmbFontNames, in order
};

// What reading gives for the controls; each starts from the value the
// control held (the key's default), the font list from empty.
struct TOptionsFileReadControls {
    int dimensionLineType = 7;
    double dimensionGapMm = 0.5;
    double dimensionFontSize = 2.0;
    int dimensionPrecision = 1;
    double textFontSize = 10.0;
    TPalletList palette;
    // True when the file asks for the system's font list (also when the
    // file has no Font section); otherwise fontNames is the stored list.
    bool fontListFromSystem = true;
    QStringList fontNames;
};

inline const QString kOptionsFileName = QStringLiteral("vek_options.ini");

// What the options file may hold: each number within the range of the box
// that edits it (lengths in millimetres, angles in degrees), each text within
// a length far beyond any real one. The file is edited by hand at times; a
// value outside its bound is read as a malformed one is, keeping its default,
// and the rest of the file is read.
struct TOptionRange {
    double min;
    double max;
    // Compared in single precision, as the options keep their values.
    bool contains(float v) const { return v >= float(min) && v <= float(max); }
};
namespace optionlimits {
inline constexpr TOptionRange kAutoPitchPrecision{0.001, 0.1};
// The options dialog takes 1 and more; a file may also ask for no search
// rounds at all.
inline constexpr TOptionRange kAutoPitchSteps{0, 1000000};
inline constexpr TOptionRange kAutoPitchStopGap{0.01, 1.0};
inline constexpr TOptionRange kPrintCalibration{50, 150};
inline constexpr TOptionRange kBoxStitchDistance{0.1, 1000};
// The export dialog shows the dot's diameter, 0.01 to 3 mm.
inline constexpr TOptionRange kSVGDotRadius{0.005, 1.5};
inline constexpr TOptionRange kDimensionGap{0, 10000};
inline constexpr TOptionRange kDimensionFontSize{0.5, 200};
inline constexpr TOptionRange kDimensionPrecision{0, 6};
inline constexpr TOptionRange kTextFontSize{1, 10000};
// The thread thickness the stitch view's keys step through.
inline constexpr TOptionRange kStitchThickness{1, 5};
inline constexpr TOptionRange kNotchDepth{0.5, 1000};
inline constexpr TOptionRange kNotchAngle{5, 120};
// A language code ("en", "pt-BR"), a font family name, a program version.
inline constexpr qsizetype kMaxLanguageCodeLength = 35;
inline constexpr qsizetype kMaxFontNameLength = 256;
inline constexpr qsizetype kMaxVersionLength = 64;
// More font families than a system has: a longer stored list is set aside
// and the system is asked again.
inline constexpr int kMaxFontNames = 10000;
}  // namespace optionlimits

// Writes every key of the options file in its fixed order, updating keys in
// place in an existing document.
void writeOptions(IniFile& ini, const TVek_Options& options, const TOptionsFileControls& controls);

// Reads the options file into options (missing or malformed values, and
// values beyond optionlimits, keep the defaults already in it) and gives the
// controls' values. current holds the controls' values before reading: they
// are the defaults of their keys.
TOptionsFileReadControls readOptions(const IniFile& ini, TVek_Options& options,
                                     const TOptionsFileReadControls& current);

// One window's part in the options file that all running windows share. It
// keeps the file as the window read it and what the window held once it had
// started; at shut-down the window writes back only the values it changed
// since, merged into the file as it is then, so a second window that closed
// earlier keeps its own changes (unit, auto-save, palette, language...).
class TOptionsFileBaseline {
public:
    // The file as read at start-up (empty when there was none).
    void setRead(IniFile read) { FRead = std::move(read); }
    // The window's values once start-up is complete.
    void setStarted(const TVek_Options& options, const TOptionsFileControls& controls);
    // current, the file as it is now, with this window's changes merged in.
    // Before setStarted every value counts as changed.
    IniFile merged(IniFile current, const TVek_Options& options, const TOptionsFileControls& controls) const;
    // Whether the window's values differ from those it held once started
    // (always before setStarted).
    bool changedSinceStarted(const TVek_Options& options, const TOptionsFileControls& controls) const;

private:
    IniFile FRead;
    std::optional<IniFile> FStarted;
};

