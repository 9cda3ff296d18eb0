/*
 * Checks IniFile as a document held in memory: values enter through the typed write calls or
 * fromText, leave through toText or the typed reads, and reach the disk through save and load. The
 * expected texts fix the written form exactly, with CR LF line ends and one blank line between
 * sections, so a change of layout shows up here. The last test covers mergeChangedValues, which
 * settles the file's present values against what this writer read, started with and holds now.
 */
#include "core/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(IniFile, WritesSectionsInFirstUseOrderAndKeysIntoTheirSection) {
    IniFile ini;
    ini.writeString(QStringLiteral("Version"), QStringLiteral("AppVersion"), QStringLiteral("3.1.3"));
    ini.writeFloat(QStringLiteral("Print"), QStringLiteral("CalibrationX"), 100.0f);
    ini.writeBool(QStringLiteral("SVG"), QStringLiteral("AsDots"), true);
    // A later key of an earlier section joins that section, not a new one.
    ini.writeBool(QStringLiteral("Print"), QStringLiteral("PrintInColor"), false);
    // 0.1f is written with the digits of the float itself, 0.100000001490116, and the decimalPoint
    // case below reads that text back as 0.1f.
    ini.writeFloat(QStringLiteral("SVG"), QStringLiteral("DotRadius"), 0.1f);
    // Colours are written as unsigned decimals, so 0xFFFFFFFF gives 4294967295 and not -1.
    ini.writeColor(QStringLiteral("LinePallet0"), QStringLiteral("Color"), 0xFFFFFFFFu);
    ini.writeInteger(QStringLiteral("AutoPitch"), QStringLiteral("AutoPitchSteps2"), -50);
    EXPECT_EQ(ini.toText().toStdString(),
              "[Version]\r\nAppVersion=3.1.3\r\n"
              "\r\n[Print]\r\nCalibrationX=100\r\nPrintInColor=0\r\n"
              "\r\n[SVG]\r\nAsDots=1\r\nDotRadius=0.100000001490116\r\n"
              "\r\n[LinePallet0]\r\nColor=4294967295\r\n"
              "\r\n[AutoPitch]\r\nAutoPitchSteps2=-50\r\n");
}

TEST(IniFile, RewritingAnExistingFileChangesOnlyTheKeysItSets) {
    // The hex escape ends at the semicolon, so the text starts with a single U+FEFF. It is dropped
    // on reading, while the comment ahead of the first section is kept.
    const QString original = QStringLiteral(
        "\xFEFF; written by hand\n"
        "[General]\n"
        "LangID = ja\n"
        "Other=kept\n"
        "\n"
        "[Mine]\n"
        "x=1\n");
    IniFile ini = IniFile::fromText(original);
    // Sections and keys match without regard to case, and the spelling already in the file stays:
    // this call changes LangID under [General] instead of adding a second entry.
    ini.writeString(QStringLiteral("general"), QStringLiteral("LANGID"), QStringLiteral("en"));
    ini.writeBool(QStringLiteral("General"), QStringLiteral("NewSet"), true);
    EXPECT_EQ(ini.toText().toStdString(),
              "; written by hand\r\n"
              "\r\n[General]\r\nLangID=en\r\nOther=kept\r\nNewSet=1\r\n"
              "\r\n[Mine]\r\nx=1\r\n");
    // Reading its own text back gives the same text: no blank lines pile up.
    EXPECT_EQ(IniFile::fromText(ini.toText()).toText(), ini.toText());
}

// One stored text and what each typed read makes of it. As the boolean default is true, only the
// "zero" case proves that a boolean was really parsed.
struct ReadCase {
    const char* name;
    const char* stored;  // nullptr: key missing
    float floatValue;
    bool boolValue;
    int intValue;
    std::uint32_t colorValue;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase; without it a failure prints the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class IniFileRead : public ::testing::TestWithParam<ReadCase> {};

// Defaults used by every case: 7.5, true, 42, 0x11223344.
TEST_P(IniFileRead, ReadsTypedValuesAndFallsBackToTheDefault) {
    const ReadCase& c = GetParam();
    IniFile ini;
    if (c.stored)
        ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QString::fromUtf8(c.stored));
    // The key is stored as "k" and read as "K", so the cases with a stored text also check the
    // lookup without regard to case.
    const QString s = QStringLiteral("S"), k = QStringLiteral("K");
    EXPECT_FLOAT_EQ(ini.readFloat(s, k, 7.5f), c.floatValue) << c.name;
    EXPECT_EQ(ini.readBool(s, k, true), c.boolValue) << c.name;
    EXPECT_EQ(ini.readInteger(s, k, 42), c.intValue) << c.name;
    EXPECT_EQ(ini.readColor(s, k, 0x11223344u), c.colorValue) << c.name;
}

