/*
 * Covers letter stamps from the editing grid to the file and back, and the report of what a text
 * uses up. readStampGrid turns typed rows into stamps and throws FormatError for a bad cell, so a
 * grid is refused as a whole. readFontSetFile instead reports damage in its result and keeps the
 * sets it read before that point. fontSetFileBytes writes the form readFontSetFile reads, and
 * writeFontSetFile, loadFontSetFile and keepFontSetFileAside handle such files on disk.
 */
#include "generators/letter_stamp.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

// A stamp lists its letter, width, quantity and used count. B has a quantity of only one, which
// the report test exceeds.
TLS_FontSet abSet() {
    TLS_FontSet set;
    set.FName = "Basic";
    set.FLetterStamps = {{"A", 3, 2, 0}, {"B", 4, 1, 0}, {" ", 2, 5, 0}};
    return set;
}

TEST(LetterStamp, UsageReportLineByLine) {
    TLS_FontSet set = abSet();
    // Both lines measure 3 + 4 = 7: the unknown X is counted as a letter but adds no width. B is
    // used twice with one in stock, hence (-1). Two lines of height 7 without a gap make 14.
    const QStringList expected{"<LINE #1>", "# of letters=2", "Total: 7.00mm", "",
                               "<LINE #2>", "# of letters=3", "Letter X is not registered.", "Total: 7.00mm", "",
                               QString(33, u'-'), "Size: 7.00mm x 14.00mm", "[A]=2", "[B]=2 (-1)"};
    // The same set serves all three texts, so used counts must not carry over from one call to the
    // next. A final line break adds no third line, and CRLF counts as one break.
    for (const char* text : {"AB\nBAX", "AB\nBAX\n", "AB\r\nBAX"}) {
        const TStampUsage usage = calcStampUsage(set, text, 7, 0);
        EXPECT_EQ(usage.report, expected) << text;
        EXPECT_EQ(usage.frameSize, TPointF(7, 14));
    }
    // A blank uses the space stamp; a line of unknown letters is no stamped line.
    const TStampUsage spaced = calcStampUsage(set, "A A\nXY\nB", 7, 1.5);
    // The width is that of the longest line, 3 + 2 + 3 = 8. XY adds neither height nor gap: 2 × 7
    // + 1.5 = 15.5.
    EXPECT_EQ(spaced.stampedLines, 2);
    EXPECT_EQ(spaced.frameSize, TPointF(8, 15.5f));
    EXPECT_TRUE(spaced.report.contains("[SPACE]=1"));
    EXPECT_TRUE(spaced.report.contains("Total: 0.00mm"));
}

TEST(LetterStamp, GridRowsBecomeStamps) {
    // Cells are letter, quantity and width. The word SPACE stands for a blank, and a row without a
    // letter is dropped.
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
    // A decimal comma is refused rather than read as 3 or 35.
    EXPECT_THROW(readStampGrid({{"A", "2", "3,5"}}), FormatError);
}

// A number read into a single must stay finite there: an infinite width
// or height could never be written again, and every later save would fail.
TEST(LetterStamp, NumbersBeyondASingleAreRefusedWhereTheyStand) {
    const QByteArray kept = R"({"name":"Kept","stamps":[{"lt":"A","w":3.0,"q":1}]})";
    // Singles end near 3.4028e38, so 1e39 and 3.5e38 are finite as doubles but would become
    // infinite when narrowed. Numbers inside strings are read as numbers too and need the same
    // check.
    const struct {
        const char* key;
        QByteArray file;
    } cases[] = {
        {"w", R"({"font_sets":[)" + kept + R"(,{"name":"Huge","stamps":[{"lt":"B","w":1e39,"q":1}]}]})"},
        {"w", R"({"font_sets":[)" + kept + R"(,{"name":"Huge","stamps":[{"lt":"B","w":"-1e39","q":1}]}]})"},
        {"letter_height", R"({"letter_height":1e39,"font_sets":[]})"},
        {"gap", R"({"gap":"3.5e38","font_sets":[]})"},
    };
    for (const auto& c : cases) {
        const TFontSetFileContent content = readFontSetFile(c.file);
        EXPECT_TRUE(content.error.contains(QString("\"%1\"").arg(c.key))) << c.file.constData();
        // Two of the cases have an empty font_sets, so the bound is at most one rather than
        // exactly one.
        EXPECT_LE(content.sets.size(), 1u) << "the set holding it is dropped";
        EXPECT_TRUE(std::isfinite(content.letterHeight) && std::isfinite(content.gap));
        // What was read can be written back.
        EXPECT_NO_THROW(fontSetFileBytes(content.letterHeight, content.gap, content.sets)) << c.file.constData();
    }
    // The largest single is a width still.
    const TFontSetFileContent largest =
        readFontSetFile(R"({"font_sets":[{"name":"L","stamps":[{"lt":"A","w":3.4028234e38,"q":1}]}]})");
    EXPECT_TRUE(largest.error.isEmpty()) << largest.error.toStdString();
    // A width typed into the grid beyond a single is a bad cell, not a set that cannot be saved.
    try {
        readStampGrid({{"A", "2", "3"}, {"B", "1", "1e39"}});
        FAIL() << "an infinite width was accepted";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.message(), "Row 2: \"1e39\" is not a valid number.");
    }
}

