/*
 * Sends option values through writeOptions, the ini text and readOptions, and compares what comes
 * back with what went in, for ordinary values, values at the ends of their ranges and damaged
 * input. Settings travel in TVek_Options, while values belonging to controls travel in one struct
 * for writing and another for reading. Small helpers turn a read result back into its written
 * form, so two whole states can be compared as text. The last tests cover merging by
 * TOptionsFileBaseline, which is given the file as read, then the state after start-up, and at
 * closing the file as it stands by then.
 */
#include "core/ini_file.h"
#include "io/vek_options.h"

#include <gtest/gtest.h>

// Invariants under test: every option written is read back as it was; a
// value that is missing or malformed leaves that option at its default and
// does not stop the rest of the file from being read.

namespace {

// Each value should differ from its default, because an option lost on the way would otherwise
// read back as that same default and pass. The automatic pitch steps are 80 here against a default
// of 50, the stitch thickness 2.5 against 3. A new option needs a line here and one in the
// round-trip test. FShowStitchPattern is left out because reading does not restore it.
TVek_Options changedOptions() {
    TVek_Options o;
    o.FIsFixedPitchDefault = true;
    o.FUseAutoSave = true;
    o.FForceFitLastPrick = false;
    o.FIncrementalSelectionMode = true;
    o.FMentoriWithoutCtrl = false;
    o.FSVGDotRadius = 0.3f;
    // The two axes get different values so that swapping X and Y would be noticed.
    o.FPrintCalibration = {99.5f, 101.25f};
    o.FBoxStitchDistance = 12.7f;
    o.FSVG_with_templates = true;
    o.FSVG_with_text_shapes = true;
    o.FSVG_as_dots = false;
    o.FLangID = QStringLiteral("ja");
    o.FAutoPitchStopGap = 0.05f;
    o.FAutoPitchSteps = 80;
    o.FAutoPitchPrecision = 0.002f;
    o.FStitchThickness = 2.5f;
    o.FReverseMouseWheelZoomDirection = true;
    o.FReverseCursorKeyGridAreaMove = false;
    o.FDXFExportInvertY = false;
    o.FLoadDemoProjectAtStartup = false;
    o.FPinSideBar = false;
    // A name outside ASCII checks that such text survives the conversion to file text and back.
    o.FDefaultFont = QStringLiteral("メイリオ");
    o.FPrintInColor = true;
    o.FNotchAngle = 30.0f;
    o.FNotchDepth = 1.5f;
    o.FUseDXFR14 = false;
    o.FPrintRulerInside = true;
    o.FNewPrickingIronsAdded = true;
    o.SetUnitMode(TUnitMode::umIN);
    return o;
}

// Language, font, side bar and demo setting exist both in the options and in the controls. Copying
// them from o keeps the two in agreement, so the round trip can compare against the options. For
// the language the controls' copy matters: the two-window test changes only controls.langID and
// reads that value back.
TOptionsFileControls controlsOf(const TVek_Options& o) {
    TOptionsFileControls c;
    c.dimensionLineType = 3;
    c.dimensionGapMm = 1.25;
    c.dimensionFontSize = 3.5;
    c.dimensionPrecision = 4;
    c.selectedFontName = o.FDefaultFont;
    c.textFontSize = 12;
    c.pinSideBar = o.FPinSideBar;
    c.openDemoAtStartup = o.FLoadDemoProjectAtStartup;
    c.langID = o.FLangID;
    c.palette.at(5).FThickness = 3.0f;
    c.fontNames = {QStringLiteral("Arial"), QStringLiteral("メイリオ")};
    return c;
}

}  // namespace

