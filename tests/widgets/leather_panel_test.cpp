// The leather page's list of a shop whose pictures lie in their stored form:
// painting the list decodes none of them on the window's thread; the
// thumbnail worker brings each one back, the entries are painted again with
// it, and a leather deleted or given new pixels meanwhile takes nothing.
#include "widgets/leather_panel.h"

#include "i18n/messages.h"
#include "i18n/qstring_printer.h"
#include "library/catalog_model.h"
#include "mainwindow/event_wait.h"
#include "model/backdrop.h"
#include "support/camera_photo.h"
#include "support/recording_prompts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

namespace {

class QuietHost : public TLeatherPanelHost {
public:
    void refreshCanvas() override {}
    void openAddress(const QString&) override {}
    QString translate(const QString& key) const override { return i18n::text(key); }
    int execDialog(QDialog*) override {
        ADD_FAILURE() << "no dialog is shown";
        return 0;
    }
    void catalogArrived(const std::shared_ptr<TVek_CatalogDict>&) override {}
    void listItemLeatherClick(const TVek_Catalog&) override {}
};

// Counts the paintings of a widget, and those while when() held.
class PaintCount : public QObject {
public:
    std::function<bool()> when = [] { return true; };
    int paints = 0;
    int paintsWhen = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            paintsWhen += when() ? 1 : 0;
        }
        return false;
    }
};

// A leather whose picture is read from its stored text.
std::unique_ptr<TVek_Catalog> storedLeather(const QString& name, const QString& zipbmp) {
    auto leather = std::make_unique<TVek_Catalog>();
    leather->loadJson(QJsonObject{{"Name", name},
                                  {"GUID", catalogGuidText(QUuid::createUuid())},
                                  {"Category", "Leather"},
                                  {"UnitPrice", "1.0"},
                                  {"UnitStr", ""},
                                  {"URL", ""},
                                  {"Memo", ""},
                                  {"zipbmp", zipbmp},
                                  {"dpi", "300.0"}});
    return leather;
}

class LeatherPanelThumbnails : public ::testing::Test {
protected:
    static constexpr int kPhotos = 5;
    static constexpr int kThumbnailHeight = 60;

    void SetUp() override {
        auto shop = std::make_unique<TVek_CatalogShop>();
        shop->Name = QStringLiteral("Shop");
        TVek_CatalogGroup& brand = shop->append(std::make_unique<TVek_CatalogGroup>());
        brand.Name = QStringLiteral("Brand");
        // Photographs of 1600 × 1200 pixels, each its own top-left colour.
        for (int i = 0; i < kPhotos; ++i) {
            const QRgb colour = qRgb(40 * i, 200 - 30 * i, 120);
            colours.push_back(colour);
            const QByteArray png = cameraphoto::quarteredPng(
                1600, 1200, {colour, qRgb(250, 250, 250), qRgb(250, 250, 250), qRgb(250, 250, 250)});
            brand.append(storedLeather(
                QStringLiteral("Photo %1").arg(i),
                backdropzip::base64InLines(backdropzip::zipEntries({{QStringLiteral("image.bmp"), png}}),
                                           backdropzip::TBase64Lines::AfterEachFullLine)));
        }
        // A stored text that is no picture at all.
        brand.append(storedLeather(QStringLiteral("Broken"), QStringLiteral("bm90IGFuIGFyY2hpdmU=")));
        catalog.addShop(std::move(shop));

        panel = std::make_unique<TLeatherPanel>(nullptr, prompts, host);
        panel->resize(260, 1100);
        panel->show();
        // Shown first, so that the list is painted when the test asks.
        ASSERT_TRUE(waitUntil([this] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }, 5000));
        panel->showCatalog(&catalog, QString());
        list = panel->findChild<QListWidget*>(QStringLiteral("lbLeatherItems"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1 + kPhotos + 1);
        for (int i = 1; i < list->count(); ++i)
            ASSERT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i))))
                << "entry " << i << " is shown";
    }

    TVek_CatalogGroup& brand() const { return catalog.shop(0).at(0); }
    TVek_Catalog& photo(int i) const { return brand().at(i); }
    // The list painted at once, as the window paints it.
    void paintList() { list->viewport()->repaint(); }

    RecordingPrompts prompts;
    QuietHost host;
    TVek_CatalogDict catalog;
    std::vector<QRgb> colours;
    std::unique_ptr<TLeatherPanel> panel;
    QListWidget* list = nullptr;
};

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8;
}

