// A window that changed nothing on a data folder it cannot write in: it was
// told so at start, and its close asks nothing, whatever per-user file the
// folder lacks.
#include "leather_page_fixture.h"

#include "library/catalog_files.h"
#include "library/catalog_model.h"
#include "library/repository_store.h"
#include "support/small_disk.h"

namespace {

class UnchangedWindowOnAReadOnlyFolder : public LeatherPageTest {
protected:
    void SetUp() override {
        LeatherPageTest::SetUp();
        freshDisk();
        if (!disk->mounted())
            GTEST_SKIP() << "no file system of its own can be mounted here: " << disk->why();
        folder = QDir(disk->folder()).filePath(QStringLiteral("tesvano_cad"));
        qputenv(kDataFolderVariable, folder.toUtf8());
    }
    // An empty disk of its own, writable.
    void freshDisk() {
        disk.reset();
        disk = std::make_unique<TSmallDisk>(dataDir.filePath(QStringLiteral("disk")), qint64(8) << 20);
    }
    void TearDown() override {
        LeatherPageTest::TearDown();
        disk.reset();
    }

    // Real start-up work with the program's own parts, so that the
    // repository's index names them.
    static TestServices withParts() {
        TestServices services = quietServices();
        services.steps.loadPartsRepository = nullptr;
        return services;
    }

    // A shop "Shop" with the leather "A", in the catalogs folder.
    void writeShop() const {
        const QString catalogs = QDir(folder).filePath(QStringLiteral("catalogs"));
        QDir().mkpath(catalogs);
        TVek_CatalogDict catalog;
        auto shop = std::make_unique<TVek_CatalogShop>();
        shop->Name = QStringLiteral("Shop");
        shop->IsModified = true;
        auto leather = std::make_unique<TVek_Catalog>();
        leather->Name = QStringLiteral("A");
        shop->append(std::make_unique<TVek_CatalogGroup>()).append(std::move(leather));
        catalog.addShop(std::move(shop));
        catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
    }

    std::unique_ptr<TSmallDisk> disk;
    QString folder;
};

}  // namespace

// A first run writes every per-user file; one of them is gone before the
// folder turns read-only. The next window says so at start, changes
// nothing, and closes without a question or a message.
TEST_F(UnchangedWindowOnAReadOnlyFolder, ClosesWithoutAQuestionWhateverFileItLacks) {
    const struct {
        const char* name;
        QString file;  // in the data folder
    } cases[] = {
        {"the catalogs' index", QStringLiteral("catalogs/") + QLatin1String(catalogfiles::kIndexFileName)},
        {"the options file", QStringLiteral("vek_options.ini")},
        {"the repository's index", kRepositoryFolderName + QLatin1Char('/') + kRepositoryIndexFileName},
        {"the repository's tree", kRepositoryFolderName + QLatin1Char('/') + kRepositoryTreeFileName},
        {"the irons file", QStringLiteral("prickingirons.vekcp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshDisk();
        ASSERT_TRUE(disk->mounted());
        writeShop();
        start(withParts());
        ASSERT_TRUE(catalogArrives());
        shutDown();
        const QString lacking = QDir(folder).filePath(c.file);
        ASSERT_TRUE(QFile::exists(lacking)) << QDir(folder).entryList().join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(QFile::remove(lacking));
        ASSERT_TRUE(disk->makeReadOnly());
        prompts.messages.clear();
        prompts.questions.clear();

        start(withParts());
        ASSERT_TRUE(catalogArrives());
        ASSERT_FALSE(prompts.messages.empty());
        EXPECT_TRUE(prompts.messages.front().text.contains(QStringLiteral("Read-only file system")))
            << prompts.messages.front().text.toStdString();
        prompts.messages.clear();

        EXPECT_TRUE(window->close());
        for (const auto& question : prompts.questions)
            ADD_FAILURE() << question.text.toStdString();
        window.reset();
        for (const auto& message : prompts.messages)
            ADD_FAILURE() << message.text.toStdString();
        prompts.questions.clear();
        prompts.messages.clear();
    }
}
