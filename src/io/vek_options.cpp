/*
 * Turns the options and the main window's control values into ini keys and back, and works out
 * which of them a window changed while it ran. Reading replaces a value in the caller's options or
 * controls only when the stored one is well formed and within its bound, so one bad entry costs
 * just itself. Writing goes key by key in a fixed order, and the baseline class relies on that: it
 * writes the values into an empty document at start-up, does the same again later, and compares or
 * merges the two. A key added to the writer therefore takes part in change detection and merging
 * by itself, but needs its own line in the reader.
 */
#include "io/vek_options.h"

#include "core/ini_file.h"
#include "core/version.h"

#include <algorithm>
#include <cmath>
#include <optional>

// The sole writer of both private members after their initialisers, so unit and format settings
// cannot drift apart. Every setting below is assigned on each call, including those that do not
// depend on the unit. A mode other than umIN gets the millimetre tick intervals.
void TVek_Options::SetUnitMode(TUnitMode value) {
    FUnitMode = value;
    FLengthFormatSettings.UnitMode = value;
    const bool inch = value == TUnitMode::umIN;
    FLengthFormatSettings.LargeTickInterval = inch ? 8 : 10;
    FLengthFormatSettings.SmallTickInterval = inch ? 4 : 5;
    FLengthFormatSettings.InchDisplayMode = TInchDisplayMode::idmHybrid;
    FLengthFormatSettings.InchDecimalDigits = 6;
    FLengthFormatSettings.InchFractionDenom = 64;
    FLengthFormatSettings.MmDecimalDigits = 2;
}

