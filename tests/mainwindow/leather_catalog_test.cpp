#include "event_wait.h"
#include "leather_catalog_files.h"
#include "leather_page_fixture.h"

#include "core/json_read.h"
#include "library/catalog_model.h"
#include "model/backdrop.h"
#include "support/camera_photo.h"
#include "widgets/canvas_widget.h"
#include "widgets/catalog_dialogs.h"
#include "widgets/number_box.h"

#include <QComboBox>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

// The leather catalog through the window, as a user reaches it: the key U
// shows the leather page; shops, brands and leathers are added through the
// dialogs, deleted and reordered; a restart shows what was changed; a closed
// outline filled with a leather shows the leather's pixels at true size.

namespace {

// A picture whose every pixel tells where it lies.
QImage coordinatePicture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x & 255, y & 255, (x / 256) * 64 + 32));
    return image;
}

// A closed outline from corner a to corner b, filled with that leather.
TVek_Path filledRectangle(TPointF a, TPointF b, const QUuid& leather) {
    TVek_Path s(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, -1);
    s.setShapeType(shape_kind::Other);
    TPathData d;
    d.moveTo(a);
    d.lineTo({b.x, a.y});
    d.lineTo(b);
    d.lineTo({a.x, b.y});
    d.closePath();
    s.mutableData() = d;
    s.setStartPt(a);
    s.setEndPt(b);
    s.setCatalogGUID(leather);
    return s;
}

class LeatherCatalogWindow : public LeatherPageTest {
protected:
    QString catalogs() const { return QDir(dataDir.path()).filePath(QStringLiteral("catalogs")); }
    // A shop "Shop" of one leather "Photo" with that GUID, price and stored
    // picture, written to its file in the catalogs folder; the file's path.
    QString writePhotoShop(const QUuid& guid, const QString& stored, const char* price, const char* dpi) const {
        TVek_CatalogDict catalog;
        auto shop = std::make_unique<TVek_CatalogShop>();
        shop->Name = QStringLiteral("Shop");
        shop->IsModified = true;
        const QString file = QDir(catalogs()).filePath(shop->getFileName());
        auto leather = std::make_unique<TVek_Catalog>();
        leather->loadJson(QJsonObject{{"Name", "Photo"},
                                      {"GUID", catalogGuidText(guid)},
                                      {"Category", "Leather"},
                                      {"UnitPrice", price},
                                      {"UnitStr", ""},
                                      {"URL", ""},
                                      {"Memo", ""},
                                      {"zipbmp", stored},
                                      {"dpi", dpi}});
        shop->append(std::make_unique<TVek_CatalogGroup>()).append(std::move(leather));
        catalog.addShop(std::move(shop));
        QDir().mkpath(catalogs());
        catalog.saveShops(catalogs(), QStringLiteral("3.1.3"));
        return file;
    }

    // One shop "Shop" with the brand "Brand" of leathers A, B and C.
    void writeCatalog() {
        // At 254 DPI a pixel is 0.1 mm.
        guids = writeLeatherCatalog(catalogs(), {"A", "B", "C"}, coordinatePicture(120, 80), 254.0f).leathers;
    }

