// The leather catalog's messages speak the leather page's and the leather
// editor's words in every language: a shop, its price and a leather's image
// are called there what the page calls them, so the user finds what a
// message names.
#include "i18n/messages.h"
#include "i18n/multi_lang.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const TMultiLang& builtIn() {
    static const TMultiLang store;
    return store;
}

const char* const kLanguages[] = {"ja", "en", "am", "de", "es", "fr", "it", "no", "pl", "pb", "ro", "ru", "tr", "zh-cn"};

QString phrase(const char* lang, const char* key) {
    return builtIn().getTranslation(QString::fromLatin1(lang), QString::fromLatin1(key));
}

// The page's word, as a message would use it: lower case, without the
// label's colon.
QString pageWord(const char* lang, const char* labelKey) {
    return i18n::captionName(phrase(lang, labelKey)).toLower();
}

// Every message that names a shop says the page's word for it ("Händler",
// not "Laden"), inflected as the language needs.
TEST(LeatherWords, MessagesNamingAShopUseThePagesWord) {
    const char* const keys[] = {
        "LeatherShopGivenNewGuid",   "LeatherShopsGivenNewGuids",     "LeatherMergeLeatherEntry",
        "LeatherMergeBrandEntry",    "LeatherMergeShopEntry",         "LeatherMergeCopyKept",
        "CatalogCopyBroughtBack",    "CatalogCopyChangedNothing",     "LeatherShopFileKeptAside",
        "LeatherShopNotWritten",     "LeatherShopDeletionNotWritten", "LeatherShopNotCarriedOver",
        "LeatherShopNotRead",        "ShutDownAdviceExportShop",            "ShutDownWritingShop",
        "CatalogShopFileUnread",     "CatalogShopNotImported",        "CatalogExporting",
        "MakeShopFirst",             "LeatherImageGoneFromFile",
    };
    for (const char* lang : kLanguages) {
        const QString shop = pageWord(lang, "lblLeatherShop");
        ASSERT_FALSE(shop.isEmpty()) << lang;
        for (const char* key : keys)
            EXPECT_TRUE(phrase(lang, key).toLower().contains(shop))
                << lang << " " << key << ": " << phrase(lang, key).toStdString() << " lacks " << shop.toStdString();
    }
}

// The clash note names a leather's price as the page and the editor do
// ("単価", not "価格").
TEST(LeatherWords, ThePriceIsNamedAsOnThePage) {
    for (const char* lang : kLanguages) {
        const QString price = pageWord(lang, "lblCatalogItemUnitPrice");
        EXPECT_TRUE(phrase(lang, "LeatherFieldPrice").toLower().contains(price))
            << lang << ": " << phrase(lang, "LeatherFieldPrice").toStdString() << " lacks " << price.toStdString();
    }
}

// A leather's image is called one thing throughout, the editor's word: none
// of the words the messages once mixed with it.
TEST(LeatherWords, ALeathersImageHasOneName) {
    const char* const keys[] = {
        "LeatherMergePhotographSizes", "LeatherMergePhotographSameSize", "CatalogCopyPhotograph",
        "LeatherFieldPicture",         "LeatherFieldDpi",                "LeatherPictureNotLoaded",
        "LeatherPictureRefused",       "LeatherPhotoStoring",            "LeatherPhotoNotStored",
        "CatalogPictureTooLarge",      "CatalogPictureTextTooLong",      "LeatherSelectionOutsidePicture",
        "LeatherImageNotLoaded",       "LeatherImageGoneFromFile",
    };
    const struct {
        const char* lang;
        std::vector<const char*> others;  // lower case
    } words[] = {
        {"ja", {"写真"}},
        {"en", {"photo", "picture"}},
        {"am", {"լուսանկար", "նկար"}},
        {"de", {"foto"}},
        {"es", {"foto"}},
        {"fr", {"photo"}},
        {"it", {"foto"}},
        {"no", {"foto"}},
        {"pl", {"zdjęci", "zdjęć"}},
        {"pb", {"foto"}},
        {"ro", {"fotografi"}},
        {"ru", {"фото"}},
        {"tr", {"fotoğraf", "görüntü"}},
        {"zh-cn", {"照片", "图像"}},
    };
    for (const auto& w : words) {
        // The editor's own word is none of them.
        const QString editors = pageWord(w.lang, "lblCatalogItemImage");
        for (const char* other : w.others)
            ASSERT_FALSE(editors.contains(QString::fromUtf8(other))) << w.lang;
        for (const char* key : keys) {
            const QString text = phrase(w.lang, key).toLower();
            for (const char* other : w.others)
                EXPECT_FALSE(text.contains(QString::fromUtf8(other)))
                    << w.lang << " " << key << ": " << text.toStdString() << " says " << other;
        }
    }
}

// The messages that lead to a menu's entry get its words as arguments: each
// language's phrase takes all four.
TEST(LeatherWords, TheWayToAMenuEntryIsGivenItsWords) {
    for (const char* lang : kLanguages)
        for (const char* key : {"ShutDownAdviceExportShop", "LeatherMergeCopyKept"}) {
            const QString text = phrase(lang, key);
            for (const char* mark : {"%1", "%2", "%3", "%4"})
                EXPECT_EQ(text.count(QLatin1String(mark)), 1) << lang << " " << key << " " << mark;
        }
}

}  // namespace
