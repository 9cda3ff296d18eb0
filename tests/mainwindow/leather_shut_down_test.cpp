// The window's shut-down on a data folder it cannot write in full: what
// cannot be written is said once, with the choice to keep the window open
// with everything in it, and nothing else keeps the rest from being written.
#include "event_wait.h"
#include "progress_dialog_step.h"
#include "leather_small_disk_fixture.h"

#include "core/file_lock.h"
#include "core/json_read.h"
#include "core/json_writer.h"
#include "library/catalog_files.h"
#include "library/catalog_merge.h"
#include "library/catalog_model.h"
#include "mainwindow/quit_request.h"
#include "widgets/catalog_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <csignal>
#include <functional>
#include <string>
#include <utility>

#include <optional>

namespace {

class LeatherShutDownWindow : public LeatherOnASmallDisk {
protected:
    // The shops "Photos" (leather "A") and "Small" (leather "B"), written
    // into the catalogs folder; their files' paths.
    std::pair<QString, QString> writePhotosAndSmall() const {
        const auto files = writeShops({{QStringLiteral("Photos"), QStringLiteral("A")},
                                       {QStringLiteral("Small"), QStringLiteral("B")}});
        return {files.at(QStringLiteral("Photos")), files.at(QStringLiteral("Small"))};
    }
    // The older single catalog file in the data folder: the shop "S" with
    // the brands "S brand" (leathers "L" and "M") and "Old" (leather "K"),
    // and the shop "T" whose one leather "P" has the photograph.
    void writeOlderFile(const QString& photo) const {
        QDir().mkpath(folder);
        struct Brand {
            const char* shop;
            const char* name;
            QStringList leathers;
        };
        const Brand brands[] = {{"S", "S brand", {"L", "M"}}, {"S", "Old", {"K"}}, {"T", "T brand", {"P"}}};
        JsonArray shops;
        for (const char* shopName : {"S", "T"}) {
            TVek_CatalogShop shop;
            shop.Name = QString::fromLatin1(shopName);
            for (const Brand& b : brands) {
                if (shop.Name != QLatin1String(b.shop))
                    continue;
                TVek_CatalogGroup& brand = shop.append(std::make_unique<TVek_CatalogGroup>());
                brand.Name = QString::fromLatin1(b.name);
                for (const QString& name : b.leathers) {
                    auto leather = std::make_unique<TVek_Catalog>();
                    leather->Name = name;
                    if (name == u"P")
                        leather->setPicture(QImage(photo));
                    brand.append(std::move(leather));
                }
            }
            shops.append(shop.ToJson());
        }
        JsonObject root;
        root.insert(QStringLiteral("Shops"), std::move(shops));
        QFile file(QDir(folder).filePath(QString::fromLatin1(catalogfiles::kOlderFileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(toJsonFileBytes(root));
    }
    QStringList brandsListed() const {
        QStringList names;
        auto* brands = find<QComboBox>("cmbLeatherBrand");
        for (int i = 0; i < brands->count(); ++i)
            names.append(brands->itemText(i));
        return names;
    }
    QString shopFile(const QString& name, const TVek_CatalogDict& catalog) const {
        for (int i = 0; i < catalog.count(); ++i)
            if (catalog.shop(i).Name == name)
                return QDir(catalogs).filePath(catalog.shop(i).getFileName());
        return {};
    }

    // The one question the close asked, answered as given; closed says
    // whether the window closed.
    QString closeAnswering(Prompts::Answer answer) {
        prompts.questions.clear();
        prompts.answers.push_back(answer);
        closed = window->close();
        EXPECT_EQ(prompts.questions.size(), 1u);
        return prompts.questions.empty() ? QString() : prompts.questions.front().text;
    }

    // With room again, the next close asks nothing and writes the shop
    // "Photos" with the leather "New" the window kept.
    void closeWithRoomWritingThePhotograph(const QString& photosFile) {
        disk->freeSpace();
        prompts.questions.clear();
        EXPECT_TRUE(window->close());
        EXPECT_TRUE(prompts.questions.empty()) << prompts.questions.front().text.toStdString();
        window.reset();
        EXPECT_EQ(leathersInFile(photosFile), (QStringList{"A", "New"}));
    }

    bool closed = false;
};

}  // namespace

// A full disk: the shop that does not fit is named with the system's reason,
// the other shop is written all the same, and the user keeps the window with
// the new leather in it, frees space and closes again.
TEST_F(LeatherShutDownWindow, AFullDiskKeepsTheWindowOpenWhenAskedAndWritesWhatFits) {
    const auto [photosFile, smallFile] = writePhotosAndSmall();
    start(quietServices());
    ASSERT_TRUE(catalogArrives());

    ASSERT_NO_FATAL_FAILURE(addPhotoAndDeleteOnAFullDisk());
    prompts.messages.clear();

    const QString question = closeAnswering(Prompts::Answer::No);
    EXPECT_TRUE(question.contains(QStringLiteral("\"Photos\""))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("No space left on device"))) << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("\"Small\""))) << question.toStdString();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
    EXPECT_EQ(leathersInFile(smallFile), QStringList{});
    EXPECT_EQ(leathersInFile(photosFile), QStringList{"A"});
    // The window stays, with the leather in it.
    EXPECT_FALSE(closed);
    chooseShop(QStringLiteral("Photos"));
    EXPECT_EQ(listed(), (QStringList{"-", "A", "New"}));