// Tick intervals depend on the unit, 10 and 5 for millimetres but 8 and 4 for inches. Changing the
// unit without refreshing the format settings would leave a ruler with the wrong divisions.
TEST(VekOptions, UnitModeKeepsLengthFormatSettingsInStep) {
    TVek_Options o;
    EXPECT_EQ(o.UnitMode(), TUnitMode::umMM);
    EXPECT_EQ(o.LengthFormatSettings().LargeTickInterval, 10);
    EXPECT_EQ(o.LengthFormatSettings().SmallTickInterval, 5);
    o.SetUnitMode(TUnitMode::umIN);
    const TLengthFormatSettings& s = o.LengthFormatSettings();
    EXPECT_EQ(s.UnitMode, TUnitMode::umIN);
    EXPECT_EQ(s.LargeTickInterval, 8);
    EXPECT_EQ(s.SmallTickInterval, 4);
    EXPECT_EQ(s.InchDisplayMode, TInchDisplayMode::idmHybrid);
    EXPECT_EQ(s.InchDecimalDigits, 6);
    EXPECT_EQ(s.InchFractionDenom, 64);
    EXPECT_EQ(s.MmDecimalDigits, 2);
}

TEST(VekOptions, EveryWrittenOptionReadsBackThroughTheFileText) {
    const TVek_Options written = changedOptions();
    const TOptionsFileControls controls = controlsOf(written);
    IniFile ini;
    writeOptions(ini, written, controls);

    TVek_Options read;
    // Goes through toText and fromText instead of reading the IniFile directly, so number
    // formatting and parsing are tested too. The target starts as a default object, which makes
    // any value that was not read stand out.
    const TOptionsFileReadControls back = readOptions(IniFile::fromText(ini.toText()), read, {});
    // changedOptions sets no version, so this string comes from writeOptions itself. It has to be
    // changed together with the one in the baseline test when the written version changes.
    EXPECT_EQ(read.FLastVersion, QStringLiteral("3.1.3"));
    EXPECT_EQ(read.FIsFixedPitchDefault, written.FIsFixedPitchDefault);
    EXPECT_EQ(read.FUseAutoSave, written.FUseAutoSave);
    EXPECT_EQ(read.FForceFitLastPrick, written.FForceFitLastPrick);
    EXPECT_EQ(read.FIncrementalSelectionMode, written.FIncrementalSelectionMode);
    EXPECT_EQ(read.FMentoriWithoutCtrl, written.FMentoriWithoutCtrl);
    // Floats are compared exactly here and below. A value such as 0.3f has no exact decimal form,
    // so the text must carry enough digits to restore the same float.
    EXPECT_EQ(read.FSVGDotRadius, written.FSVGDotRadius);
    EXPECT_EQ(read.FPrintCalibration, written.FPrintCalibration);
    EXPECT_EQ(read.FBoxStitchDistance, written.FBoxStitchDistance);
    EXPECT_EQ(read.FSVG_with_templates, written.FSVG_with_templates);
    EXPECT_EQ(read.FSVG_with_text_shapes, written.FSVG_with_text_shapes);
    EXPECT_EQ(read.FSVG_as_dots, written.FSVG_as_dots);
    EXPECT_EQ(read.FLangID, written.FLangID);
    EXPECT_EQ(read.FAutoPitchStopGap, written.FAutoPitchStopGap);
    EXPECT_EQ(read.FAutoPitchSteps, written.FAutoPitchSteps);
    EXPECT_EQ(read.FAutoPitchPrecision, written.FAutoPitchPrecision);
    EXPECT_EQ(read.FStitchThickness, written.FStitchThickness);
    EXPECT_EQ(read.FReverseMouseWheelZoomDirection, written.FReverseMouseWheelZoomDirection);
    EXPECT_EQ(read.FReverseCursorKeyGridAreaMove, written.FReverseCursorKeyGridAreaMove);
    EXPECT_EQ(read.FDXFExportInvertY, written.FDXFExportInvertY);
    EXPECT_EQ(read.FLoadDemoProjectAtStartup, written.FLoadDemoProjectAtStartup);
    EXPECT_EQ(read.FPinSideBar, written.FPinSideBar);
    EXPECT_EQ(read.FDefaultFont, written.FDefaultFont);
    EXPECT_EQ(read.FPrintInColor, written.FPrintInColor);
    EXPECT_EQ(read.FNotchAngle, written.FNotchAngle);
    EXPECT_EQ(read.FNotchDepth, written.FNotchDepth);
    EXPECT_EQ(read.FUseDXFR14, written.FUseDXFR14);
    EXPECT_EQ(read.FPrintRulerInside, written.FPrintRulerInside);
    EXPECT_EQ(read.FNewPrickingIronsAdded, written.FNewPrickingIronsAdded);
    EXPECT_EQ(read.UnitMode(), TUnitMode::umIN);

    EXPECT_EQ(back.dimensionLineType, 3);
    EXPECT_DOUBLE_EQ(back.dimensionGapMm, 1.25);
    EXPECT_DOUBLE_EQ(back.dimensionFontSize, 3.5);
    EXPECT_EQ(back.dimensionPrecision, 4);
    EXPECT_DOUBLE_EQ(back.textFontSize, 12);
    EXPECT_EQ(back.palette, controls.palette);
    // A stored font list counts as the file's own, so the system is not asked for its fonts after
    // a normal write.
    EXPECT_FALSE(back.fontListFromSystem);
    EXPECT_EQ(back.fontNames, controls.fontNames);
}