    void click(const char* button) {
        auto* b = find<QAbstractButton>(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    // "+" on the Leather row, the editor named "Photo" with the photo file
    // imported and cut whole, OK.
    void addWholePhoto(const QString& photo) {
        prompts.fileNames.push_back(photo);
        answer<TfrmCatalogItem>([](TfrmCatalogItem& d) {
            d.edName->setText(QStringLiteral("Photo"));
            d.btnCatalogItemImportImage->click();
            d.btnCatalogItemMax->click();
            d.Button1->click();
        });
        click("sbLeather_addLeather");
    }
    // Every entry of a folder, hidden ones included.
    static QStringList shownIn(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // The dialog's answer, given once it shows.
    template <typename Dialog>
    void answer(std::function<void(Dialog&)> fill) {
        QTimer::singleShot(0, window.get(), [this, fill] {
            Dialog* d = window->findChild<Dialog*>();
            ASSERT_TRUE(d && d->isVisible());
            fill(*d);
        });
    }
    // The list's pop-up menu as the user opens it on entry row, then its entry.
    void popupCommand(int row, const char* entry) {
        auto* list = find<QListWidget>("lbLeatherItems");
        list->setCurrentRow(row);
        auto* menu = find<QMenu>("pmLeatherItems");
        Q_EMIT list->customContextMenuRequested(list->visualItemRect(list->item(row)).center());
        QAction* action = menu->findChild<QAction*>(QString::fromLatin1(entry));
        ASSERT_TRUE(action && action->isEnabled()) << entry;
        action->trigger();
        menu->hide();
    }

    QList<QUuid> guids;
};

}  // namespace

TEST_F(LeatherCatalogWindow, CatalogChangedThroughThePageSurvivesARestart) {
    writeCatalog();
    const QString photo = QDir(dataDir.path()).filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(coordinatePicture(300, 200).save(photo));

    TfrmTesvano& w = start(quietServices());
    ASSERT_TRUE(catalogArrives());
    auto* canvas = w.findChild<TCanvasWidget*>();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_U, Qt::NoModifier, QStringLiteral("u"));
    QCoreApplication::sendEvent(canvas, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_U, Qt::NoModifier, QStringLiteral("u"));
    QCoreApplication::sendEvent(canvas, &up);
    auto* side = find<QTabWidget>("tabRight");
    EXPECT_EQ(w.editorCore().currentTool(), TToolKind::LeatherSimulator);
    ASSERT_TRUE(side->isVisibleTo(&w));
    EXPECT_EQ(side->currentWidget()->objectName(), QStringLiteral("tabTop_Leather"));
    EXPECT_EQ(find<QComboBox>("cmbLeatherShop")->currentText(), QStringLiteral("Shop"));
    EXPECT_EQ(listed(), (QStringList{"-", "A", "B", "C"}));

    // Reordered and deleted: C moves up, A goes.
    popupCommand(3, "miLeather_MoveUp");
    EXPECT_EQ(listed(), (QStringList{"-", "A", "C", "B"}));
    prompts.answers.push_back(Prompts::Answer::Yes);
    find<QListWidget>("lbLeatherItems")->setCurrentRow(1);
    click("sbLeather_deleteLeather");
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions.front().text,
              QStringLiteral("Are you sure to delete the following leather?\r\nA"));
    EXPECT_EQ(listed(), (QStringList{"-", "C", "B"}));
    EXPECT_EQ(find<QListWidget>("lbLeatherItems")->currentRow(), 1) << "the entry after the deleted one";

    // A new shop, brand and leather through their dialogs.
    answer<TfrmCatalogShop>([](TfrmCatalogShop& d) {
        d.edName->setText(QStringLiteral("  New shop "));
        d.Button1->click();
    });
    click("sbLeather_addShop");
    EXPECT_EQ(find<QComboBox>("cmbLeatherShop")->currentText(), QStringLiteral("New shop"));
    prompts.messages.clear();
    click("sbLeather_addLeather");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages.front().text, QStringLiteral("Please make a brand first."));
    answer<TfrmCatalogGroup>([](TfrmCatalogGroup& d) {
        d.edName->clear();
        d.Button1->click();
    });
    click("sbLeather_addBrand");
    EXPECT_EQ(find<QComboBox>("cmbLeatherBrand")->currentText(), QStringLiteral("No name"));
    prompts.fileNames.push_back(photo);
    prompts.messages.clear();
    answer<TfrmCatalogItem>([](TfrmCatalogItem& d) {
        d.edName->setText(QStringLiteral("   "));
        d.Button1->click();  // no name: refused, the dialog stays
        d.edName->setText(QStringLiteral("Photo"));
        d.Button1->click();  // no picture yet: refused as well
        d.btnCatalogItemImportImage->click();
        d.nbCatalogItemDPI->setValue(100.0);
        d.btnBringToView->click();
        d.btnCatalogItemMax->click();
        d.Button1->click();
    });
    click("sbLeather_addLeather");
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Please input the name."));
    EXPECT_EQ(prompts.messages[1].text, QStringLiteral("Leather image is not loaded yet."));
    EXPECT_EQ(listed(), (QStringList{"-", "Photo"}));

    shutDown();
    (void)w;
    start(quietServices());
    ASSERT_TRUE(catalogArrives());
    auto* shops = find<QComboBox>("cmbLeatherShop");
    ASSERT_EQ(shops->count(), 2);
    EXPECT_EQ(listed(), (QStringList{"-", "C", "B"}));
    shops->setCurrentIndex(1);
    EXPECT_EQ(find<QComboBox>("cmbLeatherBrand")->currentText(), QStringLiteral("No name"));
    EXPECT_EQ(listed(), (QStringList{"-", "Photo"}));
    const QImage& picture = window->state().services.FCatalogDict->shop(1).at(0).at(0).picture();
    EXPECT_EQ(picture.size(), QSize(300, 200)) << "the whole photograph, cut at the view's corner";

    // Deleting a shop takes it out of the catalog at once and its file at
    // shut-down, once it is known that no other window added to it.
    const QStringList filter{QStringLiteral("catalog_shop_*.json")};
    ASSERT_EQ(QDir(catalogs()).entryList(filter).size(), 2);
    shops->setCurrentIndex(0);
    prompts.answers.push_back(Prompts::Answer::Yes);
    click("sbLeather_deleteShop");
    EXPECT_EQ(shops->count(), 1);
    EXPECT_EQ(shops->currentText(), QStringLiteral("New shop"));
    EXPECT_EQ(QDir(catalogs()).entryList(filter).size(), 2);
    prompts.messages.clear();
    shutDown();
    EXPECT_EQ(QDir(catalogs()).entryList(filter).size(), 1);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
}