TEST_F(LeatherPanelThumbnails, PaintingDecodesNothingAndEveryEntryGetsItsPictureFromTheWorker) {
    PaintCount count;
    list->viewport()->installEventFilter(&count);
    paintList();
    ASSERT_GT(count.paints, 0);
    for (int i = 0; i < kPhotos; ++i)
        EXPECT_FALSE(photo(i).hasThumbnail(kThumbnailHeight)) << "Photo " << i << " decoded while painting";

    // Within 15 s every entry has its thumbnail, and the list is painted
    // again with them.
    count.when = [this] {
        for (int i = 0; i < brand().count(); ++i)
            if (!brand().at(i).hasThumbnail(kThumbnailHeight))
                return false;
        return true;
    };
    ASSERT_TRUE(waitUntil(count.when, 15000));
    EXPECT_TRUE(waitUntil([&] { return count.paintsWhen > 0; }, 5000)) << "painted again once the thumbnails came";

    // Each entry shows its own picture: its top-left colour below its name.
    // Painting them decoded no picture whole on the window's thread.
    const QImage shown = list->viewport()->grab().toImage();
    for (int i = 0; i < kPhotos; ++i) {
        const QRect r = list->visualItemRect(list->item(1 + i));
        EXPECT_TRUE(near(shown.pixel(r.left() + 12, r.top() + 28), colours[std::size_t(i)])) << "Photo " << i;
        EXPECT_TRUE(photo(i).storedForm()) << "Photo " << i << " decoded whole";
    }

    // The picture that does not read is said once, naming its leather.
    ASSERT_TRUE(waitUntil([this] { return !prompts.messages.empty(); }, 5000));
    waitFor(50);
    paintList();
    waitFor(50);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages.front().text.contains(QStringLiteral("Broken: ")))
        << prompts.messages.front().text.toStdString();
    EXPECT_FALSE(prompts.messages.front().text.contains(QStringLiteral("Photo")));
}

// Until its thumbnail has come, an entry shows in its picture's place that
// the picture is coming; the picture then takes that place.
TEST_F(LeatherPanelThumbnails, AnEntryWhoseThumbnailIsOnItsWayShowsThatItIsComing) {
    // Painted before any thumbnail can have come: each comes through the
    // window's event loop.
    const QImage coming = list->viewport()->grab().toImage();
    ASSERT_FALSE(photo(0).hasThumbnail(kThumbnailHeight));
    const QRect r = list->visualItemRect(list->item(1));
    const QPoint middle(r.left() + 2 + kThumbnailHeight / 2, r.top() + 18 + kThumbnailHeight / 2);
    const QPoint beside(r.right() - 10, middle.y());  // beyond any picture
    EXPECT_NE(coming.pixel(middle), coming.pixel(beside)) << "nothing says the picture is coming";

    ASSERT_TRUE(waitUntil([this] { return photo(0).hasThumbnail(kThumbnailHeight); }, 15000));
    waitFor(50);
    const QImage shown = list->viewport()->grab().toImage();
    EXPECT_TRUE(near(shown.pixel(r.left() + 12, r.top() + 28), colours[0]));
}

TEST_F(LeatherPanelThumbnails, LeatherDeletedOrGivenNewPixelsWhileItsThumbnailIsMadeTakesNothing) {
    paintList();
    // Photo 0 goes while its thumbnail is decoded; Photo 1 gets new pixels.
    list->setCurrentRow(1);
    prompts.answers.push_back(Prompts::Answer::Yes);
    panel->sbLeather_deleteLeatherClick();
    ASSERT_EQ(brand().count(), kPhotos);  // the other photographs and the broken one
    TVek_Catalog& changed = photo(0);
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    changed.setPicture(red);

    // The worker takes them in order: once the last has come, so have these.
    TVek_Catalog& last = photo(kPhotos - 2);
    ASSERT_TRUE(waitUntil([&] { return last.hasThumbnail(kThumbnailHeight); }, 15000));
    waitFor(50);
    EXPECT_TRUE(changed.storedForm() == nullptr);
    EXPECT_EQ(changed.thumbnail(kThumbnailHeight).pixel(5, 5), qRgb(255, 0, 0)) << "the new pixels' thumbnail";
    for (const auto& m : prompts.messages)
        EXPECT_FALSE(m.text.contains(QStringLiteral("Photo"))) << m.text.toStdString();
}