// A set holds at most kMaxStampsPerSet stamps, from a file or from the grid
// (rows repeating a letter do not count), and a file at most kMaxFontSets sets.
TEST(LetterStamp, StampsPerSetAndSetsPerFileAreLimited) {
    // The first set needs no stamps and must survive when the second is too large. Every stamp has
    // the letter x: in a file repeats count towards the limit, unlike in the grid.
    const auto fileOf = [](int stamps) {
        QByteArray file = R"({"font_sets":[{"name":"Kept"},{"name":"Many","stamps":[)";
        for (int i = 0; i < stamps; ++i)
            file += (i ? "," : "") + QByteArray(R"({"lt":"x","w":3.0,"q":1})");
        return file + "]}]}";
    };
    const TFontSetFileContent most = readFontSetFile(fileOf(kMaxStampsPerSet));
    EXPECT_TRUE(most.error.isEmpty());
    ASSERT_EQ(most.sets.size(), 2u);
    EXPECT_EQ(most.sets[1].FLetterStamps.size(), std::size_t(kMaxStampsPerSet));
    const TFontSetFileContent over = readFontSetFile(fileOf(kMaxStampsPerSet + 1));
    EXPECT_EQ(over.error, QString("A font set holds at most %1 stamps.").arg(kMaxStampsPerSet));
    // The set over the limit is dropped whole, not cut to size.
    EXPECT_EQ(over.sets.size(), 1u);

    const auto setsOf = [](int sets) {
        // S0 stands twice and the loop starts at 1, so the number of distinct names is exactly the
        // argument.
        QByteArray file = R"({"font_sets":[{"name":"S0"},{"name":"S0"})";  // a repeated name does not count
        for (int i = 1; i < sets; ++i)
            file += R"(,{"name":"S)" + QByteArray::number(i) + R"("})";
        return file + "]}";
    };
    const TFontSetFileContent allSets = readFontSetFile(setsOf(kMaxFontSets));
    EXPECT_TRUE(allSets.error.isEmpty());
    EXPECT_EQ(allSets.sets.size(), std::size_t(kMaxFontSets));
    const TFontSetFileContent overSets = readFontSetFile(setsOf(kMaxFontSets + 1));
    EXPECT_EQ(overSets.error, QString("There can be at most %1 font sets.").arg(kMaxFontSets));
    EXPECT_EQ(overSets.sets.size(), std::size_t(kMaxFontSets));

    std::vector<TStampGridRow> rows;
    // Consecutive characters from U+4E00 give each row a different letter, none of them A, so the
    // A row added later is one too many.
    for (int i = 0; i < kMaxStampsPerSet; ++i)
        rows.push_back({QString(QChar(0x4E00 + i)), "1", "3"});
    // x is no valid number, so reading the cells of a repeated row would throw. i % 100 yields
    // only repeats as long as the limit is at least 100.
    for (int i = 0; i < 3 * kMaxStampsPerSet; ++i)
        rows.push_back({QString(QChar(0x4E00 + i % 100)), "x", "x"});  // repeats: skipped, cells unread
    EXPECT_EQ(readStampGrid(rows).size(), std::size_t(kMaxStampsPerSet));
    rows.push_back({"A", "1", "3"});
    try {
        readStampGrid(rows);
        FAIL() << "a grid beyond the limit was saved";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.message(), QString("A font set holds at most %1 stamps.").arg(kMaxStampsPerSet));
    }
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
    // Ä and Plain remain. The second Ä is skipped without ending the reading, Broken ends it, and
    // After is not reached.
    ASSERT_EQ(content.sets.size(), 2u);
    const TLS_FontSet& first = content.sets[0];
    EXPECT_EQ(first.FName, QString::fromUtf8("Ä"));
    EXPECT_EQ(first.FFontFace, "Serif");
    // The bare 7 in the list is passed over without counting as damage, and the numeric letter 5
    // becomes text.
    ASSERT_EQ(first.FLetterStamps.size(), 2u);
    EXPECT_EQ(first.FLetterStamps[0].FLetter, "/");
    EXPECT_EQ(first.FLetterStamps[0].FWidth, 3.2f);
    EXPECT_EQ(first.FLetterStamps[1].FLetter, "5");
    EXPECT_EQ(content.sets[1].FFontFace, "Arial");
    EXPECT_FALSE(content.error.isEmpty());  // "Broken" lacks "w": reading stopped there

    const TFontSetFileContent bare = readFontSetFile("{}");
    EXPECT_EQ(std::pair(bare.letterHeight, bare.gap), std::pair(7.0, 0.0));
    const TFontSetFileContent notJson = readFontSetFile("not json");
    EXPECT_TRUE(notJson.sets.empty());
    EXPECT_FALSE(notJson.read);
    EXPECT_FALSE(notJson.error.isEmpty()) << "a damaged file is said to be so";

    TLS_FontSets loaded;
    loaded.push_back(abSet());
    TLS_FontSets imported;
    imported.push_back(abSet());
    imported.push_back(content.sets[1]);
    // Basic is already loaded, so only Plain is added and counted.
    EXPECT_EQ(addNewFontSets(loaded, imported), 1);
    EXPECT_EQ(loaded.size(), 2u);
    // Addresses are compared, so the search must return the stored set itself and not a copy.
    EXPECT_EQ(loaded.findFontSetByName("Plain"), &loaded[1]);
    EXPECT_EQ(loaded.findFontSetByName("None"), nullptr);
}