// A photograph accepted in the editor is stored at once, into a file of the
// program's own that the catalogs folder does not show: the leather keeps no
// pixels for a later write to encode, and an export made right after and the
// shop file written at shut-down copy the text stored then.
TEST_F(LeatherCatalogWindow, AnAcceptedPhotographIsStoredAtOnceAndWrittenAsStored) {
    writeCatalog();
    const QString photo = QDir(dataDir.path()).filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(coordinatePicture(300, 200).save(photo));
    TfrmTesvano& w = start(quietServices());
    ASSERT_TRUE(catalogArrives());
    choose("sbLeatherSimulator");
    const QStringList folderBefore = shownIn(catalogs());
    prompts.messages.clear();
    addWholePhoto(photo);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
    const TVek_CatalogShop& shop = w.state().services.FCatalogDict->shop(0);
    ASSERT_EQ(shop.at(0).count(), 4);
    const TVek_Catalog& leather = shop.at(0).at(3);
    EXPECT_FALSE(leather.hasUnstoredPicture()) << "stored when accepted";
    const TPictureIdentity stored = leather.pictureIdentity();
    EXPECT_EQ(shownIn(catalogs()), folderBefore) << "nothing to see in the catalogs folder";

    // The zipbmp text of the leather "Photo" of a catalog file's first brand,
    // as its identity.
    const auto writtenIdentity = [](const QString& path, const char* shopKey) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return TPictureIdentity{};
        const QJsonValue shopValue = jsonread::parseObject(file.readAll()).value(QLatin1String(shopKey));
        const QJsonArray items = (shopValue.isArray() ? shopValue.toArray().at(0) : shopValue)
                                     .toObject().value(QLatin1String("Items")).toArray().at(0).toObject()
                                     .value(QLatin1String("Items")).toArray();
        for (const QJsonValue& item : items)
            if (item.toObject().value(QLatin1String("Name")).toString() == QLatin1String("Photo"))
                return TStoredPicture::ofText(item.toObject().value(QLatin1String("zipbmp")).toString().toLatin1())
                    ->identity();
        return TPictureIdentity{};
    };
    const QString exported = QDir(dataDir.path()).filePath(QStringLiteral("shop.ctlg"));
    prompts.fileNames.push_back(exported);
    for (QAction* a : find<QMenu>("miFile")->actions())
        if (a->objectName() == QLatin1String("actExportCatalog"))
            a->trigger();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
    EXPECT_EQ(writtenIdentity(exported, "shop"), stored) << "the export copies the stored text";

    const QString shopFile = QDir(catalogs()).filePath(shop.getFileName());
    shutDown();
    EXPECT_EQ(writtenIdentity(shopFile, "Shops"), stored) << "the shut-down copies the stored text";
}

