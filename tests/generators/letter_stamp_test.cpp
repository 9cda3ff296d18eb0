#include "generators/letter_stamp.h"

#include "core/errors.h"

#include <gtest/gtest.h>

namespace {

TLS_FontSet abSet() {
    TLS_FontSet set;
    set.FName = "Basic";
    set.FLetterStamps = {{"A", 3, 2, 0}, {"B", 4, 1, 0}, {" ", 2, 5, 0}};
    return set;
}

TEST(LetterStamp, UsageReportLineByLine) {
    TLS_FontSet set = abSet();
    const QStringList expected{"<LINE #1>", "# of letters=2", "Total: 7.00mm", "",
                               "<LINE #2>", "# of letters=3", "Letter X is not registered.", "Total: 7.00mm", "",
                               QString(33, u'-'), "Size: 7.00mm x 14.00mm", "[A]=2", "[B]=2 (-1)"};
    for (const char* text : {"AB\nBAX", "AB\nBAX\n", "AB\r\nBAX"}) {
        const TStampUsage usage = calcStampUsage(set, text, 7, 0);
        EXPECT_EQ(usage.report, expected) << text;
        EXPECT_EQ(usage.frameSize, TPointF(7, 14));
    }
    // A blank uses the space stamp; a line of unknown letters is no stamped line.
    const TStampUsage spaced = calcStampUsage(set, "A A\nXY\nB", 7, 1.5);
    EXPECT_EQ(spaced.stampedLines, 2);
    EXPECT_EQ(spaced.frameSize, TPointF(8, 15.5f));
    EXPECT_TRUE(spaced.report.contains("[SPACE]=1"));
    EXPECT_TRUE(spaced.report.contains("Total: 0.00mm"));
}

TEST(LetterStamp, GridRowsBecomeStamps) {
    const auto stamps = readStampGrid({{"SPACE", "2", "3"}, {"AB", "4", "3.2"}, {"", "9", "9"}, {"A", "7", "7"}});
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0].FLetter, " ");
    EXPECT_EQ(stamps[1].FLetter, "A");  // saved as its first letter; the later "A" row loses
    EXPECT_EQ(stamps[1].FQuantity, 4);
    EXPECT_EQ(stamps[1].FWidth, 3.2f);
    try {
        readStampGrid({{"A", "2", "3"}, {"B", "two", "3"}});
        FAIL() << "a bad quantity was accepted";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.message(), "Row 2: \"two\" is not a valid number.");
    }
    EXPECT_THROW(readStampGrid({{"A", "2", "3,5"}}), FormatError);
}

TEST(LetterStamp, FileReadingKeepsTheFirstOfANameAndWhatCameBeforeDamage) {
    const QByteArray file =
        "\xEF\xBB\xBF{\"letter_height\":\"6.5\",\"gap\":1.5,\"font_sets\":["
        "{\"name\":\"\\u00C4\",\"font_face\":\"Serif\",\"stamps\":[{\"lt\":\"\\/\",\"w\":\"3.2\",\"q\":2},"
        "{\"lt\":5,\"w\":3,\"q\":\"1\"},7]},"
        "{\"name\":\"\\u00C4\",\"stamps\":[]},"
        "{\"name\":\"Plain\"},"
        "{\"name\":\"Broken\",\"stamps\":[{\"lt\":\"A\",\"q\":1}]},"
        "{\"name\":\"After\"}]}\r\n";
    const TFontSetFileContent content = readFontSetFile(file);
    EXPECT_EQ(content.letterHeight, 6.5);
    EXPECT_EQ(content.gap, 1.5);
    ASSERT_EQ(content.sets.size(), 2u);
    const TLS_FontSet& first = content.sets[0];
    EXPECT_EQ(first.FName, QString::fromUtf8("Ä"));
    EXPECT_EQ(first.FFontFace, "Serif");
    ASSERT_EQ(first.FLetterStamps.size(), 2u);
    EXPECT_EQ(first.FLetterStamps[0].FLetter, "/");
    EXPECT_EQ(first.FLetterStamps[0].FWidth, 3.2f);
    EXPECT_EQ(first.FLetterStamps[1].FLetter, "5");
    EXPECT_EQ(content.sets[1].FFontFace, "Arial");
    EXPECT_FALSE(content.error.isEmpty());  // "Broken" lacks "w": reading stopped there

    const TFontSetFileContent bare = readFontSetFile("{}");
    EXPECT_EQ(std::pair(bare.letterHeight, bare.gap), std::pair(7.0, 0.0));
    EXPECT_TRUE(readFontSetFile("not json").sets.empty());

    TLS_FontSets loaded;
    loaded.push_back(abSet());
    TLS_FontSets imported;
    imported.push_back(abSet());
    imported.push_back(content.sets[1]);
    EXPECT_EQ(addNewFontSets(loaded, imported), 1);
    EXPECT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded.findFontSetByName("Plain"), &loaded[1]);
    EXPECT_EQ(loaded.findFontSetByName("None"), nullptr);
}

}  // namespace
