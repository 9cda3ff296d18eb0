// The built-in table: complete in Japanese and English, every language's
// code and menu name, no key twice.
#include "i18n/multi_lang.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include <utility>
#include <vector>

namespace {

// Reads the expected keys from a text file, one to a line, so the tests compare the table with a
// list kept outside it. EXPECT is used because ASSERT cannot stand in a function that returns a
// value; if the file does not open, the list comes back empty and the caller's size check stops
// the test.
QStringList expectedKeys() {
    QFile file(TESVANO_TEST_DATA "/builtin_keys.txt");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// One store, built on first use and shared by the tests here; it is const, so no test can alter
// what the next one reads.
const TMultiLang& builtIn() {
    static const TMultiLang store;
    return store;
}

// Names are compared exactly, down to the blank that ends "Simplified Chinese ".
const std::vector<std::pair<QString, QString>> kLanguages = {
    {"ja", "日本語"},       {"en", "English"},  {"am", "Armenian"},
    {"de", "Deutsch"},      {"es", "Español"},  {"fr", "Français"},
    {"it", "Italiano"},     {"no", "Norwegian"}, {"pl", "Polski"},
    {"pb", "Brazilian Portuguese"},             {"ro", "Romanian"},
    {"ru", "Русский"},      {"tr", "Türkçe"},   {"zh-cn", "Simplified Chinese "},
};

// A key missing in a language shows English in the middle of that
// language's window, so every language holds every key.
TEST(BuiltInTable, EveryLanguageHoldsEveryKey) {
    const QStringList keys = expectedKeys();
    // A new key has to go into the list file, and this number and the one in
    // ResourceRowsAreWellFormedAndUnique have to rise with it.
    ASSERT_EQ(keys.size(), 875);
    for (const auto& [code, name] : kLanguages) {
        const TIndividualLang* lang = builtIn().language(code);
        ASSERT_NE(lang, nullptr) << code.toStdString();
        for (const QString& key : keys) {
            // The language itself is asked, because getTranslation would answer with English for a
            // missing phrase and hide the gap. A phrase of nothing but blanks counts as missing.
            const auto phrase = lang->find(key);
            EXPECT_TRUE(phrase && !phrase->trimmed().isEmpty())
                << code.toStdString() << " lacks " << key.toStdString();
        }
        // ...and no key beyond them.
        EXPECT_EQ(lang->count(), keys.size()) << code.toStdString();
    }
}

TEST(BuiltInTable, EveryLanguageHasItsCodeAndMenuName) {
    for (const auto& [code, name] : kLanguages) {
        EXPECT_TRUE(builtIn().isSupported(code)) << code.toStdString();
        // The header row is stored like a phrase, so its key gives back the language's own code.
        EXPECT_EQ(builtIn().getTranslation(code, "two-letter-codes"), code);
        EXPECT_EQ(builtIn().getTranslation(code, "LanguageName"), name);
    }
    // The ids come back sorted, not in the order of kLanguages, and the exact comparison also
    // catches a language too many.
    EXPECT_EQ(builtIn().languageIds(),
              (QStringList{"am", "de", "en", "es", "fr", "it", "ja", "no", "pb", "pl", "ro", "ru", "tr", "zh-cn"}));
    // Codes match by exact case: "en" is supported, "EN" is not.
    for (const char* other : {"EN", "ZH-CN", "pt", "", "xx"})
        EXPECT_FALSE(builtIn().isSupported(other)) << other;
}

TEST(BuiltInTable, ResourceRowsAreWellFormedAndUnique) {
    (void)builtIn();  // registers the resource
    QFile file(":/i18n/builtin_translations.tsv");
    // Opened without the Text flag, which would turn CR LF into LF and leave the check for '\r'
    // below nothing to find.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith("\ttwo-letter-codes\t"));
    QSet<QString> keys;
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'\t');
        // An empty first field, the key and 14 languages make 16. ASSERT, since the lines below
        // index into the fields.
        ASSERT_EQ(fields.size(), 16) << line.toStdString();
        EXPECT_TRUE(fields[0].isEmpty()) << line.toStdString();
        EXPECT_FALSE(keys.contains(fields[1])) << "twice: " << fields[1].toStdString();
        keys.insert(fields[1]);
        EXPECT_FALSE(line.contains(u'\r')) << fields[1].toStdString();
    }
    EXPECT_EQ(keys.size(), 875);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct PhraseCase {
    const char* name;
    const char* langId;
    const char* key;
    const char* expected;
};
void PrintTo(const PhraseCase& c, std::ostream* os) { *os << c.name; }

class BuiltInPhrase : public ::testing::TestWithParam<PhraseCase> {};

TEST_P(BuiltInPhrase, IsKeptLetterForLetter) {
    const PhraseCase& c = GetParam();
    // The unknown key passes because an empty QString equals a null one, so either result would
    // do.
    EXPECT_EQ(builtIn().getTranslation(c.langId, c.key), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    BuiltInTable, BuiltInPhrase,
    ::testing::Values(
        PhraseCase{"leading_blank", "en", "templatereg", " has been registered successfully."},
        PhraseCase{"trailing_blank", "en", "numOfStitchingHoles", "Number of stitching holes: "},
        PhraseCase{"product_name", "en", "NotVekCFile", "Not a Tesvano CAD file or the file is corrupted."},
        PhraseCase{"folder_name", "en", "{8799D1DF-5129-42A9-9673-0C0D46F81C82}", "Japanese Yen"},
        PhraseCase{"quotes_inside", "en", "RequireNewProject", "To use this feature, please perform \"New Project\" first."},
        PhraseCase{"german_own_phrase", "de", "actUndo", "Rückgängig"},
        PhraseCase{"german_generator", "de", "actBoxJoint", "Fingerzinken-Generator"},
        PhraseCase{"norwegian_warning", "no", "LayerIgnored", "Advarsel: Lag ignoreres"},
        PhraseCase{"apostrophe", "en", "chkTG_TooMany", "That's too many!"},
        PhraseCase{"extend_or_trim", "en", "actExtendOrTrimLines", "Extend or trim two lines to their intersection"},
        PhraseCase{"japanese_own_phrase", "ja", "actUndo", "元に戻す"},
        PhraseCase{"unknown_key", "ja", "noSuchKey", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