// A photograph that cannot be stored when it is accepted (the catalogs
// folder gone, a file in its place) is said at once, with the reason; the
// leather keeps its pixels, and the shut-down stores them once the folder is
// back.
TEST_F(LeatherCatalogWindow, APhotographThatCannotBeStoredIsSaidAndKeptForTheShutDown) {
    writeCatalog();
    const QString photo = QDir(dataDir.path()).filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(coordinatePicture(300, 200).save(photo));
    start(quietServices());
    ASSERT_TRUE(catalogArrives());
    const QString away = catalogs() + QStringLiteral("_away");
    ASSERT_TRUE(QDir().rename(catalogs(), away));
    {
        QFile blocker(catalogs());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    prompts.messages.clear();
    addWholePhoto(photo);
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString told = prompts.messages.front().text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("The leather image could not be stored"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(catalogs()))) << told.toStdString();
    EXPECT_EQ(listed(), (QStringList{"-", "A", "B", "C", "Photo"}));
    const TVek_Catalog& leather = window->state().services.FCatalogDict->shop(0).at(0).at(3);
    EXPECT_TRUE(leather.hasUnstoredPicture()) << "kept in memory";

    ASSERT_TRUE(QFile::remove(catalogs()));
    ASSERT_TRUE(QDir().rename(away, catalogs()));
    shutDown();
    TVek_CatalogDict reread;
    reread.loadShops(catalogs());
    ASSERT_EQ(reread.count(), 1);
    ASSERT_EQ(reread.shop(0).at(0).count(), 4);
    EXPECT_EQ(reread.shop(0).at(0).at(3).picture(), coordinatePicture(300, 200));
}

TEST_F(LeatherCatalogWindow, AnOutlineFilledWithALeatherShowsItsPixelsAtTrueSize) {
    writeCatalog();
    TfrmTesvano& w = start(quietServices());
    addShape(w, filledRectangle({2, 3}, {32, 23}, guids.at(1)));
    choose("sbLeatherSimulator");
    // Drawn plain while the leather is on its way, filled once it is here.
    ASSERT_TRUE(catalogArrives());

    auto* canvas = w.findChild<TCanvasWidget*>();
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TViewTransform view = w.canvasController().canvas().view();
    ASSERT_FLOAT_EQ(view.FScale.x, 10.0f) << "a picture pixel of 0.1 mm is a screen pixel";
    const TPointF tl = view.realToScreen({2, 3});
    int same = 0;
    const QImage picture = coordinatePicture(120, 80);
    for (int y = 4; y < 76; y += 9)
        for (int x = 4; x < 116; x += 11)
            same += shown.pixel(int(tl.x) + x, int(tl.y) + y) == picture.pixel(x, y);
    EXPECT_GE(same, 8 * 10 * 9 / 10) << "nearly every sample shows the picture's own pixel";
    // The tile repeats after 12 mm: picture pixel (5, 5) again.
    EXPECT_EQ(shown.pixel(int(tl.x) + 125, int(tl.y) + 5), picture.pixel(5, 5));
}