    closeWithRoomWritingThePhotograph(photosFile);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
}

// Another window deleted a leather and a brand of the shown shop, added a
// leather to it and closed; this window's close merges that and cannot
// write the other shop. Kept open, the page shows the shop as merged, its
// entries answer a click, and the next close, with room again, writes what
// was left unwritten.
TEST_F(LeatherShutDownWindow, AWindowKeptOpenAfterAMergeShowsTheMergedShopAndWritesTheRestLater) {
    writeOlderFile(noisePhoto());
    start(quietServices());
    window->show();
    ASSERT_TRUE(catalogArrives());
    choose("sbLeatherSimulator");
    EXPECT_EQ(brandsListed(), (QStringList{"S brand", "Old"}));
    EXPECT_EQ(listed(), (QStringList{"-", "L", "M"}));
    {
        // The other window, which carried the older file over too, deletes L
        // and the brand "Old", adds N and closes first.
        TVek_CatalogDict other;
        QStringList problems;
        ASSERT_TRUE(catalogfiles::loadShopCatalogs(other, catalogs, folder, problems));
        TVek_CatalogShop& shop = other.shop(0);
        other.deleteCatalog(shop.at(0).take(0));
        auto added = std::make_unique<TVek_Catalog>();
        added->Name = QStringLiteral("N");
        shop.at(0).append(std::move(added));
        other.addShop(shop);
        const std::unique_ptr<TVek_CatalogGroup> old = shop.take(1);
        other.deleteGroup(*old);
        shop.IsModified = true;
        ASSERT_TRUE(other.saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
    }
    ASSERT_TRUE(disk->fillLeaving(qint64(64) << 10));
    prompts.messages.clear();

    const QString question = closeAnswering(Prompts::Answer::No);
    EXPECT_TRUE(question.contains(QStringLiteral("\"T\""))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("No space left on device"))) << question.toStdString();
    ASSERT_FALSE(closed);
    // The list painted and each of its entries clicked.
    auto* list = find<QListWidget>("lbLeatherItems");
    list->viewport()->repaint();
    EXPECT_EQ(brandsListed(), QStringList{"S brand"});
    EXPECT_EQ(listed(), (QStringList{"-", "M", "N"}));
    for (int row = 0; row < list->count(); ++row)
        clickLeather(row);
    chooseShop(QStringLiteral("T"));
    EXPECT_EQ(listed(), (QStringList{"-", "P"}));

    disk->freeSpace();
    prompts.questions.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompts.questions.empty()) << prompts.questions.front().text.toStdString();
    window.reset();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
    TVek_CatalogDict after;
    ASSERT_TRUE(after.loadShops(catalogs));
    ASSERT_EQ(after.count(), 2);
    EXPECT_EQ(leathersInFile(shopFile(QStringLiteral("S"), after)), (QStringList{"M", "N"}));
    EXPECT_EQ(leathersInFile(shopFile(QStringLiteral("T"), after)), QStringList{"P"});
    const TVek_Catalog& p = after.shop(1).at(0).at(0);
    EXPECT_EQ(p.storedSize(), QSize(500, 500));
    EXPECT_TRUE(p.PictureRefusal().isEmpty()) << p.PictureRefusal().toStdString();
}