TEST(LetterStamp, FileBytes) {
    TLS_FontSet basic;
    basic.FName = "Basic";
    // A used count of 9 goes in to show that it is not written; the comparison below expects 0
    // back.
    basic.FLetterStamps = {{"A", 3, 2, 9}, {" ", 3, 0, 0}};
    TLS_FontSet umlaut;
    umlaut.FName = QString::fromUtf8("Ä");
    // 3.2f is written as 3.20000004768372, the single's value to 15 significant digits, which
    // narrows to the same single when read.
    umlaut.FLetterStamps = {{"/", 5, 5, 0}, {"\\", 3.2f, 5, 0}, {"\"", 5, 5, 0}};
    struct Case {
        const char* name;
        double height, gap;
        TLS_FontSet set;
        QByteArray line;
    };
    const Case cases[] = {
        {"example", 7, 0, basic,
         R"({"letter_height":7.0,"gap":0.0,"font_sets":[{"name":"Basic","font_face":"Arial","stamps":[)"
         R"({"lt":"A","w":3.0,"q":2},{"lt":" ","w":3.0,"q":0}]}]})"},
        {"escapes", 7, 1.5, umlaut,
         R"({"letter_height":7.0,"gap":1.5,"font_sets":[{"name":"\u00C4","font_face":"Arial","stamps":[)"
         R"({"lt":"\/","w":5.0,"q":5},{"lt":"\\","w":3.20000004768372,"q":5},{"lt":"\"","w":5.0,"q":5}]}]})"},
    };
    for (const Case& c : cases) {
        TLS_FontSets sets;
        sets.push_back(c.set);
        const QByteArray bytes = fontSetFileBytes(c.height, c.gap, sets);
        // The byte order mark comes first and CRLF last; the JSON between them is plain ASCII,
        // since Ä goes out as an escape.
        EXPECT_EQ(bytes, "\xEF\xBB\xBF" + c.line + "\r\n") << c.name;
        // Read back equal (used counts are never stored).
        const TFontSetFileContent back = readFontSetFile(bytes);
        EXPECT_TRUE(back.error.isEmpty()) << c.name;
        EXPECT_EQ(std::pair(back.letterHeight, back.gap), std::pair(c.height, c.gap)) << c.name;
        ASSERT_EQ(back.sets.size(), 1u) << c.name;
        EXPECT_EQ(back.sets[0].FName, c.set.FName);
        ASSERT_EQ(back.sets[0].FLetterStamps.size(), c.set.FLetterStamps.size()) << c.name;
        for (size_t i = 0; i < c.set.FLetterStamps.size(); ++i) {
            const TLetterStamp& was = c.set.FLetterStamps[i];
            const TLetterStamp& read = back.sets[0].FLetterStamps[i];
            EXPECT_EQ(std::tuple(read.FLetter, read.FWidth, read.FQuantity, read.FUsedCount),
                      std::tuple(was.FLetter, was.FWidth, was.FQuantity, 0))
                << c.name << " " << i;
        }
    }
}