namespace {

// Section names, shared by the writer and the reader. Changing one makes values already stored
// under the old name unreachable, and their defaults apply again.
const QString kVersion = QStringLiteral("Version");
const QString kAutoSave = QStringLiteral("AutoSave");
const QString kAutoPricking = QStringLiteral("AutoPricking");
const QString kAutoPitch = QStringLiteral("AutoPitch");
const QString kEdit = QStringLiteral("Edit");
const QString kSVG = QStringLiteral("SVG");
const QString kPrint = QStringLiteral("Print");
const QString kBoxStitch = QStringLiteral("BoxStitch");
const QString kDXF = QStringLiteral("DXF");
const QString kDimension = QStringLiteral("Dimension");
const QString kText = QStringLiteral("Text");
const QString kStitch = QStringLiteral("Stitch");
const QString kZoomScroll = QStringLiteral("ZoomScroll");
const QString kGeneral = QStringLiteral("General");
const QString kDemo = QStringLiteral("Demo");
const QString kNotch = QStringLiteral("Notch");
const QString kFont = QStringLiteral("Font");

// Key names pass through Latin-1, so a literal with characters outside it would come out garbled.
QString k(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// The typed readers, with a value beyond its bound read as a malformed one.
float readFloatWithin(const IniFile& ini, const QString& section, const QString& key, float current,
                      TOptionRange range) {
    const float v = ini.readFloat(section, key, current);
    // A NaN fails both comparisons in contains, so it is refused like a number out of range. A
    // stored NotchAngle of 130 against the range 5 to 120 leaves the current 45. The current value
    // itself is not checked.
    return range.contains(v) ? v : current;
}

int readIntegerWithin(const IniFile& ini, const QString& section, const QString& key, int current,
                      TOptionRange range) {
    const int v = ini.readInteger(section, key, current);
    // The conversion to float is exact up to 2^24, well above the largest integer bound in
    // optionlimits (1000000), so no number just outside such a bound can round into it.
    return range.contains(float(v)) ? v : current;
}

QString readTextWithin(const IniFile& ini, const QString& section, const QString& key, const QString& current,
                       qsizetype maxLength) {
    QString v = ini.readString(section, key, current);
    // A text that is too long is refused whole, not cut, since a shortened font name or language
    // code would name something else. The length counts UTF-16 units.
    return v.size() <= maxLength ? v : current;
}

// The stored font list, or nullopt when the file asks for the system's
// (also when the list is longer than any system's).
std::optional<QStringList> readFontNames(const IniFile& ini) {
    // The default of true makes a file without this key ask for the system's fonts.
    if (ini.readBool(kFont, k("RequireReset"), true))
        return std::nullopt;
    // A damaged count cannot make start-up loop beyond the keys there are.
    const int count = std::min(ini.readInteger(kFont, k("count"), 0), int(ini.keys(kFont).size()));
    // The keys counted above include RequireReset and count themselves, so a list as written is
    // not cut short: three fonts make five keys, and min(3, 5) is 3. A negative count passes here
    // and yields an empty stored list, which is not the same as nullopt.
    if (count > optionlimits::kMaxFontNames)
        return std::nullopt;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name =
            readTextWithin(ini, kFont, k("family") + QString::number(i), QString(), optionlimits::kMaxFontNameLength);
        // A missing, blank or over-long entry is dropped and the later ones move up, so the result
        // can be shorter than count.
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

}  // namespace

void writeOptions(IniFile& ini, const TVek_Options& o, const TOptionsFileControls& c) {
    // The running program's version goes in, not FLastVersion, which holds what the file said when
    // it was read.
    ini.writeString(kVersion, k("AppVersion"), tesvano::kProgramVersion);
    ini.writeBool(kAutoSave, k("UseAutoSave"), o.FUseAutoSave);
    ini.writeBool(kAutoPricking, k("IsFixedPitchDefault"), o.FIsFixedPitchDefault);
    ini.writeBool(kAutoPitch, k("ForceFitLastPrick"), o.FForceFitLastPrick);
    ini.writeInteger(kAutoPitch, k("AutoPitchSteps2"), o.FAutoPitchSteps);
    ini.writeFloat(kAutoPitch, k("AutoPitchPrecision2"), o.FAutoPitchPrecision);
    ini.writeFloat(kAutoPitch, k("AutoPitchStopGap"), o.FAutoPitchStopGap);
    ini.writeBool(kEdit, k("IncrementalSelectionMode"), o.FIncrementalSelectionMode);
    ini.writeBool(kEdit, k("MentoriWithoutCtrl"), o.FMentoriWithoutCtrl);
    ini.writeFloat(kSVG, k("DotRadius"), o.FSVGDotRadius);
    ini.writeFloat(kPrint, k("CalibrationX"), o.FPrintCalibration.x);
    ini.writeFloat(kPrint, k("CalibrationY"), o.FPrintCalibration.y);
    ini.writeFloat(kBoxStitch, k("Distance"), o.FBoxStitchDistance);
    ini.writeBool(kSVG, k("AsDots"), o.FSVG_as_dots);
    ini.writeBool(kSVG, k("WithTemplates"), o.FSVG_with_templates);
    ini.writeBool(kSVG, k("WithTextShapes"), o.FSVG_with_text_shapes);
    ini.writeBool(kDXF, k("InvertYOnDXFExport"), o.FDXFExportInvertY);
    ini.writeBool(kDXF, k("UseR14"), o.FUseDXFR14);
    ini.writeInteger(kDimension, k("LineType"), c.dimensionLineType);
    ini.writeFloat(kDimension, k("Gap"), float(c.dimensionGapMm));
    ini.writeFloat(kDimension, k("FontSize"), float(c.dimensionFontSize));
    // The control holds a double but the reader expects an integer, so the value is rounded to the
    // nearest: 1.6 is stored as 2.
    ini.writeInteger(kDimension, k("Precision"), std::lround(c.dimensionPrecision));
    // With no font selected the key still gets a usable name, which the next reading puts into
    // FDefaultFont.
    ini.writeString(kText, k("FontFace"), c.selectedFontName.isEmpty() ? k("Arial") : c.selectedFontName);
    ini.writeFloat(kText, k("FontSize"), float(c.textFontSize));
    ini.writeBool(kStitch, k("ShowStitchPattern"), o.FShowStitchPattern);
    ini.writeBool(kZoomScroll, k("ReverseMouseWheelZoomDirection"), o.FReverseMouseWheelZoomDirection);
    ini.writeBool(kZoomScroll, k("ReverseCursorKeyGridAreaMove"), o.FReverseCursorKeyGridAreaMove);
    // Language, sidebar and demo settings are taken from the controls, although readOptions puts
    // them into the options. A change made only to FLangID, FPinSideBar or
    // FLoadDemoProjectAtStartup does not reach the file.
    ini.writeString(kGeneral, k("LangID"), c.langID);
    ini.writeBool(kGeneral, k("PinSidebar"), c.pinSideBar);
    ini.writeInteger(kGeneral, k("Unit"), o.UnitMode() == TUnitMode::umIN ? 1 : 0);
    ini.writeBool(kDemo, k("LoadAtStartup"), c.openDemoAtStartup);
    ini.writeBool(kPrint, k("PrintInColor"), o.FPrintInColor);
    ini.writeBool(kPrint, k("PrintRulerInside"), o.FPrintRulerInside);
    ini.writeFloat(kStitch, k("ThreadThickness"), o.FStitchThickness);
    ini.writeFloat(kNotch, k("NotchDepth"), o.FNotchDepth);
    ini.writeFloat(kNotch, k("NotchAngle"), o.FNotchAngle);
    writePalletOptions(c.palette, ini);
    // Marks the list below as valid, so the next reading uses it instead of asking for the
    // system's fonts.
    ini.writeBool(kFont, k("RequireReset"), false);
    ini.writeInteger(kFont, k("count"), c.fontNames.size());
    // Family keys numbered beyond the end of the list are not removed here; count is what tells
    // the reader where to stop.
    for (qsizetype i = 0; i < c.fontNames.size(); ++i)
        ini.writeString(kFont, k("family") + QString::number(i), c.fontNames[i]);
    ini.writeBool(kGeneral, k("NewSet"), o.FNewPrickingIronsAdded);
}

TOptionsFileReadControls readOptions(const IniFile& ini, TVek_Options& o, const TOptionsFileReadControls& current) {
    namespace L = optionlimits;
    TOptionsFileReadControls c = current;
    // Font names are not carried over from current: they stay empty unless a stored list is
    // accepted further down.
    c.fontNames.clear();
    // Passing the member as its own default is what keeps it unchanged when the key is missing.
    // The same pattern runs through the readings below.
    o.FUseAutoSave = ini.readBool(kAutoSave, k("UseAutoSave"), o.FUseAutoSave);
    o.FIsFixedPitchDefault = ini.readBool(kAutoPricking, k("IsFixedPitchDefault"), o.FIsFixedPitchDefault);
    o.FForceFitLastPrick = ini.readBool(kAutoPitch, k("ForceFitLastPrick"), o.FForceFitLastPrick);
    o.FAutoPitchPrecision =
        readFloatWithin(ini, kAutoPitch, k("AutoPitchPrecision2"), o.FAutoPitchPrecision, L::kAutoPitchPrecision);
    o.FAutoPitchStopGap =
        readFloatWithin(ini, kAutoPitch, k("AutoPitchStopGap"), o.FAutoPitchStopGap, L::kAutoPitchStopGap);
    o.FAutoPitchSteps = readIntegerWithin(ini, kAutoPitch, k("AutoPitchSteps2"), o.FAutoPitchSteps, L::kAutoPitchSteps);
    o.FIncrementalSelectionMode = ini.readBool(kEdit, k("IncrementalSelectionMode"), o.FIncrementalSelectionMode);
    o.FMentoriWithoutCtrl = ini.readBool(kEdit, k("MentoriWithoutCtrl"), o.FMentoriWithoutCtrl);
    o.FSVGDotRadius = readFloatWithin(ini, kSVG, k("DotRadius"), o.FSVGDotRadius, L::kSVGDotRadius);
    o.FPrintCalibration.x =
        readFloatWithin(ini, kPrint, k("CalibrationX"), o.FPrintCalibration.x, L::kPrintCalibration);
    o.FPrintCalibration.y =
        readFloatWithin(ini, kPrint, k("CalibrationY"), o.FPrintCalibration.y, L::kPrintCalibration);
    o.FBoxStitchDistance = readFloatWithin(ini, kBoxStitch, k("Distance"), o.FBoxStitchDistance, L::kBoxStitchDistance);
    o.FLastVersion = readTextWithin(ini, kVersion, k("AppVersion"), o.FLastVersion, L::kMaxVersionLength);
    // The value picks a palette entry, so its upper bound follows the palette's size, not a fixed
    // limit.
    c.dimensionLineType = readIntegerWithin(ini, kDimension, k("LineType"), c.dimensionLineType,
                                            TOptionRange{0, TPalletList::kCount - 1});
    c.dimensionGapMm = readFloatWithin(ini, kDimension, k("Gap"), float(c.dimensionGapMm), L::kDimensionGap);
    c.dimensionFontSize =
        readFloatWithin(ini, kDimension, k("FontSize"), float(c.dimensionFontSize), L::kDimensionFontSize);
    c.dimensionPrecision =
        readIntegerWithin(ini, kDimension, k("Precision"), c.dimensionPrecision, L::kDimensionPrecision);
    o.FDefaultFont = readTextWithin(ini, kText, k("FontFace"), o.FDefaultFont, L::kMaxFontNameLength);
    c.textFontSize = readFloatWithin(ini, kText, k("FontSize"), float(c.textFontSize), L::kTextFontSize);
    o.FSVG_as_dots = ini.readBool(kSVG, k("AsDots"), o.FSVG_as_dots);
    o.FSVG_with_templates = ini.readBool(kSVG, k("WithTemplates"), o.FSVG_with_templates);
    o.FSVG_with_text_shapes = ini.readBool(kSVG, k("WithTextShapes"), o.FSVG_with_text_shapes);
    o.FDXFExportInvertY = ini.readBool(kDXF, k("InvertYOnDXFExport"), o.FDXFExportInvertY);
    o.FUseDXFR14 = ini.readBool(kDXF, k("UseR14"), o.FUseDXFR14);
    // Stitch/ShowStitchPattern is written but never read: the stitch
    // simulator starts off in every run.
    o.FReverseMouseWheelZoomDirection =
        ini.readBool(kZoomScroll, k("ReverseMouseWheelZoomDirection"), o.FReverseMouseWheelZoomDirection);
    o.FReverseCursorKeyGridAreaMove =
        ini.readBool(kZoomScroll, k("ReverseCursorKeyGridAreaMove"), o.FReverseCursorKeyGridAreaMove);
    o.FPrintInColor = ini.readBool(kPrint, k("PrintInColor"), o.FPrintInColor);
    o.FPrintRulerInside = ini.readBool(kPrint, k("PrintRulerInside"), o.FPrintRulerInside);
    o.FStitchThickness = readFloatWithin(ini, kStitch, k("ThreadThickness"), o.FStitchThickness, L::kStitchThickness);
    o.FNotchDepth = readFloatWithin(ini, kNotch, k("NotchDepth"), o.FNotchDepth, L::kNotchDepth);
    o.FNotchAngle = readFloatWithin(ini, kNotch, k("NotchAngle"), o.FNotchAngle, L::kNotchAngle);
    readPalletOptions(c.palette, ini);
    std::optional<QStringList> fontNames = readFontNames(ini);
    // An accepted list counts as stored even when it is empty; only nullopt sends the caller to
    // the system's fonts.
    c.fontListFromSystem = !fontNames;
    if (fontNames)
        c.fontNames = std::move(*fontNames);
    o.FLangID = readTextWithin(ini, kGeneral, k("LangID"), o.FLangID, L::kMaxLanguageCodeLength);
    o.FPinSideBar = ini.readBool(kGeneral, k("PinSidebar"), o.FPinSideBar);
    o.FLoadDemoProjectAtStartup = ini.readBool(kDemo, k("LoadAtStartup"), o.FLoadDemoProjectAtStartup);
    // Any other stored unit number counts as millimetres.
    o.SetUnitMode(ini.readInteger(kGeneral, k("Unit"), 0) == 1 ? TUnitMode::umIN : TUnitMode::umMM);
    o.FNewPrickingIronsAdded = ini.readBool(kGeneral, k("NewSet"), o.FNewPrickingIronsAdded);
    return c;
}

void TOptionsFileBaseline::setStarted(const TVek_Options& options, const TOptionsFileControls& controls) {
    // Starting from an empty document leaves nothing in the snapshot but what writeOptions
    // produces. A further call replaces the earlier baseline.
    IniFile started;
    writeOptions(started, options, controls);
    FStarted = std::move(started);
}

bool TOptionsFileBaseline::changedSinceStarted(const TVek_Options& options,
                                               const TOptionsFileControls& controls) const {
    if (!FStarted)
        return true;
    IniFile now;
    writeOptions(now, options, controls);
    // Both documents were built from empty by the same writer, so their texts differ only where a
    // written value does. The comparison sees values as stored: a dimension precision going from
    // 1.2 to 1.4 is 1 both times and is no change.
    return now.toText() != FStarted->toText();
}

// Takes the file's present content by value, so the caller's copy stays as it was and the result
// is returned to be saved.
IniFile TOptionsFileBaseline::merged(IniFile current, const TVek_Options& options,
                                     const TOptionsFileControls& controls) const {
    IniFile now;
    writeOptions(now, options, controls);
    // The null pointer stands for a start-up that was not completed. With a baseline, a window
    // that started with Unit 0 and still holds 0 leaves alone a 1 that another window has written
    // since.
    mergeChangedValues(current, FRead, FStarted ? &*FStarted : nullptr, now);
    return current;
}
