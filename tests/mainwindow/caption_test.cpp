/*
 * Checks the texts and choices the main window makes at start, its caption, language and default
 * font, by calling static functions with plain values, so no window is opened.
 */
#include "mainwindow/language_menu.h"
#include "mainwindow/main_window.h"

#include <gtest/gtest.h>

#include <functional>

TEST(MainWindowCaption, NamesProductVersionAndFileWithoutFolders) {
    EXPECT_EQ(TfrmTesvano::captionFor(QString()), QStringLiteral("Tesvano CAD ver3.1.3"));
    EXPECT_EQ(TfrmTesvano::captionFor(QStringLiteral("bag.vekc")),
              QStringLiteral("bag.vekc - Tesvano CAD ver3.1.3"));
    EXPECT_EQ(TfrmTesvano::captionFor(QStringLiteral("/home/u/patterns/pattern.vekc")),
              QStringLiteral("pattern.vekc - Tesvano CAD ver3.1.3"));
}

// One row of the language table. An empty stored code means no choice was kept, and name becomes
// part of the test's name, so it must be unique and free of spaces.
struct LanguageCase {
    const char* name;
    const char* stored;
    const char* system;
    const char* chosen;
};

// GoogleTest finds this by the argument's type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class StartupLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(StartupLanguage, StoredThenSystemThenEnglish) {
    const LanguageCase& c = GetParam();
    // Stands in for the list of translations: xx and yy are refused, so a row with both falls
    // through to en.
    const auto supported = [](const QString& code) {
        return code == QLatin1String("en") || code == QLatin1String("ja") || code == QLatin1String("de");
    };
    EXPECT_EQ(TLanguageMenu::chooseLanguage(QString::fromLatin1(c.stored), QString::fromLatin1(c.system), supported),
              QString::fromLatin1(c.chosen));
}

INSTANTIATE_TEST_SUITE_P(Codes, StartupLanguage,
                         ::testing::Values(LanguageCase{"stored", "ja", "de", "ja"},
                                           LanguageCase{"storedUnsupported", "xx", "de", "de"},
                                           LanguageCase{"noneStored", "", "de", "de"},
                                           LanguageCase{"neitherSupported", "xx", "yy", "en"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartupFont, JapaneseThenHelveticaThenArial) {
    const QStringList withHelvetica{QStringLiteral("Arial"), QStringLiteral("Helvetica")};
    // Japanese gets its font even though the list of installed ones lacks it.
    EXPECT_EQ(TLanguageMenu::chooseDefaultFont(QStringLiteral("ja"), withHelvetica), QStringLiteral("メイリオ"));
    EXPECT_EQ(TLanguageMenu::chooseDefaultFont(QStringLiteral("en"), withHelvetica), QStringLiteral("Helvetica"));
    // Arial is the last resort and is returned without being in the list.
    EXPECT_EQ(TLanguageMenu::chooseDefaultFont(QStringLiteral("en"), {QStringLiteral("Times")}), QStringLiteral("Arial"));
}