TEST(LetterStamp, FilesOnDisk) {
    QTemporaryDir dir;
    const QString path = fontSetFilePath(dir.path());
    EXPECT_TRUE(path.endsWith("/scrt_fontsets.vekls"));
    const TFontSetFileContent none = loadFontSetFile(path);
    EXPECT_TRUE(none.sets.empty() && none.error.isEmpty()) << "no file: nothing, quietly";

    // A set of more stamps than the editing grid's rows goes and comes back whole.
    TLS_FontSets sets;
    sets.push_back({});
    sets[0].FName = "Large";
    // The quantity follows the index, so a lost or moved stamp shows at position 249.
    for (int i = 0; i < 250; ++i)
        sets[0].FLetterStamps.push_back({QString(QChar(0x4E00 + i)), 4.5f, i, 0});
    writeFontSetFile(path, 6.5, 1.5, sets);
    const TFontSetFileContent back = loadFontSetFile(path);
    ASSERT_EQ(back.sets.size(), 1u);
    ASSERT_EQ(back.sets[0].FLetterStamps.size(), 250u);
    EXPECT_EQ(back.sets[0].FLetterStamps[249].FLetter, QString(QChar(0x4E00 + 249)));
    EXPECT_EQ(back.sets[0].FLetterStamps[249].FQuantity, 249);

    // Damage names the file; the copy aside keeps the bytes and takes a free name.
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(R"({"font_sets":[{"name":"Kept"},{"stamps":[]}]})");
    damaged.close();
    // The second set has no name, so reading stops after Kept.
    const TFontSetFileContent partial = loadFontSetFile(path);
    EXPECT_EQ(partial.sets.size(), 1u);
    EXPECT_TRUE(partial.error.contains(QDir::toNativeSeparators(path))) << partial.error.toStdString();
    const QString aside = keepFontSetFileAside(path);
    EXPECT_TRUE(aside.endsWith("/scrt_fontsets_unreadable.vekls"));
    // The first call copied rather than moved, so the original is still there to be copied again
    // under the next free name.
    EXPECT_TRUE(keepFontSetFileAside(path).endsWith("/scrt_fontsets_unreadable_2.vekls"));
    QFile copy(aside);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), R"({"font_sets":[{"name":"Kept"},{"stamps":[]}]})");

    // Above the limit: refused before it is read, with a message naming it.
    ASSERT_TRUE(damaged.resize(kFontSetFileMaxBytes + 1));
    // The file is now one byte over the limit, and even the readable Kept set at its start is not
    // returned.
    const TFontSetFileContent large = loadFontSetFile(path);
    EXPECT_TRUE(large.sets.empty());
    EXPECT_FALSE(large.read);
    EXPECT_TRUE(large.error.contains("scrt_fontsets.vekls")) << large.error.toStdString();
}

}  // namespace