// Another window deleted the shown shop and closed; this window's close
// cannot write its other shop. Kept open, the page no longer shows the
// deleted shop, and the next close leaves it deleted.
TEST_F(LeatherShutDownWindow, AShopDeletedInAnotherWindowLeavesTheWindowKeptOpen) {
    const auto [photosFile, smallFile] = writePhotosAndSmall();
    start(quietServices());
    window->show();
    ASSERT_TRUE(catalogArrives());
    choose("sbLeatherSimulator");
    {
        // The other window deletes "Small" and closes first.
        TVek_CatalogDict other;
        ASSERT_TRUE(other.loadShops(catalogs));
        other.deleteShopFileAtShutDown(other.deleteShop(other.shop(1)));
        ASSERT_TRUE(other.saveShops(catalogs, QStringLiteral("3.1.3")).isEmpty());
        ASSERT_FALSE(QFileInfo::exists(smallFile));
    }
    const QString photo = noisePhoto();
    ASSERT_TRUE(disk->fillLeaving(qint64(64) << 10));
    chooseShop(QStringLiteral("Photos"));
    addLeather(QStringLiteral("New"), photo);
    chooseShop(QStringLiteral("Small"));
    prompts.messages.clear();

    const QString question = closeAnswering(Prompts::Answer::No);
    EXPECT_TRUE(question.contains(QStringLiteral("\"Photos\""))) << question.toStdString();
    ASSERT_FALSE(closed);
    auto* shops = find<QComboBox>("cmbLeatherShop");
    ASSERT_EQ(shops->count(), 1);
    EXPECT_EQ(shops->currentText(), QStringLiteral("Photos"));
    EXPECT_EQ(listed(), (QStringList{"-", "A", "New"}));
    for (int row = 0; row < find<QListWidget>("lbLeatherItems")->count(); ++row)
        clickLeather(row);

    disk->freeSpace();
    EXPECT_TRUE(window->close());
    window.reset();
    EXPECT_FALSE(QFileInfo::exists(smallFile));
    EXPECT_EQ(leathersInFile(photosFile), (QStringList{"A", "New"}));
    TVek_CatalogDict after;
    ASSERT_TRUE(after.loadShops(catalogs));
    EXPECT_EQ(after.count(), 1);
}

// A data folder that cannot be written is said once, at start; the close
// names only what changed (the shop), and the user may close and lose it.
TEST_F(LeatherShutDownWindow, AReadOnlyDataFolderIsToldOnceAtStartAndOnlyWhatChangedAtClose) {
    const auto [photosFile, smallFile] = writePhotosAndSmall();
    // A first run writes every file of the folder.
    start(quietServices());
    ASSERT_TRUE(catalogArrives());
    shutDown();
    prompts.messages.clear();
    ASSERT_TRUE(disk->makeReadOnly());

    start(quietServices());
    ASSERT_TRUE(catalogArrives());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages.front().text.contains(QDir::toNativeSeparators(folder)))
        << prompts.messages.front().text.toStdString();
    EXPECT_TRUE(prompts.messages.front().text.contains(QStringLiteral("Read-only file system")))
        << prompts.messages.front().text.toStdString();
    prompts.messages.clear();

    chooseShop(QStringLiteral("Photos"));
    addLeather(QStringLiteral("New"), grainPhoto(dataDir.path()));
    prompts.messages.clear();
    const QString question = closeAnswering(Prompts::Answer::No);
    EXPECT_TRUE(question.contains(QStringLiteral("\"Photos\""))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("Read-only file system"))) << question.toStdString();
    // Nothing but the shop: the options, the repository and the irons did
    // not change.
    for (const char* other : {"vek_options", "repository", "prickingirons", "\"Small\""})
        EXPECT_FALSE(question.contains(QLatin1String(other))) << other << "\n" << question.toStdString();
    EXPECT_FALSE(closed);
    chooseShop(QStringLiteral("Photos"));
    EXPECT_EQ(listed(), (QStringList{"-", "A", "New"}));

    closeAnswering(Prompts::Answer::Yes);
    EXPECT_TRUE(closed);
    window.reset();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
    EXPECT_EQ(leathersInFile(photosFile), QStringList{"A"});
}