// A leather whose stored picture is a camera's photograph of 6000 × 4000
// pixels, at 1524 DPI (100 × 66.7 mm): the page shows it without a fault,
// its price and resolution change through the editor while the photograph
// stays in the shop file byte for byte, and it fills an outline at its true
// size.
TEST_F(LeatherCatalogWindow, ACameraPhotographChangesItsPriceKeepsItsBytesAndFillsAtTrueSize) {
    const cameraphoto::Quarters quarters = {qRgb(200, 40, 40), qRgb(40, 40, 200), qRgb(40, 200, 40),
                                            qRgb(200, 200, 40)};
    const QString stored = backdropzip::base64InLines(
        backdropzip::zipEntries({{QStringLiteral("image.bmp"), cameraphoto::quarteredPng(6000, 4000, quarters)}}),
        backdropzip::TBase64Lines::AfterEachFullLine);
    const QUuid guid = QUuid::createUuid();
    const QString shopFile = writePhotoShop(guid, stored, "10.0", "1524.0");

    TfrmTesvano& w = start(quietServices());
    window->resize(1200, 800);
    window->show();
    ASSERT_TRUE(catalogArrives());
    choose("sbLeatherSimulator");
    auto* list = find<QListWidget>("lbLeatherItems");
    (void)list->grab();
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();

    prompts.messages.clear();
    list->setCurrentRow(1);
    answer<TfrmCatalogItem>([](TfrmCatalogItem& d) {
        // An inch of the ruler spans an inch of the photograph as shown.
        d.nbCatalogItemRulerLen->setValue(25.4);
        EXPECT_NEAR(d.rulerCross().arm * 6000.0 / d.shownSize().width(), 1524.0, 0.01);
        d.nbCatalogItemUnitPrice->setValue(42.5);
        d.Button1->click();
        if (d.isVisible())
            d.Button2->click();  // refused: the test goes on to fail
    });
    click("sbLeather_editLeather");
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
    const TVek_Catalog& leather = *window->state().services.FCatalogDict->findCatalogItem(guid);
    EXPECT_EQ(leather.UnitPrice, 42.5f);
    EXPECT_EQ(leather.ImageDPI, 1524.0f);

    // A 200 mm square at 2 px/mm: the quarters change every 50 mm across and
    // every 33.3 mm down.
    addShape(w, filledRectangle({0, 0}, {200, 200}, guid));
    TCanvasWidget& canvas = w.canvasController().canvas();
    TViewTransform view = canvas.view();
    view.FScale = {2.0f, 2.0f};
    view.FOffset = {20.0f, 20.0f};
    canvas.setView(view);
    const QImage shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TPointF origin = canvas.view().realToScreen({0, 0});
    ASSERT_GE(shown.width(), int(origin.x) + 400);
    ASSERT_GE(shown.height(), int(origin.y) + 400);
    // The quarter a pixel shows, by the nearest colour.
    const auto quarterAt = [&](int x, int y) {
        const QRgb c = shown.pixel(int(origin.x) + x, int(origin.y) + y);
        const auto distance = [c](QRgb q) {
            return std::abs(qRed(c) - qRed(q)) + std::abs(qGreen(c) - qGreen(q)) + std::abs(qBlue(c) - qBlue(q));
        };
        return int(std::min_element(quarters.begin(), quarters.end(),
                                    [&](QRgb a, QRgb b) { return distance(a) < distance(b); }) -
                   quarters.begin());
    };
    // Where the quarter changes along 400 pixels, in pixels from the corner,
    // clear of the corner's handle and marks.
    const auto changes = [](const std::function<int(int)>& at) {
        std::vector<int> found;
        for (int i = 16; i < 385; ++i)
            if (at(i) != at(i - 1))
                found.push_back(i);
        return found;
    };
    const std::vector<int> across = changes([&](int x) { return quarterAt(x, 20); });
    const std::vector<int> down = changes([&](int y) { return quarterAt(20, y); });
    ASSERT_EQ(across.size(), 3u) << "at 50, 100 and 150 mm";
    for (std::size_t i = 0; i < across.size(); ++i)
        EXPECT_NEAR(across[i], 100.0 * double(i + 1), 1.5) << i;
    ASSERT_EQ(down.size(), 5u) << "every 33.3 mm";
    for (std::size_t i = 0; i < down.size(); ++i)
        EXPECT_NEAR(down[i], 200.0 / 3.0 * double(i + 1), 1.5) << i;

    // The resolution typed for the photograph as shown is taken back to the
    // stored one; the photograph stays.
    answer<TfrmCatalogItem>([](TfrmCatalogItem& d) {
        d.nbCatalogItemDPI->setValue(d.nbCatalogItemDPI->value() * 2);
        d.Button1->click();
    });
    click("sbLeather_editLeather");
    EXPECT_NEAR(leather.ImageDPI, 3048.0, 0.01);

    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    prompts.answers.push_back(Prompts::Answer::No);  // the drawing is not saved
    shutDown();
    const QJsonObject written = jsonread::parseObject(bytesOf(shopFile))
                                    .value(QLatin1String("Shops")).toArray().at(0).toObject()
                                    .value(QLatin1String("Items")).toArray().at(0).toObject()
                                    .value(QLatin1String("Items")).toArray().at(0).toObject();
    EXPECT_EQ(written.value(QLatin1String("UnitPrice")).toString(), QStringLiteral("42.5"));
    EXPECT_NEAR(written.value(QLatin1String("dpi")).toString().toDouble(), 3048.0, 0.01);
    EXPECT_TRUE(written.value(QLatin1String("zipbmp")).toString() == stored) << "the photograph byte for byte";
}