TEST(VekOptions, MalformedValuesKeepTheirDefaultsAndTheRestIsRead) {
    // Mixes values that cannot be read with values in an unusual form. A decimal comma is
    // accepted, so CalibrationX=99,5 gives 99.5, while "many", "wide" and the empty thickness are
    // no numbers and leave 50, 100 and 3.
    const IniFile ini = IniFile::fromText(QStringLiteral(
        "[AutoPitch]\nAutoPitchSteps2=many\nAutoPitchPrecision2=0,005\n"
        "[Print]\nCalibrationX=99,5\nCalibrationY=wide\n"
        "[Stitch]\nShowStitchPattern=1\nThreadThickness=\n"
        "[General]\nUnit=7\nLangID=de\n"));
    TVek_Options o;
    readOptions(ini, o, {});
    EXPECT_EQ(o.FAutoPitchSteps, 50);
    EXPECT_FLOAT_EQ(o.FAutoPitchPrecision, 0.005f);
    EXPECT_FLOAT_EQ(o.FPrintCalibration.x, 99.5f);
    EXPECT_FLOAT_EQ(o.FPrintCalibration.y, 100.0f);
    EXPECT_FLOAT_EQ(o.FStitchThickness, 3.0f);
    // The stitch simulator starts off in every run, whatever the file says.
    EXPECT_FALSE(o.FShowStitchPattern);
    // 7 names no unit, so millimetres stay. LangID comes after it in the same section and must
    // still be read.
    EXPECT_EQ(o.UnitMode(), TUnitMode::umMM);
    EXPECT_EQ(o.FLangID, QStringLiteral("de"));
}

// What the controls read would write back: a read compared as file text.
TOptionsFileControls controlsOf(const TOptionsFileReadControls& r) {
    // The language, selected font, side bar and demo fields have no source in the read controls,
    // since readOptions puts those values into TVek_Options. They stay at the struct's defaults
    // here, so tests that care about language or font must check them separately.
    TOptionsFileControls c;
    c.dimensionLineType = r.dimensionLineType;
    c.dimensionGapMm = r.dimensionGapMm;
    c.dimensionFontSize = r.dimensionFontSize;
    c.dimensionPrecision = r.dimensionPrecision;
    c.textFontSize = r.textFontSize;
    c.palette = r.palette;
    c.fontNames = r.fontNames;
    return c;
}

// Renders a whole state as text, so one string comparison covers everything writeOptions puts out,
// including options added later. Both sides of a comparison must come through this function.
QString fileTextOf(const TVek_Options& o, const TOptionsFileReadControls& r) {
    IniFile ini;
    writeOptions(ini, o, controlsOf(r));
    return ini.toText();
}