TEST_F(LeatherPanelThumbnails, PanelClosedWhileThumbnailsAreMadeWaitsForTheWorker) {
    paintList();
    panel.reset();
    // Nothing comes to the panel that is gone.
    waitFor(200);
    SUCCEED();
}

// A shop, brand and leather with links, a price and memos, the leather
// chosen in the list.
class LeatherPanelDetails : public ::testing::Test {
protected:
    class LinkHost : public QuietHost {
    public:
        void openAddress(const QString& address) override { opened.append(address); }
        QStringList opened;
    };

    void showOneShop() {
        panel.reset();
        host.opened.clear();
        catalog = std::make_unique<TVek_CatalogDict>();
        auto shop = std::make_unique<TVek_CatalogShop>();
        shop->Name = QStringLiteral("Shop");
        shop->URL = QStringLiteral("https://shop.example");
        shop->Memo = QStringLiteral("Shop memo");
        TVek_CatalogGroup& brand = shop->append(std::make_unique<TVek_CatalogGroup>());
        brand.Name = QStringLiteral("Brand");
        brand.URL = QStringLiteral("https://brand.example");
        auto leather = std::make_unique<TVek_Catalog>();
        leather->Name = QStringLiteral("L");
        leather->URL = QStringLiteral("https://leather.example");
        leather->UnitPrice = 1200.0f;
        leather->UnitStr = QStringLiteral("dm2");
        leather->Memo = QStringLiteral("Leather memo");
        brand.append(std::move(leather));
        catalog->addShop(std::move(shop));
        panel = std::make_unique<TLeatherPanel>(nullptr, prompts, host);
        panel->showCatalog(catalog.get(), QString());
        panel->findChild<QListWidget*>(QStringLiteral("lbLeatherItems"))->setCurrentRow(1);
    }
    QLabel* label(const char* name) const { return panel->findChild<QLabel*>(QString::fromLatin1(name)); }
    // What the details show, each link label's text and address.
    QStringList shown() const {
        QStringList texts;
        for (const char* name : {"lblShopURL", "lblBrandURL", "lblLeatherPrice"})
            texts << label(name)->text() << label(name)->property("Tag").toString() << label(name)->toolTip();
        texts << panel->findChild<QPlainTextEdit*>(QStringLiteral("memoLeatherDescription"))->toPlainText();
        texts.removeAll(QString());
        return texts;
    }
    void clickLinks() const {
        for (const char* name : {"lblShopURL", "lblBrandURL", "lblLeatherPrice"}) {
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(label(name), &release);
        }
    }

    RecordingPrompts prompts;
    LinkHost host;
    std::unique_ptr<TVek_CatalogDict> catalog;
    std::unique_ptr<TLeatherPanel> panel;
};

// The last shop or the last brand deleted: the details show nothing of it,
// and its links open nothing.
TEST_F(LeatherPanelDetails, NothingOfADeletedShopOrBrandStaysShown) {
    struct Case {
        const char* name;
        void (TLeatherPanel::*remove)();
    };
    for (const Case& c : {Case{"shop", &TLeatherPanel::sbLeather_deleteShopClick},
                          Case{"brand", &TLeatherPanel::sbLeather_deleteBrandClick}}) {
        showOneShop();
        ASSERT_TRUE(shown().contains(QStringLiteral("https://shop.example"))) << c.name;
        ASSERT_TRUE(shown().contains(QStringLiteral("Leather memo"))) << c.name;
        prompts.answers.push_back(Prompts::Answer::Yes);
        (panel.get()->*c.remove)();
        EXPECT_EQ(shown(), QStringList()) << c.name << ": " << shown().join(QStringLiteral(", ")).toStdString();
        clickLinks();
        EXPECT_EQ(host.opened, QStringList()) << c.name;
    }
}

}  // namespace