// A shop file with a text beyond the catalog's limit is set aside at start,
// said with the key and the limit, and left as it was by the shut-down. A
// leather whose picture is beyond the limits is listed without it, and the
// page says so, naming the leather.
TEST_F(LeatherCatalogWindow, ShopsAndPicturesBeyondTheLimitsAreSetAsideAndKept) {
    QImage huge(8193, 4096, QImage::Format_Mono);
    huge.fill(0);
    TVek_CatalogDict good;
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->Name = QStringLiteral("Shop");
    shop->IsModified = true;
    TVek_CatalogGroup& brand = shop->append(std::make_unique<TVek_CatalogGroup>());
    for (const char* name : {"Small", "Huge"}) {
        auto leather = std::make_unique<TVek_Catalog>();
        leather->Name = QString::fromLatin1(name);
        leather->setPicture(leather->Name == QLatin1String("Huge") ? huge : coordinatePicture(8, 8));
        brand.append(std::move(leather));
    }
    good.addShop(std::move(shop));
    ASSERT_TRUE(QDir().mkpath(catalogs()));
    good.saveShops(catalogs(), QStringLiteral("3.1.3"));
    TVek_CatalogDict bad;
    auto longMemo = std::make_unique<TVek_CatalogShop>();
    longMemo->Name = QStringLiteral("Long memo");
    longMemo->Memo = QString(cataloglimits::kMaxMemoChars + 1, QLatin1Char('m'));
    longMemo->IsModified = true;
    const QString badFile = QDir(catalogs()).filePath(longMemo->getFileName());
    const QString goodFile = QDir(catalogs()).filePath(good.shop(0).getFileName());
    bad.addShop(std::move(longMemo));
    bad.saveShops(catalogs(), QStringLiteral("3.1.3"));
    QFile(QDir(catalogs()).filePath(QStringLiteral("shop_index.txt"))).remove();
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray badBytes = bytesOf(badFile);
    const QByteArray goodBytes = bytesOf(goodFile);

    start(quietServices());
    ASSERT_TRUE(catalogArrives());
    auto* shops = find<QComboBox>("cmbLeatherShop");
    ASSERT_EQ(shops->count(), 1);
    EXPECT_EQ(shops->currentText(), QStringLiteral("Shop"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString told = prompts.messages.front().text;
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(badFile))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\"Memo\""))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLocale().toString(cataloglimits::kMaxMemoChars))) << told.toStdString();

    prompts.messages.clear();
    choose("sbLeatherSimulator");
    EXPECT_EQ(listed(), (QStringList{"-", "Small", "Huge"}));
    // The pictures are decoded as their entries are painted.
    window->resize(1200, 800);
    window->show();
    (void)find<QListWidget>("lbLeatherItems")->grab();
    ASSERT_TRUE(waitUntil([this] { return !prompts.messages.empty(); }, 15000));
    const QString refused = prompts.messages.front().text;
    EXPECT_TRUE(refused.startsWith(QStringLiteral("These leather images could not be loaded:")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("Huge: "))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("8193 × 4096"))) << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("Small"))) << refused.toStdString();

    shutDown();
    EXPECT_EQ(bytesOf(badFile), badBytes) << "set aside, never written";
    EXPECT_EQ(bytesOf(goodFile), goodBytes) << "unchanged, not written again";
}