// One damaged entry: the section and key it stands under and the value put there. The value is a
// QString because some cases build very long ones.
struct HostileValue {
    const char* name;
    const char* section;
    const char* key;
    QString value;
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as the type. It
// prints the case name in place of the contents, which can run to a million characters.
void PrintTo(const HostileValue& c, std::ostream* os) { *os << c.name; }

class VekOptionsHostile : public ::testing::TestWithParam<HostileValue> {};

// A hand-edited value beyond what its control takes (a billion automatic-pitch
// steps, a zero print calibration, a megabyte language code) would hang a
// command, divide by zero or fill the window: it keeps its default, and the
// value beside it in the file is still read.
TEST_P(VekOptionsHostile, KeepsItsDefaultAndTheRestIsRead) {
    const HostileValue& c = GetParam();
    const QString sane = QStringLiteral("[Edit]\nMentoriWithoutCtrl=0\n");
    // The damaged entry goes first and the good one after it, so a reader that gives up at the bad
    // value would miss MentoriWithoutCtrl=0. Passing three strings to one arg call replaces all
    // markers in a single pass, so a percent sign in the value would not be expanded.
    const QString hostile =
        QStringLiteral("[%1]\n%2=%3\n").arg(QString::fromLatin1(c.section), QString::fromLatin1(c.key), c.value);
    TVek_Options read;
    const TOptionsFileReadControls readControls = readOptions(IniFile::fromText(hostile + sane), read, {});

    // The reference is a read of the good entry alone. If the damaged value had any effect on a
    // written option, the two texts would differ.
    TVek_Options expected;
    const TOptionsFileReadControls expectedControls = readOptions(IniFile::fromText(sane), expected, {});
    EXPECT_FALSE(read.FMentoriWithoutCtrl);
    EXPECT_EQ(fileTextOf(read, readControls).toStdString(), fileTextOf(expected, expectedControls).toStdString());
    // The text comparison cannot show these three: the version is supplied by writeOptions, and
    // controlsOf does not carry over the font or language. They are therefore checked on the
    // options directly.
    EXPECT_EQ(read.FLastVersion, QString());
    EXPECT_EQ(read.FDefaultFont, QString());
    EXPECT_EQ(read.FLangID, QString());
}

// Most of these values parse as numbers and have to be refused by their range: 3e38 still fits
// into a float, and nan compares false with both ends, so it is caught only by a test for lying
// inside the range, not by one for lying outside. The last cases exceed text lengths instead, up
// to 1 << 20 = 1048576 characters for the language code. The names become part of the test names,
// so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, VekOptionsHostile,
    ::testing::Values(
        HostileValue{"billionPitchSteps", "AutoPitch", "AutoPitchSteps2", QStringLiteral("1000000000")},
        HostileValue{"negativePitchSteps", "AutoPitch", "AutoPitchSteps2", QStringLiteral("-3")},
        HostileValue{"zeroPitchPrecision", "AutoPitch", "AutoPitchPrecision2", QStringLiteral("0")},
        HostileValue{"hugePitchPrecision", "AutoPitch", "AutoPitchPrecision2", QStringLiteral("1e30")},
        HostileValue{"negativeStopGap", "AutoPitch", "AutoPitchStopGap", QStringLiteral("-1")},
        HostileValue{"nanStopGap", "AutoPitch", "AutoPitchStopGap", QStringLiteral("nan")},
        HostileValue{"zeroDotRadius", "SVG", "DotRadius", QStringLiteral("0")},
        HostileValue{"hugeDotRadius", "SVG", "DotRadius", QStringLiteral("1e9")},
        HostileValue{"zeroCalibration", "Print", "CalibrationX", QStringLiteral("0")},
        HostileValue{"negativeCalibration", "Print", "CalibrationY", QStringLiteral("-100")},
        HostileValue{"hugeCalibration", "Print", "CalibrationX", QStringLiteral("3e38")},
        HostileValue{"zeroBoxStitchDistance", "BoxStitch", "Distance", QStringLiteral("0")},
        HostileValue{"lineTypePastPalette", "Dimension", "LineType", QStringLiteral("40")},
        HostileValue{"negativeLineType", "Dimension", "LineType", QStringLiteral("-1")},
        HostileValue{"negativeDimensionGap", "Dimension", "Gap", QStringLiteral("-5")},
        HostileValue{"hugeDimensionGap", "Dimension", "Gap", QStringLiteral("1e20")},
        HostileValue{"zeroDimensionFont", "Dimension", "FontSize", QStringLiteral("0")},
        HostileValue{"hundredDecimals", "Dimension", "Precision", QStringLiteral("100")},
        HostileValue{"hugeTextFont", "Text", "FontSize", QStringLiteral("1e9")},
        HostileValue{"thickThread", "Stitch", "ThreadThickness", QStringLiteral("1000")},
        HostileValue{"zeroNotchDepth", "Notch", "NotchDepth", QStringLiteral("0")},
        HostileValue{"fullTurnNotch", "Notch", "NotchAngle", QStringLiteral("360")},
        HostileValue{"thickPaletteLine", "LinePallet3", "Thickness", QStringLiteral("1e30")},
        HostileValue{"longVersion", "Version", "AppVersion", QString(100000, QLatin1Char('9'))},
        HostileValue{"longFontFace", "Text", "FontFace", QString(1000, QLatin1Char('f'))},
        HostileValue{"longLanguageCode", "General", "LangID", QString(1 << 20, QLatin1Char('j'))}),
    [](const auto& info) { return std::string(info.param.name); });