// A shut-down that waits for another window's says so in a progress dialog
// while the window stays painted, and writes once the other has finished.
TEST_F(LeatherShutDownWindow, AShutDownWaitingForAnotherWindowSaysSo) {
    const auto [photosFile, smallFile] = writePhotosAndSmall();
    TestServices services = quietServices();
    services.steps.fileProgressDelay = [] { return std::chrono::milliseconds(0); };
    start(std::move(services));
    ASSERT_TRUE(catalogArrives());
    chooseShop(QStringLiteral("Small"));
    deleteLeather(QStringLiteral("B"));

    // The other window's shut-down holds the folder for a while.
    auto other = std::make_optional<TFileLock>(catalogmerge::shopFilesLockPath(catalogs), catalogs);
    QStringList shown;
    QTimer::singleShot(1500, window.get(), [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && qobject_cast<QDialog*>(top))
                for (const QLabel* label : top->findChildren<QLabel*>())
                    shown.append(label->text());
        other.reset();
    });
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(shown.join(QLatin1Char('\n')).contains(QStringLiteral("Waiting for another window")))
        << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(other.has_value());
    window.reset();
    EXPECT_EQ(leathersInFile(smallFile), QStringList{});
}

namespace {

// How a second close reaches the window while its shut-down runs.
enum class SecondClose { TitleBar, CloseCall, QuitRequest };

class LeatherSecondCloseDuringShutDown : public LeatherShutDownWindow,
                                         public ::testing::WithParamInterface<SecondClose> {};

}  // namespace

// The title bar's close pressed while the shut-down waits for another
// window's, then a second close meanwhile (the button pressed again, a call
// to close, a quit request): the window stays until its shut-down has an
// outcome, then asks whether to keep it, since a shop did not fit, and kept,
// it goes on working and writes the shop once there is room.
TEST_P(LeatherSecondCloseDuringShutDown, ChangesNothing) {
    const auto [photosFile, smallFile] = writePhotosAndSmall();
    TfrmTesvano& w = startShownWithProgressAtOnce();
    ASSERT_NO_FATAL_FAILURE(addPhotoAndDeleteOnAFullDisk());
    prompts.questions.clear();
    prompts.messages.clear();

    TQuitRequest quitRequest;
    auto other = std::make_optional<TFileLock>(catalogmerge::shopFilesLockPath(catalogs), catalogs);
    std::optional<bool> shownAfterTheSecondClose;
    // Looked at once the second close has had its effect; the other
    // window's shut-down then ends.
    const auto afterTheSecondClose = [&] {
        shownAfterTheSecondClose = w.isVisible() && w.windowHandle() && w.windowHandle()->handle();
        other.reset();
    };
    QObject::connect(&quitRequest, &TQuitRequest::requested, &w, [&] {
        closeForQuitRequest(&w);
        QTimer::singleShot(0, &w, afterTheSecondClose);  // after the close it asked for
    });
    WhenTheDialogShows second([&] {
        switch (GetParam()) {
        case SecondClose::TitleBar:
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(w.windowHandle());
            afterTheSecondClose();
            break;
        case SecondClose::CloseCall:
            w.close();
            afterTheSecondClose();
            break;
        case SecondClose::QuitRequest:
            std::raise(SIGTERM);
            break;
        }
    });
    prompts.answers.push_back(Prompts::Answer::No);  // keep the window open
    const bool closed =
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(w.windowHandle());
    EXPECT_FALSE(other.has_value()) << "the shut-down did not wait";
    EXPECT_EQ(shownAfterTheSecondClose, std::optional<bool>(true)) << "the window went during its shut-down";
    ASSERT_EQ(prompts.questions.size(), 1u) << "the keep-or-lose question was not asked";
    EXPECT_TRUE(prompts.questions.front().text.contains(QStringLiteral("\"Photos\"")))
        << prompts.questions.front().text.toStdString();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowHandle() && w.windowHandle()->handle());

    // Kept: the new leather is there, and the next close writes it.
    chooseShop(QStringLiteral("Photos"));
    EXPECT_EQ(listed(), (QStringList{"-", "A", "New"}));
    closeWithRoomWritingThePhotograph(photosFile);
}

INSTANTIATE_TEST_SUITE_P(, LeatherSecondCloseDuringShutDown,
                         ::testing::Values(SecondClose::TitleBar, SecondClose::CloseCall, SecondClose::QuitRequest),
                         [](const auto& info) {
                             switch (info.param) {
                             case SecondClose::TitleBar: return std::string("TitleBar");
                             case SecondClose::CloseCall: return std::string("CloseCall");
                             case SecondClose::QuitRequest: return std::string("QuitRequest");
                             }
                             return std::string();
                         });
