// A close that could not write everything, the window kept open, and the
// close after it: it writes what is still unwritten and what changed since,
// and nothing the first close wrote.
#include "event_wait.h"
#include "leather_page_fixture.h"

#include "library/catalog_model.h"
#include "library/picture_source_file.h"
#include "support/small_disk.h"

#include <QRandomGenerator>

#include <map>
#include <string>

namespace {

class LeatherSecondClose : public LeatherPageTest {
protected:
    void SetUp() override {
        LeatherPageTest::SetUp();
        disk = std::make_unique<TSmallDisk>(dataDir.filePath(QStringLiteral("disk")), qint64(8) << 20);
        if (!disk->mounted())
            GTEST_SKIP() << "no file system of its own can be mounted here: " << disk->why();
        const QString folder = QDir(disk->folder()).filePath(QStringLiteral("tesvano_cad"));
        catalogs = QDir(folder).filePath(QStringLiteral("catalogs"));
        qputenv(kDataFolderVariable, folder.toUtf8());
    }
    void TearDown() override {
        LeatherPageTest::TearDown();
        disk.reset();
    }

    // Shops of one leather each, shop name → leather name, written into the
    // catalogs folder; shop name → its file's path.
    std::map<QString, QString> writeShops(const std::map<QString, QString>& shops) const {
        QDir().mkpath(catalogs);
        TVek_CatalogDict catalog;
        std::map<QString, QString> files;
        for (const auto& [shopName, leatherName] : shops) {
            auto shop = std::make_unique<TVek_CatalogShop>();
            shop->Name = shopName;
            shop->IsModified = true;
            auto leather = std::make_unique<TVek_Catalog>();
            leather->Name = leatherName;
            shop->append(std::make_unique<TVek_CatalogGroup>()).append(std::move(leather));
            files[shopName] = QDir(catalogs).filePath(catalog.addShop(std::move(shop)).getFileName());
        }
        catalog.saveShops(catalogs, QStringLiteral("3.1.3"));
        return files;
    }
    // A photograph of noise, which no compression makes small, outside the
    // small disk.
    QString noisePhoto() const {
        QImage picture(500, 500, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, random.generate() | 0xFF000000u);
        const QString path = dataDir.filePath(QStringLiteral("noise.png"));
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    static std::string stampOf(const QString& path) { return catalogtext::fileStamp(path).toStdString(); }

    std::unique_ptr<TSmallDisk> disk;
    QString catalogs;
};

}  // namespace

TEST_F(LeatherSecondClose, WritesWhatIsStillUnwrittenOrChangedAndNothingElse) {
    const auto files = writeShops({{QStringLiteral("Photos"), QStringLiteral("A")},
                                   {QStringLiteral("Small"), QStringLiteral("B")},
                                   {QStringLiteral("Other"), QStringLiteral("C")}});
    start(quietServices());
    ASSERT_TRUE(catalogArrives());
    const QString photo = noisePhoto();
    ASSERT_TRUE(disk->fillLeaving(qint64(64) << 10));

    // A photograph that does not fit, and two deletions that do.
    chooseShop(QStringLiteral("Photos"));
    addLeather(QStringLiteral("New"), photo);
    chooseShop(QStringLiteral("Small"));
    deleteLeather(QStringLiteral("B"));
    chooseShop(QStringLiteral("Other"));
    deleteLeather(QStringLiteral("C"));
    prompts.questions.clear();
    prompts.answers.push_back(Prompts::Answer::No);  // keep the window open
    ASSERT_FALSE(window->close());
    ASSERT_EQ(prompts.questions.size(), 1u);
    ASSERT_EQ(leathersInFile(files.at(QStringLiteral("Small"))), QStringList{});
    ASSERT_EQ(leathersInFile(files.at(QStringLiteral("Other"))), QStringList{});
    const std::string otherWritten = stampOf(files.at(QStringLiteral("Other")));
    const std::string smallWritten = stampOf(files.at(QStringLiteral("Small")));

    // Space freed; a shop written by the first close changed again.
    disk->freeSpace();
    chooseShop(QStringLiteral("Small"));
    addLeather(QStringLiteral("D"), grainPhoto(dataDir.path()));
    prompts.questions.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompts.questions.empty()) << prompts.questions.front().text.toStdString();
    window.reset();
    EXPECT_EQ(leathersInFile(files.at(QStringLiteral("Photos"))), (QStringList{"A", "New"}));
    EXPECT_EQ(leathersInFile(files.at(QStringLiteral("Small"))), QStringList{"D"});
    EXPECT_NE(stampOf(files.at(QStringLiteral("Small"))), smallWritten);
    EXPECT_EQ(stampOf(files.at(QStringLiteral("Other"))), otherWritten) << "written again";
}
