// Qt's own button texts follow the program's language.
#include "i18n/qt_translations.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// translate() returns the source text when no installed translator knows it, so "Cancel" is both
// the lookup key and the English result.
QString qtCancel() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(QtTranslations, ProgramCodesNameQtsFiles) {
    EXPECT_EQ(qt_translations::fileNamesFor("ja"), QStringList{"qtbase_ja"});
    EXPECT_EQ(qt_translations::fileNamesFor("zh-cn"), QStringList{"qtbase_zh_CN"});
    EXPECT_EQ(qt_translations::fileNamesFor("pb"), QStringList{"qtbase_pt_BR"});
    // value(0) yields an empty string for an empty list, so a missing entry fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(qt_translations::fileNamesFor("no").value(0), QStringLiteral("qtbase_nb"));
    for (const char* none : {"en", "am", "ro", "", "xx"})
        EXPECT_TRUE(qt_translations::fileNamesFor(none).isEmpty()) << none;
}

TEST(QtTranslations, InstallingSwitchesQtsTextsAndEnglishRemovesThem) {
    ASSERT_TRUE(qt_translations::install("ja")) << "is qt6-translations-l10n installed?";
    EXPECT_EQ(qtCancel(), QStringLiteral("キャンセル"));
    ASSERT_TRUE(qt_translations::install("de"));
    EXPECT_EQ(qtCancel(), QStringLiteral("Abbrechen"));
    // The result is false because no translation gets installed, yet the call must still take the
    // German one away.
    EXPECT_FALSE(qt_translations::install("en"));
    EXPECT_EQ(qtCancel(), QStringLiteral("Cancel"));
    // A language Qt has no translation of shows Qt's English texts.
    ASSERT_TRUE(qt_translations::install("ja"));
    // Japanese is installed just before, so leftover texts would show up here.
    EXPECT_FALSE(qt_translations::install("am"));
    EXPECT_EQ(qtCancel(), QStringLiteral("Cancel"));
}

}  // namespace
