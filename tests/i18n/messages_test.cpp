// The process-wide message lookup used before and outside windows.
#include "i18n/messages.h"
#include "i18n/multi_lang.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// The current store and language are process-wide and the tests pass the address of a local store,
// so TearDown clears both before the next test can look anything up through them.
class Messages : public ::testing::Test {
protected:
    void TearDown() override { i18n::setCurrent(nullptr, {}); }
};

TEST_F(Messages, WithoutStoreGivesBuiltInEnglish) {
    EXPECT_EQ(i18n::text("actUndo"), "Undo");
    // An unknown key gives an empty string, not the key itself.
    EXPECT_EQ(i18n::text("no such key"), QString());
}

TEST_F(Messages, FollowsTheCurrentStoreAndLanguage) {
    // Starts from a store without the built-in phrases, so what is found comes from the lines
    // below.
    TMultiLang store = TMultiLang::empty();
    store.addTranslation("en", "actUndo", "Undo it");
    store.addTranslation("de", "actUndo", "Rückgängig");
    store.addTranslation("de", "onlyGerman", "Nur Deutsch");

    i18n::setCurrent(&store, "de");
    EXPECT_EQ(i18n::text("actUndo"), "Rückgängig");
    EXPECT_EQ(i18n::text("onlyGerman"), "Nur Deutsch");

    i18n::setCurrent(&store, "en");
    EXPECT_EQ(i18n::text("actUndo"), "Undo it");
}

TEST_F(Messages, StoreWithoutThePhraseFallsBackToBuiltInEnglish) {
    // As after importing a file that has no English column.
    TMultiLang store = TMultiLang::empty();
    store.addTranslation("de", "other", "Andere");
    i18n::setCurrent(&store, "de");
    EXPECT_EQ(i18n::text("actUndo"), "Undo");
    // Here the store lacks the language altogether, while "de" above lacked only the phrase; both
    // end at the built-in English.
    i18n::setCurrent(&store, "xx");
    EXPECT_EQ(i18n::text("actUndo"), "Undo");
}

TEST_F(Messages, ClearingTheStoreReturnsToBuiltInEnglish) {
    TMultiLang store = TMultiLang::empty();
    store.addTranslation("de", "actUndo", "Rückgängig");
    i18n::setCurrent(&store, "de");
    // The language is still "de", yet the text is English: without a store the language has no
    // effect.
    i18n::setCurrent(nullptr, "de");
    EXPECT_EQ(i18n::text("actUndo"), "Undo");
}

// A caption as a message names it: the window's words without the marks
// and colons around them.
TEST_F(Messages, CaptionNameDropsAcceleratorMarksAndTheLabelsColon) {
    // A single & is dropped and && becomes one &. The closing colon goes together with blanks
    // around it, the no-break space included, and so do the full-width colon and the Armenian
    // mark. A colon inside the text stays, as in "Ratio 1:2".
    const struct {
        const char* caption;
        const char* name;
    } cases[] = {
        {"&File", "File"},
        {"Export leather and tool catalog data", "Export leather and tool catalog data"},
        {"Save && Close", "Save & Close"},
        {"Import lea&ther data...", "Import leather data..."},
        {"Shop:", "Shop"},
        {"Boutique :", "Boutique"},
        {"Boutique\u00A0:", "Boutique"},
        {"店铺：", "店铺"},
        {"Խանութի URL՝", "Խանութի URL"},
        {"&Unit Price: ", "Unit Price"},
        {"Ratio 1:2", "Ratio 1:2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(i18n::captionName(QString::fromUtf8(c.caption)), QString::fromUtf8(c.name)) << c.caption;
}

}  // namespace
