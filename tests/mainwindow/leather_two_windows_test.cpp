// Two windows of the program, each its own process, on one data folder
// (File, Open New Window): each adds a leather to the same shop through the
// leather page and closes, and the shop file holds both leathers.
#include "event_wait.h"
#include "leather_catalog_files.h"
#include "leather_page_fixture.h"

#include "core/json_read.h"
#include "i18n/qstring_printer.h"
#include "widgets/catalog_dialogs.h"
#include "widgets/number_box.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace {

// Set for the second window's process: the data folder it shares with the
// first.
constexpr const char* kSecondWindowFolder = "TESVANO_TEST_SECOND_WINDOW_FOLDER";

class LeatherTwoWindows : public LeatherPageTest {
protected:
    QString catalogs() const { return QDir(dataDir.path()).filePath(QStringLiteral("catalogs")); }

    // A window on the data folder at folder, its catalog read.
    void startOn(const QString& folder) {
        qputenv(kDataFolderVariable, folder.toUtf8());
        start(quietServices());
        ASSERT_TRUE(catalogArrives());
    }
    // The second window: this test program again, running only the named
    // test, which sees the folder it shares in kSecondWindowFolder.
    void runSecondWindow(const char* test) {
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kSecondWindowFolder), dataDir.path());
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=LeatherTwoWindows.") + QLatin1String(test)});
        // The other process starts a window of its own: at most two minutes
        // of wall time on a loaded machine.
        const bool finished = second.waitForFinished(120000);
        const std::string output = second.readAll().toStdString();
        ASSERT_TRUE(finished) << output;
        ASSERT_EQ(second.exitStatus(), QProcess::NormalExit) << output;
        ASSERT_EQ(second.exitCode(), 0) << output;
    }
};

}  // namespace

TEST_F(LeatherTwoWindows, EachWindowsLeatherStaysInTheShopFile) {
    if (qEnvironmentVariableIsSet(kSecondWindowFolder)) {
        // The second window: it adds its leather and closes first.
        const QString folder = qEnvironmentVariable(kSecondWindowFolder);
        startOn(folder);
        addLeather(QStringLiteral("From W2"), grainPhoto(dataDir.path()));
        shutDown();
        EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
        return;
    }

    const TWrittenCatalog written = writeLeatherCatalog(catalogs(), {"A"}, QImage(), 300.0f);
    TVek_CatalogShop named;
    named.GUID = written.shop;
    const QString shopFile = QDir(catalogs()).filePath(named.getFileName());
    startOn(dataDir.path());
    EXPECT_EQ(listed(), (QStringList{"-", "A"}));

    ASSERT_NO_FATAL_FAILURE(runSecondWindow("EachWindowsLeatherStaysInTheShopFile"));
    ASSERT_EQ(leathersInFile(shopFile), (QStringList{"A", "From W2"}));

    // This window still shows the list it read.
    EXPECT_EQ(listed(), (QStringList{"-", "A"}));
    addLeather(QStringLiteral("From W1"), grainPhoto(dataDir.path()));
    shutDown();
    QStringList inFile = leathersInFile(shopFile);
    inFile.sort();
    EXPECT_EQ(inFile, (QStringList{"A", "From W1", "From W2"}));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
}

// The other window changed a leather this one deletes: the shut-down keeps
// the leather as the other window changed it, and says so; nothing needs a
// copy.
TEST_F(LeatherTwoWindows, ALeatherDeletedHereAndChangedThereStays) {
    const TWrittenCatalog written = writeLeatherCatalog(catalogs(), {"A", "B"}, QImage(), 300.0f);
    TVek_CatalogShop named;
    named.GUID = written.shop;
    const QString shopFile = QDir(catalogs()).filePath(named.getFileName());
    startOn(dataDir.path());
    {
        // The other window, which read the folder as well, changes A's price
        // and closes.
        TVek_CatalogDict other;
        ASSERT_TRUE(other.loadShops(catalogs()));
        other.findCatalogItem(written.leathers.at(0))->UnitPrice = 5.0f;
        other.shop(0).IsModified = true;
        ASSERT_TRUE(other.saveShops(catalogs(), QStringLiteral("3.1.3")).isEmpty());
    }
    prompts.answers.push_back(Prompts::Answer::Yes);
    find<QListWidget>("lbLeatherItems")->setCurrentRow(1);
    find<QAbstractButton>("sbLeather_deleteLeather")->click();
    ASSERT_EQ(listed(), (QStringList{"-", "B"}));
    prompts.messages.clear();
    shutDown();

    EXPECT_EQ(leathersInFile(shopFile), (QStringList{"A", "B"}));
    EXPECT_TRUE(QDir(catalogs()).entryList({QFileInfo(shopFile).fileName() + QStringLiteral(".*")}).isEmpty());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages.front().kind, Prompts::Kind::Warning);
    EXPECT_TRUE(prompts.messages.front().text.contains(
        QStringLiteral("Leather \"A\" of the shop \"Shop\" was deleted in one window of the program and changed in "
                       "the other; it stays in the catalog as changed.")))
        << prompts.messages.front().text.toStdString();
}

// Both windows change the same leather's price through the editor: the file
// holds the price of the window that closed second, which names the other's
// price and the copy that keeps the other window's version.
TEST_F(LeatherTwoWindows, APriceChangedInBothIsToldWithItsCopy) {
    const auto setPrice = [this](double price) {
        find<QListWidget>("lbLeatherItems")->setCurrentRow(1);
        QTimer::singleShot(0, window.get(), [this, price] {
            auto* editor = window->findChild<TfrmCatalogItem*>();
            ASSERT_TRUE(editor && editor->isVisible());
            editor->nbCatalogItemUnitPrice->setValue(price);
            editor->Button1->click();
            if (editor->isVisible())
                editor->Button2->click();  // refused: the test goes on to fail
        });
        find<QAbstractButton>("sbLeather_editLeather")->click();
    };
    if (qEnvironmentVariableIsSet(kSecondWindowFolder)) {
        // The second window: it sets the price 22 and closes first.
        startOn(qEnvironmentVariable(kSecondWindowFolder));
        setPrice(22);
        shutDown();
        EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
        return;
    }

    QImage grain(40, 30, QImage::Format_RGB32);
    grain.fill(qRgb(120, 80, 40));
    const TWrittenCatalog written = writeLeatherCatalog(catalogs(), {"A"}, grain, 300.0f);
    TVek_CatalogShop named;
    named.GUID = written.shop;
    const QString shopFile = QDir(catalogs()).filePath(named.getFileName());
    startOn(dataDir.path());
    setPrice(21);

    ASSERT_NO_FATAL_FAILURE(runSecondWindow("APriceChangedInBothIsToldWithItsCopy"));

    prompts.messages.clear();
    shutDown();
    TVek_CatalogDict after;
    ASSERT_TRUE(after.loadShops(catalogs()));
    EXPECT_EQ(after.findCatalogItem(written.leathers.at(0))->UnitPrice, 21.0f);
    const QStringList aside =
        QDir(catalogs()).entryList({QFileInfo(shopFile).fileName() + QStringLiteral(".other-window-*")});
    ASSERT_EQ(aside.size(), 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString told = prompts.messages.front().text;
    EXPECT_TRUE(told.contains(QStringLiteral("Leather \"A\" of the shop \"Shop\": the price 22 of the other window "
                                             "was replaced by this window's 21.")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(QDir(catalogs()).filePath(aside.front()))))
        << told.toStdString();
}
