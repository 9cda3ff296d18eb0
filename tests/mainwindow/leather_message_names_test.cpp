// The messages that send the user to a menu's entry name it in the words the
// menu shows, in every language, and the way they tell works from where the
// user stands.
#include "language_cases.h"
#include "leather_catalog_files.h"
#include "leather_small_disk_fixture.h"

#include "i18n/messages.h"
#include "library/catalog_model.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <vector>

namespace {

// English, then every other language, as the language menu offers them.
std::vector<MenuLanguage> everyLanguage() {
    std::vector<MenuLanguage> all{{"en", "English"}};
    all.insert(all.end(), kOtherLanguages.begin(), kOtherLanguages.end());
    return all;
}

// The language menu's entry with that name, clicked.
void chooseLanguage(TfrmTesvano& w, const char* name) {
    for (QAction* entry : w.language().menu()->actions())
        if (entry->text() == QString::fromUtf8(name)) {
            entry->trigger();
            return;
        }
    ADD_FAILURE() << "no entry " << name;
}

// The File menu and one of its entries, as the menu bar shows them.
struct MenuEntry {
    QString menu;
    QString entry;
    QAction* action = nullptr;
};
MenuEntry fileMenuEntry(TfrmTesvano& w, const char* action) {
    for (QAction* top : w.menuBar()->actions())
        if (QMenu* menu = top->menu(); menu && menu->objectName() == QLatin1String("miFile"))
            for (QAction* entry : menu->actions())
                if (entry->objectName() == QLatin1String(action))
                    return {QString(menu->title()).remove(u'&'), QString(entry->text()).remove(u'&'), entry};
    ADD_FAILURE() << "no File entry " << action;
    return {};
}

// The services of a window that may switch to any language.
TestServices everyLanguage(TestServices services) {
    services.steps.isLanguageSupported = nullptr;
    return services;
}

class LeatherMessageNames : public LeatherOnASmallDisk {};
class LeatherCopyNote : public LeatherPageTest {};

}  // namespace

// A close on a full disk, with the Select tool chosen: in every language the
// question names the tool, the page's shop box and the File menu's export
// entry as the window shows them, and choosing that tool offers the entry.
TEST_F(LeatherMessageNames, TheFullDiskQuestionLeadsToTheExportInTheWindowsWords) {
    writeShops({{QStringLiteral("Photos"), QStringLiteral("A")}, {QStringLiteral("Small"), QStringLiteral("B")}});
    start(everyLanguage(quietServices()));
    window->show();
    ASSERT_TRUE(catalogArrives());
    ASSERT_NO_FATAL_FAILURE(addPhotoAndDeleteOnAFullDisk());
    prompts.messages.clear();

    for (const MenuLanguage& language : everyLanguage()) {
        SCOPED_TRACE(language.code);
        chooseLanguage(*window, language.name);
        choose("sbSelect");
        const MenuEntry exportEntry = fileMenuEntry(*window, "actExportCatalog");
        ASSERT_NE(exportEntry.action, nullptr);
        ASSERT_FALSE(exportEntry.action->isEnabled());

        prompts.questions.clear();
        prompts.answers.push_back(Prompts::Answer::No);
        EXPECT_FALSE(window->close());
        ASSERT_EQ(prompts.questions.size(), 1u);
        const QString question = prompts.questions.front().text;
        EXPECT_TRUE(question.contains(exportEntry.menu)) << question.toStdString();
        EXPECT_TRUE(question.contains(exportEntry.entry))
            << question.toStdString() << "\nlacks " << exportEntry.entry.toStdString();

        // The way it tells: the tool, the shop on its page, the entry.
        auto* tool = find<QAbstractButton>("sbLeatherSimulator");
        auto* shopLabel = find<QLabel>("lblLeatherShop");
        EXPECT_TRUE(question.contains(QString(tool->text()).remove(u'&'))) << question.toStdString();
        EXPECT_TRUE(question.contains(i18n::captionName(shopLabel->text())))
            << question.toStdString() << "\nlacks " << shopLabel->text().toStdString();
        tool->click();
        EXPECT_TRUE(shopLabel->isVisible());
        EXPECT_TRUE(exportEntry.action->isEnabled());
    }

    disk->freeSpace();
    prompts.questions.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompts.questions.empty()) << prompts.questions.front().text.toStdString();
}

// The note of a copy kept aside names the File menu's import entry as the
// menu shows it, in every language.
TEST_F(LeatherCopyNote, TheCopyKeptNoteNamesTheImportInTheMenusWords) {
    start(everyLanguage(quietServices()));
    const QString catalogs = dataDir.filePath(QStringLiteral("two windows"));
    for (const MenuLanguage& language : everyLanguage()) {
        SCOPED_TRACE(language.code);
        chooseLanguage(*window, language.name);
        const MenuEntry importEntry = fileMenuEntry(*window, "actImportCatalog");

        // Two windows change one leather's price; the second to close keeps
        // a copy of the first's version aside.
        ASSERT_TRUE(QDir(catalogs).removeRecursively());
        writeLeatherCatalog(catalogs, {QStringLiteral("A")}, QImage(), 300.0f);
        TVek_CatalogDict first;
        TVek_CatalogDict second;
        ASSERT_TRUE(first.loadShops(catalogs));
        ASSERT_TRUE(second.loadShops(catalogs));
        for (auto [catalog, price] : {std::pair{&first, 21.0f}, std::pair{&second, 22.0f}}) {
            catalog->shop(0).at(0).at(0).UnitPrice = price;
            catalog->shop(0).IsModified = true;
        }
        ASSERT_TRUE(first.saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
        const QStringList notes = second.saveShops(catalogs, QStringLiteral("3.1.3"));
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes.front().contains(importEntry.menu)) << notes.front().toStdString();
        EXPECT_TRUE(notes.front().contains(importEntry.entry))
            << notes.front().toStdString() << "\nlacks " << importEntry.entry.toStdString();
    }
}
