// Two windows of the program, each its own process, on one data folder
// (File, Open New Window): each adds a leather to the same shop through the
// leather page and closes, and the shop file holds both leathers.
#include "core/function_ref.h"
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
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Set for the second window's process: the data folder it shares with the
// first.
constexpr const char* kSecondWindowFolder = "TESVANO_TEST_SECOND_WINDOW_FOLDER";

class LeatherTwoWindows : public LeatherPageTest {
protected:
    QString catalogs() const { return QDir(dataDir.path()).filePath(QStringLiteral("catalogs")); }
    // The path of the written shop's file.
    QString shopFileOf(const TWrittenCatalog& written) const {
        TVek_CatalogShop named;
        named.GUID = written.shop;
        return QDir(catalogs()).filePath(named.getFileName());
    }
    // The other window, which read the folder as well: its catalog changed
    // as given, the shop marked changed, and its close.
    void otherWindowCloses(TFunctionRef<void(TVek_CatalogDict&)> change) const {
        TVek_CatalogDict other;
        ASSERT_TRUE(other.loadShops(catalogs()));
        change(other);
        other.shop(0).IsModified = true;
        ASSERT_TRUE(other.saveShops(catalogs(), QStringLiteral("3.1.3")).isEmpty());
    }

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
    // The leather in that row of the list edited to that price, OK.
    void setPriceOf(int row, double price) {
        find<QListWidget>("lbLeatherItems")->setCurrentRow(row);
        QTimer::singleShot(0, window.get(), [this, price] {
            auto* editor = window->findChild<TfrmCatalogItem*>();
            ASSERT_TRUE(editor && editor->isVisible());
            editor->nbCatalogItemUnitPrice->setValue(price);
            editor->Button1->click();
            if (editor->isVisible())
                editor->Button2->click();  // refused: the test goes on to fail
        });
        find<QAbstractButton>("sbLeather_editLeather")->click();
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
    const QString shopFile = shopFileOf(written);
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

// A copy of the other window's version brought back through File, Import:
// the dialog opens where the copy lies and shows it by the shop's name; the
// shop takes the other window's price where both set one, and keeps this
// window's other price, what the other window added and changed elsewhere
// and the leather added since; the message says what changed.
TEST_F(LeatherTwoWindows, ACopyBroughtBackThroughFileImportTakesOnlyTheClashedPrice) {
    QImage grain(40, 30, QImage::Format_RGB32);
    grain.fill(qRgb(120, 80, 40));
    const TWrittenCatalog written = writeLeatherCatalog(catalogs(), {"A", "B"}, grain, 300.0f);
    const QString shopFile = shopFileOf(written);
    startOn(dataDir.path());
    // The other window: A at 3, a memo for B and a brand of its own; it
    // closes first.
    ASSERT_NO_FATAL_FAILURE(otherWindowCloses([&](TVek_CatalogDict& other) {
        other.findCatalogItem(written.leathers.at(0))->UnitPrice = 3.0f;
        other.findCatalogItem(written.leathers.at(1))->Memo = QStringLiteral("soft");
        auto brand = std::make_unique<TVek_CatalogGroup>();
        brand->Name = QStringLiteral("New brand");
        auto leather = std::make_unique<TVek_Catalog>();
        leather->Name = QStringLiteral("N");
        brand->append(std::move(leather));
        other.shop(0).append(std::move(brand));
    }));
    setPriceOf(1, 4);
    setPriceOf(2, 5);
    prompts.messages.clear();
    shutDown();
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QStringList copies = QDir(catalogs()).entryList({QStringLiteral("*.ctlg")});
    ASSERT_EQ(copies.size(), 1);
    const QString copy = QDir(catalogs()).filePath(copies.front());
    EXPECT_TRUE(prompts.messages.front().text.contains(QDir::toNativeSeparators(copy)))
        << prompts.messages.front().text.toStdString();

    // The next start; a leather added, then File, Import, the copy chosen
    // where the dialog opens.
    startOn(dataDir.path());
    addLeather(QStringLiteral("Later"), grainPhoto(dataDir.path()));
    prompts.messages.clear();
    prompts.openDialogs.clear();
    prompts.fileNames.push_back(copy);
    QAction* import = nullptr;
    for (QAction* entry : find<QMenu>("miFile")->actions())
        if (entry->objectName() == QLatin1String("actImportCatalog"))
            import = entry;
    ASSERT_NE(import, nullptr);
    import->trigger();
    ASSERT_EQ(prompts.openDialogs.size(), 1u);
    EXPECT_EQ(QDir(prompts.openDialogs.front().directory), QDir(catalogs()));
    EXPECT_TRUE(prompts.openDialogs.front().filter.startsWith(QStringLiteral("Tesvano CAD Catalog Data (*.ctlg)")))
        << prompts.openDialogs.front().filter.toStdString();
    EXPECT_TRUE(copies.front().startsWith(QStringLiteral("Shop 20"))) << copies.front().toStdString();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages.front().kind, Prompts::Kind::Information);
    EXPECT_EQ(prompts.messages.front().text,
              QStringLiteral("From the other window's version of the shop \"Shop\", these values were brought back:\n"
                             "Leather \"A\" of the shop \"Shop\", unit price: 4 → 3"));
    shutDown();

    TVek_CatalogDict after;
    ASSERT_TRUE(after.loadShops(catalogs()));
    EXPECT_EQ(after.findCatalogItem(written.leathers.at(0))->UnitPrice, 3.0f);
    EXPECT_EQ(after.findCatalogItem(written.leathers.at(1))->UnitPrice, 5.0f);
    EXPECT_EQ(after.findCatalogItem(written.leathers.at(1))->Memo, QStringLiteral("soft"));
    EXPECT_EQ(leathersInFile(shopFile), (QStringList{"A", "B", "Later", "N"}));
}

// The other window changed a leather this one deletes: the shut-down keeps
// the leather as the other window changed it, and says so; nothing needs a
// copy.
TEST_F(LeatherTwoWindows, ALeatherDeletedHereAndChangedThereStays) {
    const TWrittenCatalog written = writeLeatherCatalog(catalogs(), {"A", "B"}, QImage(), 300.0f);
    const QString shopFile = shopFileOf(written);
    startOn(dataDir.path());
    // The other window changes A's price and closes.
    ASSERT_NO_FATAL_FAILURE(otherWindowCloses(
        [&](TVek_CatalogDict& other) { other.findCatalogItem(written.leathers.at(0))->UnitPrice = 5.0f; }));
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
    if (qEnvironmentVariableIsSet(kSecondWindowFolder)) {
        // The second window: it sets the price 22 and closes first.
        startOn(qEnvironmentVariable(kSecondWindowFolder));
        setPriceOf(1, 22);
        shutDown();
        EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
        return;
    }

    QImage grain(40, 30, QImage::Format_RGB32);
    grain.fill(qRgb(120, 80, 40));
    const TWrittenCatalog written = writeLeatherCatalog(catalogs(), {"A"}, grain, 300.0f);
    const QString shopFile = shopFileOf(written);
    startOn(dataDir.path());
    setPriceOf(1, 21);

    ASSERT_NO_FATAL_FAILURE(runSecondWindow("APriceChangedInBothIsToldWithItsCopy"));

    prompts.messages.clear();
    shutDown();
    TVek_CatalogDict after;
    ASSERT_TRUE(after.loadShops(catalogs()));
    EXPECT_EQ(after.findCatalogItem(written.leathers.at(0))->UnitPrice, 21.0f);
    const QStringList aside = QDir(catalogs()).entryList({QStringLiteral("Shop *.ctlg")});
    ASSERT_EQ(aside.size(), 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString told = prompts.messages.front().text;
    EXPECT_TRUE(told.contains(QStringLiteral("Leather \"A\" of the shop \"Shop\": the unit price 22 of the other "
                                             "window was replaced by this window's 21.")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(QDir(catalogs()).filePath(aside.front()))))
        << told.toStdString();
}