// Colours keep the low 32 bits, so 8589934593 (2 * 2^32 + 1) reads as 1, while an integer out of
// range takes the default instead of wrapping. 1e40 is beyond the largest float, about 3.4e38, and
// also takes the default.
INSTANTIATE_TEST_SUITE_P(
    Values, IniFileRead,
    ::testing::Values(ReadCase{"missing", nullptr, 7.5f, true, 42, 0x11223344u},
                      ReadCase{"zero", "0", 0.0f, false, 0, 0u},
                      ReadCase{"two", "2", 2.0f, true, 2, 2u},
                      ReadCase{"decimalComma", "99,5", 99.5f, true, 42, 0x11223344u},
                      ReadCase{"decimalPoint", "0.100000001490116", 0.1f, true, 42, 0x11223344u},
                      ReadCase{"white", "4294967295", 4294967295.0f, true, 42, 0xFFFFFFFFu},
                      ReadCase{"colourAboveLow32Bits", "8589934593", 8589934593.0f, true, 42, 1u},
                      ReadCase{"minusOne", "-1", -1.0f, true, -1, 0xFFFFFFFFu},
                      ReadCase{"notANumber", "abc", 7.5f, true, 42, 0x11223344u},
                      ReadCase{"beyondSingleRange", "1e40", 7.5f, true, 42, 0x11223344u},
                      ReadCase{"empty", "", 7.5f, true, 42, 0x11223344u}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, SavesAtomicallyAndLoadsBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vek_options.ini"));
    EXPECT_TRUE(IniFile::load(path).sectionNames().isEmpty());  // missing file: empty document

    IniFile ini;
    ini.writeString(QStringLiteral("Font"), QStringLiteral("family0"), QStringLiteral("メイリオ"));
    ini.save(path);
    const IniFile back = IniFile::load(path);
    EXPECT_EQ(back.readString(QStringLiteral("Font"), QStringLiteral("family0"), QString()), QStringLiteral("メイリオ"));
    EXPECT_EQ(back.toText(), ini.toText());
}

TEST(IniFile, ACopyKeepsItsValuesWhenTheOriginalChanges) {
    IniFile original = IniFile::fromText(QStringLiteral("[General]\nLangID=en\n"));
    const IniFile copy = original;
    // One write changes an existing key and the next adds a key, since neither kind of change may
    // reach the copy.
    original.writeString(QStringLiteral("General"), QStringLiteral("LangID"), QStringLiteral("ja"));
    original.writeString(QStringLiteral("General"), QStringLiteral("Unit"), QStringLiteral("1"));
    EXPECT_EQ(copy.readString(QStringLiteral("General"), QStringLiteral("LangID"), {}), QStringLiteral("en"));
    EXPECT_FALSE(copy.hasKey(QStringLiteral("General"), QStringLiteral("Unit")));
    EXPECT_EQ(original.readString(QStringLiteral("General"), QStringLiteral("LangID"), {}), QStringLiteral("ja"));
}

TEST(IniFile, MergingKeepsWhatAnotherWriterChangedAndWritesWhatThisOneChanged) {
    // Keys: a changed by this writer, b by another, c by both (this one
    // closes last and wins), d derived at start-up (another writer's value
    // stays), e missing from the file (filled in).
    const IniFile read = IniFile::fromText(QStringLiteral("[S]\na=1\nb=1\nc=1\nd=\n"));
    const IniFile started = IniFile::fromText(QStringLiteral("[S]\na=1\nb=1\nc=1\nd=auto\ne=5\n"));
    const IniFile now = IniFile::fromText(QStringLiteral("[S]\na=2\nb=1\nc=3\nd=auto\ne=5\n"));
    IniFile into = IniFile::fromText(QStringLiteral("[S]\na=1\nb=7\nc=7\nd=chosen\n"));
    // The result goes into the first argument. For d, started and now both hold "auto", so this
    // writer did not change it and "chosen" stays; a went from 1 to 2 and is written.
    mergeChangedValues(into, read, &started, now);
    EXPECT_EQ(into.toText(), QStringLiteral("[S]\r\na=2\r\nb=7\r\nc=3\r\nd=chosen\r\ne=5\r\n"));
    // Without the started values every value counts as this writer's.
    IniFile all = IniFile::fromText(QStringLiteral("[S]\na=1\nb=7\nc=7\nd=chosen\n"));
    // With a null pointer, b goes back from 7 to 1 and d from "chosen" to "auto".
    mergeChangedValues(all, read, nullptr, now);
    EXPECT_EQ(all.toText(), now.toText());
}
