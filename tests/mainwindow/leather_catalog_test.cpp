#include "event_wait.h"
#include "leather_catalog_files.h"
#include "main_window_fixture.h"

#include "library/catalog_model.h"
#include "widgets/canvas_widget.h"
#include "widgets/catalog_dialogs.h"
#include "widgets/number_box.h"

#include <QComboBox>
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

class LeatherCatalogWindow : public MainWindowTest {
protected:
    QString catalogs() const { return QDir(dataDir.path()).filePath(QStringLiteral("catalogs")); }

    // One shop "Shop" with the brand "Brand" of leathers A, B and C.
    void writeCatalog() {
        // At 254 DPI a pixel is 0.1 mm.
        guids = writeLeatherCatalog(catalogs(), {"A", "B", "C"}, coordinatePicture(120, 80), 254.0f).leathers;
    }

    template <typename T>
    T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* button) {
        auto* b = find<QAbstractButton>(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    // The catalog comes from a worker thread: the page shows it, its
    // commands enabled, once the worker's message has come.
    bool catalogArrives() const {
        auto* shops = find<QComboBox>("cmbLeatherShop");
        return waitUntil([shops] { return shops->isEnabled(); }, 30000);
    }
    QStringList listed() const {
        QStringList names;
        auto* list = find<QListWidget>("lbLeatherItems");
        for (int i = 0; i < list->count(); ++i)
            names.append(list->item(i)->text());
        return names;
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

    // Deleting a shop deletes its file at once.
    const QStringList filter{QStringLiteral("catalog_shop_*.json")};
    ASSERT_EQ(QDir(catalogs()).entryList(filter).size(), 2);
    shops->setCurrentIndex(0);
    prompts.answers.push_back(Prompts::Answer::Yes);
    click("sbLeather_deleteShop");
    EXPECT_EQ(shops->count(), 1);
    EXPECT_EQ(shops->currentText(), QStringLiteral("New shop"));
    EXPECT_EQ(QDir(catalogs()).entryList(filter).size(), 1);
}

TEST_F(LeatherCatalogWindow, AnOutlineFilledWithALeatherShowsItsPixelsAtTrueSize) {
    writeCatalog();
    TfrmTesvano& w = start(quietServices());
    TVek_Path s(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, -1);
    s.setShapeType(shape_kind::Other);
    TPathData d;
    d.moveTo({2, 3});
    d.lineTo({32, 3});
    d.lineTo({32, 23});
    d.lineTo({2, 23});
    d.closePath();
    s.mutableData() = d;
    s.setStartPt({2, 3});
    s.setEndPt({32, 23});
    s.setCatalogGUID(guids.at(1));
    addShape(w, s);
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

// A shop file with a text beyond the catalog's limit is set aside at start,
// said with the key and the limit, and left as it was by the shut-down. A
// leather whose picture is beyond the limits is listed without it, and the
// page says so, naming the leather.
TEST_F(LeatherCatalogWindow, ShopsAndPicturesBeyondTheLimitsAreSetAsideAndKept) {
    QImage huge(4097, 4096, QImage::Format_Mono);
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
    ASSERT_TRUE(waitUntil([this] { return !prompts.messages.empty(); }, 2000));
    const QString refused = prompts.messages.front().text;
    EXPECT_TRUE(refused.startsWith(QStringLiteral("These leather pictures could not be loaded:")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("Huge: "))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("4097 × 4096"))) << refused.toStdString();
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

    // A cut-out beyond the picture limits is told, and the editor comes back
    // as it was.
    const QString photo = QDir(dataDir.path()).filePath(QStringLiteral("huge.png"));
    QImage huge(4097, 4096, QImage::Format_Mono);
    huge.fill(0);
    ASSERT_TRUE(huge.save(photo));
    prompts.fileNames.push_back(photo);
    prompts.messages.clear();
    answer<TfrmCatalogItem>([this](TfrmCatalogItem& d) {
        d.edName->setText(QStringLiteral("Huge"));
        d.btnCatalogItemImportImage->click();
        d.setSelection(QRectF(0, 0, 4097, 4096));
        answer<TfrmCatalogItem>([](TfrmCatalogItem& again) {
            EXPECT_EQ(again.edName->text(), QStringLiteral("Huge"));
            again.Button2->click();
        });
        d.Button1->click();
    });
    click("sbLeather_addLeather");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages.front().text.contains(QStringLiteral("4097 × 4096")))
        << prompts.messages.front().text.toStdString();
    EXPECT_EQ(listed(), (QStringList{"-", "A", "B", "C"}));
}
