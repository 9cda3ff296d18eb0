// The translation store: lookup fallbacks, adding phrases, emptying.
#include "i18n/multi_lang.h"
#include "core/errors.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// en and de loaded; de lacks "onlyEnglish"; "onlyGerman" has no English phrase.
TMultiLang smallStore() {
    // A default-constructed store already holds phrases, so the tests start from empty() to know
    // exactly which entries exist.
    TMultiLang store = TMultiLang::empty();
    store.addTranslation("en", "both", "Both");
    store.addTranslation("de", "both", "Beide");
    store.addTranslation("en", "onlyEnglish", "English only");
    store.addTranslation("de", "onlyGerman", "Nur Deutsch");
    store.addTranslation("ja", "onlyJapanese", "日本語のみ");
    store.addTranslation("en", "padded", " joined later ");
    return store;
}

struct LookupCase {
    const char* name;
    const char* langId;
    const char* key;
    const char* expected;
};
// GoogleTest finds this overload through the argument's type and prints the case name instead of
// the struct's raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class Lookup : public ::testing::TestWithParam<LookupCase> {};

// Each case builds its own store, so no case depends on another or on their order.
TEST_P(Lookup, FollowsTheFallbackRules) {
    const LookupCase& c = GetParam();
    // Qt treats a null and an empty QString as equal, so "" as the expected text accepts either
    // form of "no phrase".
    EXPECT_EQ(smallStore().getTranslation(c.langId, c.key), QString::fromUtf8(c.expected));
}

// The fallback needs a loaded language: "de" lacks "onlyEnglish" and gets the English phrase,
// while "fr" is not loaded and gets nothing for "both", although English has it.
INSTANTIATE_TEST_SUITE_P(
    Store, Lookup,
    ::testing::Values(
        LookupCase{"own_phrase", "de", "both", "Beide"},
        LookupCase{"missing_key_falls_back_to_english", "de", "onlyEnglish", "English only"},
        LookupCase{"missing_in_english_too", "ja", "onlyGerman", ""},
        LookupCase{"english_never_consults_others", "en", "onlyGerman", ""},
        LookupCase{"language_not_loaded", "fr", "both", ""},
        LookupCase{"empty_code", "", "both", ""},
        LookupCase{"code_is_case_sensitive", "EN", "both", ""},
        LookupCase{"key_is_case_sensitive", "en", "BOTH", ""},
        LookupCase{"empty_key", "en", "", ""},
        LookupCase{"blanks_kept", "en", "padded", " joined later "},
        LookupCase{"key_in_neither", "de", "nowhere", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// "b" exists in "fr", but a lookup in "de" must not search other languages once English is absent.
TEST(Store, WithoutEnglishThereIsNoFallback) {
    TMultiLang store = TMultiLang::empty();
    store.addTranslation("de", "a", "A");
    store.addTranslation("fr", "b", "B");
    EXPECT_EQ(store.getTranslation("de", "b"), QString());
}

TEST(Store, FirstPhraseCreatesTheLanguage) {
    TMultiLang store = TMultiLang::empty();
    EXPECT_FALSE(store.isSupported("xx"));
    store.addTranslation("xx", "k", "v");
    EXPECT_TRUE(store.isSupported("xx"));
    EXPECT_FALSE(store.isSupported("XX"));
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(store.language("xx"), nullptr);
    // A language created this way holds just the phrase given; no "LanguageName" entry is made up
    // for it.
    EXPECT_FALSE(store.language("xx")->contains("LanguageName"));
}

TEST(Store, DuplicateKeyIsRefusedAndFirstPhraseStays) {
    TMultiLang store = TMultiLang::empty();
    store.addTranslation("en", "k", "first");
    // The refusal has to come before any overwrite, as the next lookup still expects "first".
    EXPECT_THROW(store.addTranslation("en", "k", "second"), FormatError);
    EXPECT_EQ(store.getTranslation("en", "k"), "first");
    // The same key in another language, or differing in case, is another entry.
    EXPECT_NO_THROW(store.addTranslation("de", "k", "erste"));
    EXPECT_NO_THROW(store.addTranslation("en", "K", "upper"));
    EXPECT_EQ(store.getTranslation("en", "K"), "upper");
}

TEST(Store, ClearLanguagesLeavesNothing) {
    // Built without empty() on purpose, so that there are languages to clear.
    TMultiLang store;
    store.clearLanguages();
    EXPECT_TRUE(store.languageIds().isEmpty());
    for (const char* code : {"en", "ja", "de", ""}) {
        EXPECT_FALSE(store.isSupported(code)) << code;
        EXPECT_EQ(store.getTranslation(code, "actUndo"), QString()) << code;
    }
}

TEST(Store, LanguageIdsAreSortedIgnoringCase) {
    TMultiLang store = TMultiLang::empty();
    // Added out of order and with one capital: a case-sensitive sort would put "Ba" before "am".
    for (const char* code : {"zh-cn", "Ba", "am", "de"})
        store.addTranslation(code, "k", "v");
    EXPECT_EQ(store.languageIds(), (QStringList{"am", "Ba", "de", "zh-cn"}));
}

}  // namespace