// The bounds take the values at their edges, compared as the single-precision
// numbers the options keep (0.1 is not 0.1f).
TEST(VekOptions, ValuesAtTheEdgesOfTheirRangesAreRead) {
    namespace L = optionlimits;
    for (const bool upper : {false, true}) {
        // Rounding to float can push a limit outwards: 0.1 becomes about 0.1000000015, which a
        // comparison in double precision would refuse as an upper bound.
        const auto edge = [upper](TOptionRange r) { return float(upper ? r.max : r.min); };
        TVek_Options written;
        written.FAutoPitchPrecision = edge(L::kAutoPitchPrecision);
        written.FAutoPitchSteps = int(edge(L::kAutoPitchSteps));
        written.FAutoPitchStopGap = edge(L::kAutoPitchStopGap);
        written.FSVGDotRadius = edge(L::kSVGDotRadius);
        written.FPrintCalibration = {edge(L::kPrintCalibration), edge(L::kPrintCalibration)};
        written.FBoxStitchDistance = edge(L::kBoxStitchDistance);
        written.FStitchThickness = edge(L::kStitchThickness);
        written.FNotchDepth = edge(L::kNotchDepth);
        written.FNotchAngle = edge(L::kNotchAngle);
        // Texts have only an upper limit, so both passes use the longest length that is accepted.
        written.FLangID = QString(L::kMaxLanguageCodeLength, QLatin1Char('x'));
        written.FDefaultFont = QString(L::kMaxFontNameLength, QLatin1Char('y'));
        TOptionsFileReadControls controls;
        controls.dimensionGapMm = edge(L::kDimensionGap);
        controls.dimensionFontSize = edge(L::kDimensionFontSize);
        controls.dimensionPrecision = int(edge(L::kDimensionPrecision));
        controls.textFontSize = edge(L::kTextFontSize);
        controls.palette.at(0).FThickness = upper ? kMaxPalletThickness : 0.1f;
        // controlsOf leaves language and font empty, so they are filled in by hand before writing;
        // otherwise the longest texts would not reach the file through the controls.
        TOptionsFileControls fileControls = controlsOf(controls);
        fileControls.langID = written.FLangID;
        fileControls.selectedFontName = written.FDefaultFont;
        IniFile ini;
        writeOptions(ini, written, fileControls);

        TVek_Options read;
        const TOptionsFileReadControls back = readOptions(IniFile::fromText(ini.toText()), read, {});
        // A limit that was refused would fall back to its default and change the text. Language
        // and font do not come through fileTextOf from the read side, hence the two checks after
        // it.
        EXPECT_EQ(fileTextOf(read, back).toStdString(), fileTextOf(written, controls).toStdString())
            << (upper ? "upper" : "lower");
        EXPECT_EQ(read.FLangID, written.FLangID);
        EXPECT_EQ(read.FDefaultFont, written.FDefaultFont);
    }
}