// The shop dialog takes no more than the catalog keeps: its address box
// cuts what is typed at the limit, and a memo beyond it is told, the dialog
// coming back as it was.
TEST_F(LeatherCatalogWindow, DialogsTakeNoMoreThanTheCatalogKeeps) {
    writeCatalog();
    start(quietServices());
    ASSERT_TRUE(catalogArrives());
    prompts.messages.clear();
    const int memoLimit = cataloglimits::kMaxMemoChars;
    answer<TfrmCatalogShop>([this, memoLimit](TfrmCatalogShop& d) {
        d.edURL->setText(QString(cataloglimits::kMaxUrlChars + 10, QLatin1Char('u')));
        d.memoMemo->setPlainText(QString(memoLimit + 1, QLatin1Char('m')));
        answer<TfrmCatalogShop>([memoLimit](TfrmCatalogShop& again) {
            EXPECT_EQ(again.memoMemo->toPlainText().size(), memoLimit + 1) << "shown again as it was";
            again.memoMemo->setPlainText(QString(memoLimit, QLatin1Char('m')));
            again.Button1->click();
        });
        d.Button1->click();
    });
    click("sbLeather_editShop");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages.front().text.contains(QStringLiteral("\"Memo\"")))
        << prompts.messages.front().text.toStdString();
    const TVek_CatalogShop& shop = window->state().services.FCatalogDict->shop(0);
    EXPECT_EQ(shop.Memo.size(), memoLimit);
    EXPECT_EQ(shop.URL.size(), cataloglimits::kMaxUrlChars);
    EXPECT_TRUE(shop.IsModified);

    // A cut-out beyond the picture limits (the selection of a picture turned
    // by 45 degrees) is told, and the editor comes back as it was.
    const QString photo = QDir(dataDir.path()).filePath(QStringLiteral("square.png"));
    QImage square(4096, 4096, QImage::Format_Mono);
    square.fill(0);
    ASSERT_TRUE(square.save(photo));
    prompts.fileNames.push_back(photo);
    prompts.messages.clear();
    answer<TfrmCatalogItem>([this](TfrmCatalogItem& d) {
        d.edName->setText(QStringLiteral("Huge"));
        d.btnCatalogItemImportImage->click();
        d.nbCatalogItemImageRotation->setValue(45.0);
        d.setSelection(QRectF(QPointF(0, 0), QSizeF(d.shownSize())));
        answer<TfrmCatalogItem>([](TfrmCatalogItem& again) {
            EXPECT_EQ(again.edName->text(), QStringLiteral("Huge"));
            again.Button2->click();
        });
        d.Button1->click();
    });
    click("sbLeather_addLeather");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages.front().text.contains(QStringLiteral("× 5793")))
        << prompts.messages.front().text.toStdString();
    EXPECT_EQ(listed(), (QStringList{"-", "A", "B", "C"}));
}

// Maximize cuts the whole photograph, the first of the session too. OK
// refuses a selection that holds no pixel of the picture, by name, the
// editor staying open as it was; a picture of a single pixel is a picture.
TEST_F(LeatherCatalogWindow, MaximizeCutsTheWholePhotographAndOkRefusesASelectionOffIt) {
    writeCatalog();
    const QString photo = QDir(dataDir.path()).filePath(QStringLiteral("photo.png"));
    const QString dot = QDir(dataDir.path()).filePath(QStringLiteral("dot.png"));
    ASSERT_TRUE(coordinatePicture(1000, 800).save(photo));
    ASSERT_TRUE(coordinatePicture(1, 1).save(dot));
    start(quietServices());
    ASSERT_TRUE(catalogArrives());
    const TVek_CatalogGroup& brand = window->state().services.FCatalogDict->shop(0).at(0);
    prompts.messages.clear();

    prompts.fileNames = {photo, dot};
    answer<TfrmCatalogItem>([](TfrmCatalogItem& d) {
        d.edName->setText(QStringLiteral("Whole"));
        d.btnCatalogItemImportImage->click();
        d.btnCatalogItemMax->click();
        d.Button1->click();
    });
    click("sbLeather_addLeather");
    ASSERT_EQ(brand.count(), 4);
    const QImage& whole = brand.at(3).picture();
    EXPECT_EQ(whole.size(), QSize(1000, 800));
    EXPECT_EQ(whole.pixel(0, 0), coordinatePicture(1000, 800).pixel(0, 0)) << "cut from the corner";

    answer<TfrmCatalogItem>([](TfrmCatalogItem& d) {
        d.edName->setText(QStringLiteral("Dot"));
        d.btnCatalogItemImportImage->click();
        d.setSelection(QRectF(40, 40, 100, 100));  // dragged off the picture
        d.Button1->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.edName->text(), QStringLiteral("Dot"));
        d.btnCatalogItemMax->click();
        d.Button1->click();
        if (d.isVisible())
            d.Button2->click();  // refused again: the test goes on to fail
    });
    click("sbLeather_addLeather");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("The selected area holds no part of the image. Select an area of the image."));
    EXPECT_EQ(listed(), (QStringList{"-", "A", "B", "C", "Whole", "Dot"}));
    ASSERT_EQ(brand.count(), 5);
    EXPECT_EQ(brand.at(4).picture().size(), QSize(1, 1));
}

