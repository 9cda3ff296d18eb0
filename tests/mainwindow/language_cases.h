// The languages a window test switches to, as the user picks them from the
// language menu, and a window started in English to switch from.
#pragma once

#include "main_window_fixture.h"

#include <QMenu>

#include <array>
#include <ostream>
#include <string>

// A language by its code and the name its menu entry shows.
struct MenuLanguage {
    const char* code;
    const char* name;
};
inline void PrintTo(const MenuLanguage& c, std::ostream* os) { *os << c.code; }

// Every language but English.
inline constexpr std::array<MenuLanguage, 13> kOtherLanguages = {{
    {"ja", "日本語"}, {"am", "Armenian"}, {"de", "Deutsch"}, {"es", "Español"}, {"fr", "Français"},
    {"it", "Italiano"}, {"no", "Norwegian"}, {"pl", "Polski"}, {"pb", "Brazilian Portuguese"},
    {"ro", "Romanian"}, {"ru", "Русский"}, {"tr", "Türkçe"}, {"zh-cn", "Simplified Chinese "},
}};

// The test's name for a case: the code without its hyphen.
inline std::string languageCaseName(const ::testing::TestParamInfo<MenuLanguage>& info) {
    return QString::fromLatin1(info.param.code).remove(QLatin1Char('-')).toStdString();
}

// A window test that starts in English and switches language.
class LanguageWindowTest : public MainWindowTest {
protected:
    // The start-up of a fresh data folder in English, every built-in
    // language offered.
    TestServices englishServices() {
        writeOptionsText(QStringLiteral("[General]\nLangID=en\n"));
        TestServices services = quietServices();
        services.steps.isLanguageSupported = nullptr;
        return services;
    }
    // The language menu's entry with that name, clicked.
    static void chooseLanguage(TfrmTesvano& w, const QString& name) {
        for (QAction* entry : w.language().menu()->actions())
            if (entry->text() == name) {
                entry->trigger();
                return;
            }
        ADD_FAILURE() << "no entry " << name.toStdString();
    }
};