// A piece of ini text with the outcome expected from it: whether the system must be asked for its
// fonts, and which names were taken from the file.
struct FontCase {
    const char* name;
    const char* fontSection;
    bool fromSystem;
    QStringList names;
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class VekOptionsFonts : public ::testing::TestWithParam<FontCase> {};

TEST_P(VekOptionsFonts, FontListComesFromTheFileOrTheSystem) {
    const FontCase& c = GetParam();
    TVek_Options o;
    const TOptionsFileReadControls read =
        readOptions(IniFile::fromText(QString::fromUtf8(c.fontSection)), o, {});
    EXPECT_EQ(read.fontListFromSystem, c.fromSystem);
    EXPECT_EQ(read.fontNames, c.names);
}

// A missing section or RequireReset=1 sends the program to the system, and names stored beside the
// reset request are ignored. A stored count of 0 is different: it is a valid empty list and stays
// with the file. An empty name in the middle is skipped without ending the list, so Times after it
// is still found.
INSTANTIATE_TEST_SUITE_P(
    Sections, VekOptionsFonts,
    ::testing::Values(
        FontCase{"noFontSection", "[General]\nNewSet=1\n", true, {}},
        FontCase{"resetAsked", "[Font]\nRequireReset=1\ncount=1\nfamily0=Arial\n", true, {}},
        FontCase{"emptyStoredList", "[Font]\nRequireReset=0\ncount=0\n", false, {}},
        FontCase{"emptyNamesSkipped", "[Font]\nRequireReset=0\ncount=3\nfamily0=Arial\nfamily1=\nfamily2=Times\n",
                 false, {QStringLiteral("Arial"), QStringLiteral("Times")}},
        // A damaged count reads what is there instead of looping for ever.
        FontCase{"hugeCount", "[Font]\nRequireReset=0\ncount=2000000000\nfamily0=Arial\n", false,
                 {QStringLiteral("Arial")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VekOptions, StoredFontListKeepsWithinItsBounds) {
    // One character over the limit is the shortest name that must be refused; the edge test above
    // shows that the limit itself is accepted.
    const QString longName(optionlimits::kMaxFontNameLength + 1, QLatin1Char('n'));
    TVek_Options o;
    // A name longer than any family's is left out; the others stand.
    const TOptionsFileReadControls some = readOptions(
        IniFile::fromText(QStringLiteral("[Font]\nRequireReset=0\ncount=3\nfamily0=Arial\nfamily1=%1\nfamily2=Times\n")
                              .arg(longName)),
        o, {});
    EXPECT_FALSE(some.fontListFromSystem);
    EXPECT_EQ(some.fontNames, (QStringList{QStringLiteral("Arial"), QStringLiteral("Times")}));

    // More families than any system has: the list is set aside and the
    // system asked again.
    const int count = optionlimits::kMaxFontNames + 1;
    // One name too many discards the whole list, unlike a single overlong name, which is dropped
    // alone. What counts is the names actually present: the hugeCount case claims two billion but
    // holds one, and keeps it. Every %1 in the line below is replaced, giving family0=Font 0 and
    // so on.
    QString text = QStringLiteral("[Font]\nRequireReset=0\ncount=%1\n").arg(count);
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("family%1=Font %1\n").arg(i);
    const TOptionsFileReadControls many = readOptions(IniFile::fromText(text), o, {});
    EXPECT_TRUE(many.fontListFromSystem);
    EXPECT_TRUE(many.fontNames.isEmpty());
}

// Two windows share one options file: each writes back only what it changed,
// so both sets of changes survive whichever window closes last.
TEST(OptionsFileBaseline, TwoWindowsKeepEachOthersChangesInEitherClosingOrder) {
    IniFile onDisk;
    const TVek_Options defaults;
    TOptionsFileControls defaultControls;
    defaultControls.langID = QStringLiteral("en");
    writeOptions(onDisk, defaults, defaultControls);

    struct Window {
        TOptionsFileBaseline baseline;
        TVek_Options options;
        TOptionsFileControls controls;
    };
    // Copies what a window does at start-up: it takes in the file first, then records the state it
    // ended up with. Later changes are measured against that record.
    const auto startWindow = [&](Window& w) {
        w.options = defaults;
        w.controls = defaultControls;
        w.baseline.setRead(onDisk);
        w.baseline.setStarted(w.options, w.controls);
    };
    for (const bool firstClosesFirst : {true, false}) {
        // Puts the file back to defaults, so the second closing order does not inherit the first
        // one's result.
        writeOptions(onDisk, defaults, defaultControls);
        Window first, second;
        // Both windows start before either closes, so the one closing last knows nothing of the
        // other's changes.
        startWindow(first);
        startWindow(second);
        // The first: unit, auto-save and a palette entry; the second: wheel
        // direction, language and another palette entry.
        first.options.SetUnitMode(TUnitMode::umIN);
        first.options.FUseAutoSave = true;
        first.controls.palette.at(3).FThickness = 2.5f;
        second.options.FReverseMouseWheelZoomDirection = true;
        second.controls.langID = QStringLiteral("ja");
        // Each window edits a different palette entry, so the merge must work entry by entry;
        // taking the palette as a whole would lose one of the two thicknesses.
        second.controls.palette.at(7).FThickness = 4.0f;

        Window& closesFirst = firstClosesFirst ? first : second;
        Window& closesLast = firstClosesFirst ? second : first;
        onDisk = closesFirst.baseline.merged(onDisk, closesFirst.options, closesFirst.controls);
        // The second merge receives the file as the first one left it. If this window wrote all
        // its values, its own untouched ones, such as millimetres or the old language, would
        // replace what the first had just saved.
        onDisk = closesLast.baseline.merged(onDisk, closesLast.options, closesLast.controls);

        TVek_Options read;
        TOptionsFileReadControls readControls;
        readControls = readOptions(onDisk, read, readControls);
        const char* order = firstClosesFirst ? "first closes first" : "second closes first";
        EXPECT_EQ(read.UnitMode(), TUnitMode::umIN) << order;
        EXPECT_TRUE(read.FUseAutoSave) << order;
        EXPECT_TRUE(read.FReverseMouseWheelZoomDirection) << order;
        EXPECT_EQ(read.FLangID, QStringLiteral("ja")) << order;
        EXPECT_FLOAT_EQ(readControls.palette.at(3).FThickness, 2.5f) << order;
        EXPECT_FLOAT_EQ(readControls.palette.at(7).FThickness, 4.0f) << order;
    }
}

TEST(OptionsFileBaseline, ValuesThatStartUpDerivedDoNotOverwriteAnotherWindowsChoice) {
    // The file names no language: both windows take the system's. One then
    // picks Japanese and closes; the other, closing later, keeps it.
    IniFile onDisk;
    TOptionsFileBaseline later;
    later.setRead(onDisk);
    TVek_Options options;
    TOptionsFileControls controls;
    controls.langID = QStringLiteral("en");
    // The language "en" is recorded as the starting state although the file held none. Since it is
    // unchanged at closing, the "ja" written meanwhile stays; measured against the empty file it
    // would look like a change and overwrite the choice.
    later.setStarted(options, controls);
    onDisk.writeString(QStringLiteral("General"), QStringLiteral("LangID"), QStringLiteral("ja"));
    const IniFile merged = later.merged(onDisk, options, controls);
    EXPECT_EQ(merged.readString(QStringLiteral("General"), QStringLiteral("LangID"), {}), QStringLiteral("ja"));
    // Keys the file lacks are filled in, so a first shut-down writes them all.
    EXPECT_EQ(merged.readString(QStringLiteral("Version"), QStringLiteral("AppVersion"), {}), QStringLiteral("3.1.3"));

    // A window that never finished starting writes all it holds.
    TOptionsFileBaseline unstarted;
    // setStarted is deliberately not called, so there is no starting state to measure changes
    // against. onDisk still says "ja", so reading "en" afterwards shows that the window's value
    // was written over it.
    unstarted.setRead(IniFile());
    const IniFile all = unstarted.merged(onDisk, options, controls);
    EXPECT_EQ(all.readString(QStringLiteral("General"), QStringLiteral("LangID"), {}), QStringLiteral("en"));
}