// A leather whose picture is a camera's photograph gets another one in the
// editor: the editor shows the stored picture at the leather's resolution,
// and the new photograph keeps its true size.
TEST_F(LeatherCatalogWindow, AReplacedCameraPhotographKeepsItsTrueSize) {
    const cameraphoto::Quarters was = {qRgb(200, 40, 40), qRgb(40, 40, 200), qRgb(40, 200, 40), qRgb(200, 200, 40)};
    const cameraphoto::Quarters replacement = {qRgb(10, 10, 10), qRgb(90, 90, 90), qRgb(170, 170, 170),
                                               qRgb(250, 250, 250)};
    const QUuid guid = QUuid::createUuid();
    writePhotoShop(guid,
                   backdropzip::base64InLines(backdropzip::zipEntries({{QStringLiteral("image.bmp"),
                                                                         cameraphoto::quarteredPng(6000, 4000, was)}}),
                                              backdropzip::TBase64Lines::AfterEachFullLine),
                   "0", "300.0");
    const QString photo = QDir(dataDir.path()).filePath(QStringLiteral("camera.png"));
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cameraphoto::quarteredPng(6000, 4000, replacement));
    }

    start(quietServices());
    ASSERT_TRUE(catalogArrives());
    find<QListWidget>("lbLeatherItems")->setCurrentRow(1);
    prompts.messages.clear();
    prompts.fileNames = {photo};
    answer<TfrmCatalogItem>([](TfrmCatalogItem& d) {
        EXPECT_EQ(d.shownSize(), QSize(6000, 4000));
        EXPECT_EQ(d.nbCatalogItemDPI->value(), 300.0);
        d.btnCatalogItemImportImage->click();
        d.Button1->click();
        if (d.isVisible())
            d.Button2->click();  // refused: the test goes on to fail
    });
    click("sbLeather_editLeather");
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
    const TVek_Catalog& leather = *window->state().services.FCatalogDict->findCatalogItem(guid);
    ASSERT_EQ(leather.storedSize(), QSize(6000, 4000));
    EXPECT_EQ(leather.ImageDPI, 300.0f);
    EXPECT_EQ(leather.storedPicture().pixel(10, 10), replacement[0]);
}

// A leather whose stored picture does not read is told when it is edited,
// and the editor opens without the picture, for a photograph to replace it.
TEST_F(LeatherCatalogWindow, EditingALeatherWhosePictureDoesNotReadTellsWhy) {
    QImage huge(8193, 4096, QImage::Format_Mono);
    huge.fill(0);
    writeLeatherCatalog(catalogs(), {"Huge"}, huge, 300.0f);
    const QString photo = QDir(dataDir.path()).filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(coordinatePicture(300, 200).save(photo));
    start(quietServices());
    ASSERT_TRUE(catalogArrives());
    find<QListWidget>("lbLeatherItems")->setCurrentRow(1);
    prompts.messages.clear();
    prompts.fileNames = {photo};
    answer<TfrmCatalogItem>([](TfrmCatalogItem& d) {
        d.Button1->click();  // no picture: refused
        d.btnCatalogItemImportImage->click();
        d.btnCatalogItemMax->click();
        d.Button1->click();
        if (d.isVisible())
            d.Button2->click();  // refused again: the test goes on to fail
    });
    click("sbLeather_editLeather");
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("8193 × 4096")))
        << prompts.messages[0].text.toStdString();
    EXPECT_EQ(prompts.messages[1].text, QStringLiteral("Leather image is not loaded yet."));
    const TVek_Catalog& leather = window->state().services.FCatalogDict->shop(0).at(0).at(0);
    EXPECT_EQ(leather.storedSize(), QSize(300, 200));
}
