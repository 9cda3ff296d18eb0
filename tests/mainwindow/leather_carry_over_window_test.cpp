// The older single catalog file through the window, as a user meets it
// after an update: its shops appear on the leather page and move into the
// catalogs folder at the shut-down; a shop deleted with the shop row's "-"
// stays deleted at every later start; a shop of the older file that no
// longer reads is named once and the others come over all the same.
#include "event_wait.h"
#include "main_window_fixture.h"

#include "core/json_writer.h"
#include "library/catalog_files.h"
#include "library/catalog_model.h"

#include <QComboBox>
#include <QFile>
#include <QToolButton>

namespace {

class LeatherCarryOverWindow : public MainWindowTest {
protected:
    QString olderFile() const {
        return QDir(dataDir.path()).filePath(QString::fromLatin1(catalogfiles::kOlderFileName));
    }
    // The older file with these shops, each of one brand with one leather;
    // a shop named "Long memo" has a memo beyond what the catalog keeps.
    void writeOlderFile(const QStringList& names) {
        JsonArray shops;
        for (const QString& name : names) {
            TVek_CatalogShop shop;
            shop.Name = name;
            if (name == u"Long memo")
                shop.Memo = QString(cataloglimits::kMaxMemoChars + 10, QLatin1Char('m'));
            auto brand = std::make_unique<TVek_CatalogGroup>();
            brand->Name = name + QStringLiteral(" brand");
            brand->append(std::make_unique<TVek_Catalog>());
            shop.append(std::move(brand));
            shops.append(shop.ToJson());
        }
        JsonObject root;
        root.insert(QStringLiteral("Shops"), std::move(shops));
        QFile file(olderFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(toJsonFileBytes(root));
    }
    QByteArray olderBytes() const {
        QFile file(olderFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QComboBox* shopCombo() const { return window->findChild<QComboBox*>(QStringLiteral("cmbLeatherShop")); }
    // A start with the leather page shown once the catalog has arrived.
    void startAndShowLeathers() {
        prompts.messages.clear();
        start(quietServices());
        ASSERT_TRUE(waitUntil([this] { return shopCombo()->isEnabled(); }, 30000)) << "the catalog did not arrive";
        choose("sbLeatherSimulator");
    }
    QStringList shops() const {
        QStringList names;
        for (int i = 0; i < shopCombo()->count(); ++i)
            names.append(shopCombo()->itemText(i));
        return names;
    }
    // The shop row's "-" on that shop, answered Yes.
    void deleteShop(const QString& name) {
        const int at = shopCombo()->findText(name);
        ASSERT_GE(at, 0) << name.toStdString();
        shopCombo()->setCurrentIndex(at);
        prompts.answers.push_back(Prompts::Answer::Yes);
        auto* minus = window->findChild<QToolButton*>(QStringLiteral("sbLeather_deleteShop"));
        ASSERT_TRUE(minus && minus->isVisibleTo(window.get()) && minus->isEnabled());
        minus->click();
        ASSERT_EQ(shopCombo()->findText(name), -1) << name.toStdString();
    }
};

}  // namespace

TEST_F(LeatherCarryOverWindow, DeletedShopsStayDeleted) {
    struct Case {
        const char* name;
        std::vector<QStringList> deletedPerSession;
        QStringList left;
    };
    const Case cases[] = {
        {"deleted in the first session", {{"Beta"}}, {"Alpha", "Gamma"}},
        {"all deleted one per session", {{}, {"Alpha"}, {"Beta"}, {"Gamma"}}, {}},
    };
    for (const Case& c : cases) {
        QDir(QDir(dataDir.path()).filePath(QStringLiteral("catalogs"))).removeRecursively();
        writeOlderFile({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
        const QByteArray older = olderBytes();
        for (const QStringList& deleted : c.deletedPerSession) {
            ASSERT_NO_FATAL_FAILURE(startAndShowLeathers());
            for (const QString& name : deleted)
                ASSERT_NO_FATAL_FAILURE(deleteShop(name)) << c.name;
            shutDown();
        }
        for (int later = 1; later <= 2; ++later) {
            ASSERT_NO_FATAL_FAILURE(startAndShowLeathers());
            EXPECT_EQ(shops(), c.left) << c.name << ", start " << later << " after the deletions";
            EXPECT_TRUE(prompts.messages.empty()) << c.name << ": " << prompts.messages.front().text.toStdString();
            shutDown();
        }
        EXPECT_EQ(olderBytes(), older) << c.name;
    }
}

TEST_F(LeatherCarryOverWindow, AnUnreadableShopIsNamedAndTheOthersComeOver) {
    writeOlderFile({QStringLiteral("Long memo"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    const QByteArray older = olderBytes();
    ASSERT_NO_FATAL_FAILURE(startAndShowLeathers());
    EXPECT_EQ(shops(), (QStringList{"Beta", "Gamma"}));
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString told = prompts.messages.front().text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Parts of the leather catalog could not be read:"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\"Long memo\""))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\"Memo\""))) << told.toStdString();
    shutDown();
    for (int later = 1; later <= 2; ++later) {
        ASSERT_NO_FATAL_FAILURE(startAndShowLeathers());
        EXPECT_EQ(shops(), (QStringList{"Beta", "Gamma"})) << "start " << later;
        EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
        shutDown();
    }
    EXPECT_EQ(olderBytes(), older);
}
