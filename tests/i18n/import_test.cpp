// Importing a translation file: the row rules, and that a file which cannot be
// read whole leaves the loaded languages as they were.
#include "i18n/multi_lang.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

// Gives a test its own temporary directory, which is removed with the fixture, so files of one
// test cannot meet those of another.
class Import : public ::testing::Test {
protected:
    // Writes the bytes as they are, without the Text flag, so that CRs, a byte order mark or
    // invalid UTF-8 reach the import unchanged. The file is closed, and so flushed, when the
    // function returns, before the import opens it. A second call with the same name overwrites
    // the first file.
    QString writeFile(const QByteArray& bytes, const QString& name = "table.tsv") {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The built-in store's state, compared after a failed import.
    static void expectBuiltInTable(const TMultiLang& store) {
        // The count gives away a partial import: a file with columns for en and de, for instance,
        // would leave two languages and no "ja".
        EXPECT_EQ(store.languageIds().size(), 14);
        EXPECT_EQ(store.getTranslation("ja", "two-letter-codes"), "ja");
        EXPECT_EQ(store.getTranslation("de", "LanguageName"), "Deutsch");
    }

    QTemporaryDir dir_;
};

TEST_F(Import, WellFormedFileReplacesTheLanguages) {
    TMultiLang store;
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the c of "ckg" is one.
    store.importTSV(writeFile("x\ttwo-letter-codes\ten\tde\n"
                              "x\tactUndo\tUndo it\tR\xC3\xBC" "ckg\xC3\xA4ngig\n"));
    EXPECT_EQ(store.languageIds(), (QStringList{"de", "en"}));
    EXPECT_FALSE(store.isSupported("ja"));
    EXPECT_EQ(store.getTranslation("en", "two-letter-codes"), "en");
    EXPECT_EQ(store.getTranslation("de", "two-letter-codes"), "de");
    EXPECT_EQ(store.getTranslation("de", "actUndo"), QString::fromUtf8("Rückgängig"));
    // The file has no LanguageName row, and nothing of the built-in one is merged in.
    EXPECT_FALSE(store.language("de")->contains("LanguageName"));
    // Keys of the built-in table are gone with it.
    EXPECT_EQ(store.getTranslation("de", "actRedo"), QString());
}

TEST_F(Import, FileAddsANewLanguage) {
    TMultiLang store;
    store.importTSV(writeFile("\ttwo-letter-codes\ten\tsv\n"
                              "\tLanguageName\tEnglish\tSvenska\n"
                              "\tactUndo\tUndo\t\xC3\x85ngra\n"));
    EXPECT_TRUE(store.isSupported("sv"));
    EXPECT_EQ(store.getTranslation("sv", "LanguageName"), "Svenska");
    EXPECT_EQ(store.getTranslation("sv", "actUndo"), QString::fromUtf8("Ångra"));
}

// One lookup through getTranslation, so a phrase that comes from the English fallback counts as
// found.
struct Expect {
    const char* langId;
    const char* key;
    const char* phrase;  // "" = no text
};

struct RowCase {
    const char* name;
    QByteArray body;
    std::vector<Expect> expected;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test beside the one Import already has.
class ImportRows : public Import, public ::testing::WithParamInterface<RowCase> {};

TEST_P(ImportRows, FollowTheLineRules) {
    TMultiLang store;
    store.importTSV(writeFile(GetParam().body));
    for (const Expect& e : GetParam().expected)
        EXPECT_EQ(store.getTranslation(e.langId, e.key), QString::fromUtf8(e.phrase))
            << e.langId << " / " << e.key;
}

// Sets the columns for the cases below: field 0 is not used as text, field 1 is the key, field 2
// is English and field 3 German.
const QByteArray kHeader = "x\ttwo-letter-codes\ten\tde\n";

// "x\tk\tp" has three fields and is skipped, so even English gets nothing. "x\tk\tp\t" has four,
// the last one empty: English gets "p", German gets nothing of its own, and its lookup falls back
// to "p". Without an English column the lookup stays empty; the store does not turn to the
// built-in English.
INSTANTIATE_TEST_SUITE_P(
    Import, ImportRows,
    ::testing::Values(
        RowCase{"empty_field_adds_nothing", kHeader + "x\tk\t\tWort\n",
                {{"de", "k", "Wort"}, {"en", "k", ""}}},
        RowCase{"column_beyond_the_header_is_ignored", kHeader + "x\tk\ta\tb\tc\n",
                {{"en", "k", "a"}, {"de", "k", "b"}}},
        RowCase{"three_fields_are_skipped", kHeader + "x\tk\tp\n", {{"en", "k", ""}}},
        RowCase{"trailing_tab_makes_a_fourth_field", kHeader + "x\tk\tp\t\n",
                {{"en", "k", "p"}, {"de", "k", "p"}}},
        RowCase{"rows_above_the_header_add_nothing", "x\tearly\ta\tb\n" + kHeader + "x\tk\ta\tb\n",
                {{"en", "early", ""}, {"en", "k", "a"}}},
        RowCase{"comment_line_is_skipped", kHeader + "//\tk\ta\tb\n", {{"en", "k", ""}}},
        RowCase{"blank_before_slashes_is_an_ordinary_row", kHeader + " //\tk\ta\tb\n",
                {{"en", "k", "a"}}},
        RowCase{"blanks_and_marks_are_kept", kHeader + "x\tk\t &Save \t\n",
                {{"en", "k", " &Save "}}},
        RowCase{"byte_order_mark_and_crlf", "\xEF\xBB\xBFx\ttwo-letter-codes\ten\tde\r\nx\tk\ta\tb\r\n",
                {{"en", "two-letter-codes", "en"}, {"de", "k", "b"}}},
        RowCase{"lone_cr_ends_a_line", "x\ttwo-letter-codes\ten\tde\rx\tk\ta\tb\r",
                {{"de", "k", "b"}}},
        RowCase{"no_english_column_means_no_fallback", "x\ttwo-letter-codes\tde\tfr\nx\tk\tWort\t\n",
                {{"de", "k", "Wort"}, {"de", "actUndo", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MalformedCase {
    const char* name;
    QByteArray body;
};
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class ImportMalformed : public Import, public ::testing::WithParamInterface<MalformedCase> {};

// FormatError is expected by type, so a file that fails for another reason, such as not being
// readable, does not pass. The Japanese phrase is taken beforehand to show that a phrase survives
// as well as the languages.
TEST_P(ImportMalformed, RaisesAndChangesNothing) {
    TMultiLang store;
    const QString before = store.getTranslation("ja", "actUndo");
    EXPECT_THROW(store.importTSV(writeFile(GetParam().body)), FormatError);
    expectBuiltInTable(store);
    EXPECT_EQ(store.getTranslation("ja", "actUndo"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Import, ImportMalformed,
    ::testing::Values(
        MalformedCase{"key_twice", kHeader + "x\tk\ta\tb\nx\tk\tc\t\n"},
        MalformedCase{"header_names_a_code_twice", "x\ttwo-letter-codes\ten\ten\nx\tk\ta\tb\n"},
        MalformedCase{"second_header_repeats_codes", kHeader + kHeader},
        MalformedCase{"not_utf8", kHeader + "x\tk\t\xFF\xFE\tb\n"},
        MalformedCase{"line_beyond_its_length", kHeader + "x\tk\t" +
                                                    QByteArray(kMaxTranslationLineLength, 'a') + "\tb\n"},
        MalformedCase{"lines_beyond_their_count", kHeader + QByteArray(kMaxTranslationLines, '\n') + "x\tk\ta\tb\n"},
        MalformedCase{"languages_beyond_their_count",
                      "x\ttwo-letter-codes" + [] {
                          QByteArray codes;
                          // The <= gives one code more than the limit; the codes l0, l1 and so on
                          // differ, so the rule against repeated codes is not what refuses the
                          // file.
                          for (int i = 0; i <= kMaxTranslationLanguages; ++i)
                              codes += "\tl" + QByteArray::number(i);
                          return codes;
                      }() + "\nx\tk\ta\tb\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file beyond the size read is refused before its content is read (a
// gigabyte line once took a minute and gigabytes); the refusal names the
// file, its size and the limit.
TEST_F(Import, FileBeyondTheSizeIsRefusedUnread) {
    TMultiLang store;
    const QString path = writeFile({});
    // Resizing takes the file one byte past the limit without the test having to build that much
    // content.
    ASSERT_TRUE(QFile::resize(path, kMaxTranslationFileBytes + 1));
    // Caught by hand rather than with EXPECT_THROW, because the exception's path and limit are
    // checked too.
    try {
        store.importTSV(path);
        // Unlike FAIL, this does not leave the test, so the state of the store is still checked
        // below.
        ADD_FAILURE() << "imported";
    } catch (const FileTooLargeError& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_EQ(e.limit(), kMaxTranslationFileBytes);
    }
    expectBuiltInTable(store);
}

TEST_F(Import, ErrorNamesFileLineAndKey) {
    TMultiLang store;
    const QString path = writeFile(kHeader + "x\tk\ta\tb\nx\tk\tc\t\n");
    try {
        store.importTSV(path);
        FAIL() << "no error";
    } catch (const FormatError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
        EXPECT_TRUE(e.message().contains("line 3")) << e.what();
        EXPECT_TRUE(e.message().contains("\"k\"")) << e.what();
        EXPECT_TRUE(e.message().contains("\"en\"")) << e.what();
    }
}

// A path where nothing exists is no error: the import returns without throwing, unlike the folder
// in the next test.
TEST_F(Import, MissingFileChangesNothing) {
    TMultiLang store;
    store.importTSV(dir_.filePath("absent.tsv"));
    expectBuiltInTable(store);
}

TEST_F(Import, UnreadableFileRaisesAndChangesNothing) {
    TMultiLang store;
    // A folder exists but cannot be opened as a file, which gives a read failure without touching
    // permissions.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.tsv"));
    EXPECT_THROW(store.importTSV(dir_.filePath("folder.tsv")), FileError);
    expectBuiltInTable(store);
}

TEST_F(Import, FileWithoutPhrasesBringsTheBuiltInTableBack) {
    TMultiLang store;
    // Brings the store down to two languages first, so that the return to the built-in 14 can be
    // seen.
    store.importTSV(writeFile(kHeader + "x\tk\ta\tb\n", "first.tsv"));
    ASSERT_EQ(store.languageIds().size(), 2);
    // No line here yields a phrase: a comment, a row with no header above it, and a row of two
    // fields. The result is the built-in table, not the languages of the first file.
    store.importTSV(writeFile("// only a comment\nx\tk\ta\tb\nshort\tline\n", "second.tsv"));
    expectBuiltInTable(store);
}

}  // namespace
