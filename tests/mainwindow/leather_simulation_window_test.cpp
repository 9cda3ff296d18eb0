// The leather simulation and catalog data files as the user reaches them:
// the selected items' pop-up joins a rectangle into an outline and chooses
// the leather tool, a click on a leather fills it, the pop-up turns and
// zooms the picture, and each step undoes on its own; the File menu exports
// the chosen shop and imports it again through the file dialogs. A filled
// square shows its leather as it is now at the next paint after each change
// of the catalog: an edit, a deletion, an import.
#include "event_wait.h"
#include "leather_catalog_files.h"
#include "leather_page_fixture.h"

#include "library/catalog_exchange.h"
#include "library/catalog_model.h"
#include "mainwindow/main_window_leather.h"
#include "widgets/catalog_dialogs.h"
#include "widgets/number_box.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

class LeatherSimulationWindow : public LeatherPageTest {
protected:
    QString catalogs() const { return QDir(dataDir.path()).filePath(QStringLiteral("catalogs")); }

    // The shop "Shop" (version 0) with the brand "Brand" of leathers A and B.
    void writeCatalog() {
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(qRgb(150, 90, 40));
        const TWrittenCatalog written = writeLeatherCatalog(catalogs(), {"A", "B"}, picture, 300.0f);
        shopGuid = written.shop;
        guids = written.leathers;
    }

    TfrmTesvano& w() { return *window; }
    QPointF canvasPointOf(TPointF model) const {
        const TPointF s = window->canvasController().canvas().view().realToScreen(model);
        return {s.x, s.y};
    }
    // A press and release without movement at a model point.
    void clickAt(TPointF model, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            sendToCanvas(type, canvasPointOf(model), button,
                         type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, modifiers);
    }
    void addLine(TPointF a, TPointF b) {
        TVek_Path s(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, -1);
        s.drawLinePath(a, b);
        addShape(w(), std::move(s));
    }
    // The pop-up opened by a right click at the model point, and its
    // Leather Simulator entry as the user picks it.
    void fromPopUp(TPointF model, const char* action) {
        clickAt(model, Qt::NoModifier, Qt::RightButton);
        auto* popUp = find<QMenu>("pmForSelectedItems");
        ASSERT_TRUE(popUp->isVisible());
        QAction* entry = nullptr;
        for (const QAction* a : popUp->actions())
            if (a->menu() && a->menu()->objectName() == QLatin1String("miLeatherSimulator"))
                for (QAction* b : a->menu()->actions())
                    if (b->objectName() == QLatin1String(action))
                        entry = b;
        popUp->hide();
        ASSERT_NE(entry, nullptr) << action;
        ASSERT_TRUE(entry->isEnabled()) << action;
        entry->trigger();
    }
    QAction* fileEntry(const char* action) {
        for (QAction* a : find<QMenu>("miFile")->actions())
            if (a->objectName() == QLatin1String(action))
                return a;
        ADD_FAILURE() << action << " is not in the File menu";
        return nullptr;
    }
    std::vector<const TVek_Path*> outlines() {
        std::vector<const TVek_Path*> out;
        for (const TVek_Path& s : w().editorCore().document())
            if (s.ShapeType() == shape_kind::Other)
                out.push_back(&s);
        return out;
    }
    int steps() const { return window->editorCore().history().undoCount(); }
    void undo() { find<QAction>("actUndo")->trigger(); }

    QUuid shopGuid;
    QList<QUuid> guids;
};

}  // namespace

TEST_F(LeatherSimulationWindow, RectangleSimulatedFilledTurnedZoomedAndUndoneStepByStep) {
    writeCatalog();
    start(quietServices());
    w().show();
    ASSERT_TRUE(catalogArrives());
    addLine({0, 0}, {40, 0});
    addLine({40, 0}, {40, 25});
    addLine({40, 25}, {0, 25});
    addLine({0, 25}, {0, 0});
    clickAt({20, 0});
    for (TPointF p : {TPointF{40, 12}, TPointF{20, 25}, TPointF{0, 12}})
        clickAt(p, Qt::ControlModifier);
    QAction* exportEntry = fileEntry("actExportCatalog");
    ASSERT_NE(exportEntry, nullptr);
    EXPECT_FALSE(exportEntry->isEnabled()) << "only with the leather tool";
    const int start = steps();

    fromPopUp({20, 0}, "actSimulateWithLeatherPicture");
    ASSERT_EQ(outlines().size(), 1u);
    EXPECT_EQ(steps(), start + 1);
    EXPECT_EQ(w().editorCore().currentTool(), TToolKind::LeatherSimulator);
    EXPECT_TRUE(find<QToolButton>("sbLeatherSimulator")->isChecked()) << "button and tool agree";
    EXPECT_EQ(find<QTabWidget>("tabRight")->currentWidget()->objectName(), QStringLiteral("tabTop_Leather"));
    EXPECT_TRUE(exportEntry->isEnabled());

    clickLeather(2);  // B
    ASSERT_EQ(outlines().size(), 1u);
    EXPECT_EQ(outlines()[0]->CatalogGUID(), guids[1]);
    EXPECT_EQ(steps(), start + 2);

    fromPopUp({20, 12}, "actLeatherSim_RotateImage");
    fromPopUp({20, 12}, "actSim_ZoomIn5pct");
    EXPECT_EQ(outlines()[0]->CatalogRotation(), 90.0f);
    EXPECT_NEAR(outlines()[0]->CatalogScale().x, 1.05, 1e-6);
    EXPECT_EQ(steps(), start + 4);

    undo();
    EXPECT_EQ(outlines()[0]->CatalogScale(), TPointF(1, 1));
    EXPECT_EQ(outlines()[0]->CatalogRotation(), 90.0f);
    undo();
    EXPECT_EQ(outlines()[0]->CatalogRotation(), 0.0f);
    EXPECT_EQ(outlines()[0]->CatalogGUID(), guids[1]);
    undo();
    ASSERT_EQ(outlines().size(), 1u);
    EXPECT_TRUE(outlines()[0]->CatalogGUID().isNull());
    undo();
    EXPECT_TRUE(outlines().empty());
    EXPECT_EQ(w().editorCore().document().count(), 4);

    // Another tool leaves the export behind.
    choose("sbSelect");
    EXPECT_FALSE(exportEntry->isEnabled());
}

TEST_F(LeatherSimulationWindow, ShopExportedAndImportedThroughTheFileMenu) {
    writeCatalog();
    start(quietServices());
    ASSERT_TRUE(catalogArrives());
    choose("sbLeatherSimulator");
    const QString path = QDir(dataDir.path()).filePath(QStringLiteral("shared"));
    prompts.fileNames.push_back(path);  // typed without its extension
    fileEntry("actExportCatalog")->trigger();
    ASSERT_EQ(prompts.dialogCaptions.size(), 1u);
    EXPECT_EQ(prompts.dialogCaptions[0], QStringLiteral("Tesvano CAD Catalog Export"));
    const QString file = path + QStringLiteral(".ctlg");
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(prompts.messages.empty());

    // The same shop (version 0) comes back in place of itself.
    prompts.fileNames.push_back(file);
    fileEntry("actImportCatalog")->trigger();
    EXPECT_TRUE(prompts.messages.empty());
    auto* shops = find<QComboBox>("cmbLeatherShop");
    ASSERT_EQ(shops->count(), 1);
    EXPECT_EQ(shops->currentText(), QStringLiteral("Shop"));
    EXPECT_EQ(find<QListWidget>("lbLeatherItems")->count(), 3);

    // A file that holds no catalog is said, and changes nothing.
    const QString other = QDir(dataDir.path()).filePath(QStringLiteral("list.ctlg"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[1, 2]");
    }
    prompts.fileNames.push_back(other);
    fileEntry("actImportCatalog")->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("is not a catalog data file")));
    EXPECT_EQ(shops->count(), 1);

    // Shut down, the imported shop's file is written again and reads back.
    shutDown();
    TVek_CatalogDict reread;
    reread.loadShops(catalogs());
    ASSERT_EQ(reread.count(), 1);
    EXPECT_EQ(reread.shop(0).GUID, shopGuid);
}

TEST_F(LeatherSimulationWindow, NothingToExportWithoutAShop) {
    start(quietServices());
    ASSERT_TRUE(catalogArrives());
    choose("sbLeatherSimulator");
    fileEntry("actExportCatalog")->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Nothing to export."));
    EXPECT_TRUE(prompts.dialogCaptions.empty()) << "no dialog";
}

namespace {

// The two colours of the test's photograph: its left half and its right half.
constexpr QRgb kLeftHalf = 0xFFE67814;
constexpr QRgb kRightHalf = 0xFF1478E6;

// A square photograph with its left half in one colour and its right half in
// the other: along a row of the fill the colour changes every half tile.
QImage halvesPhoto(int side) {
    QImage photo(side, side, QImage::Format_RGB32);
    photo.fill(kLeftHalf);
    QPainter(&photo).fillRect(side / 2, 0, side - side / 2, side, QColor::fromRgb(kRightHalf));
    return photo;
}

// The window on a shop of one leather, a photograph of 600 pixels at 300
// DPI (50.8 mm), shown at 2 pixels a millimetre: a tile of 101.6 pixels.
// After one user action the next paint shows the leather as it is then, with
// no change of the view in between.
class LeatherFillFollowsTheCatalog : public LeatherSimulationWindow {
public:
    // The window started, its catalog still on its way.
    void startWithTheGridLeather() {
        const TWrittenCatalog written = writeLeatherCatalog(catalogs(), {"Grid"}, halvesPhoto(600), 300.0f);
        shopGuid = written.shop;
        guids = written.leathers;
        start(quietServices());
        w().resize(1200, 800);
        w().show();
        TCanvasWidget& canvas = w().canvasController().canvas();
        TViewTransform view = canvas.view();
        view.FScale = {2.0f, 2.0f};
        view.FOffset = {20.0f, 20.0f};
        canvas.setView(view);
    }
    // A closed 200 mm square at the origin, carrying that leather.
    void addSquare(const QUuid& leather) {
        TVek_Path square(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, -1);
        square.setShapeType(shape_kind::Other);
        TPathData d;
        d.moveTo({0, 0});
        d.lineTo({200, 0});
        d.lineTo({200, 200});
        d.lineTo({0, 200});
        d.closePath();
        square.mutableData() = d;
        square.setStartPt({0, 0});
        square.setEndPt({200, 200});
        square.setCatalogGUID(leather);
        addShape(w(), std::move(square));
    }
    // The square selected and given the leather by a click on it in the list.
    void fillSquareWithTheLeather() {
        startWithTheGridLeather();
        ASSERT_TRUE(catalogArrives());
        addSquare(QUuid());
        clickAt({100, 0});
        choose("sbLeatherSimulator");
        clickLeather(1);
        ASSERT_EQ(outlines().size(), 1u);
        ASSERT_EQ(outlines()[0]->CatalogGUID(), guids[0]);
        ASSERT_NEAR(paintedTile(), 101.6, 1.5) << "the leather as it was read";
    }

    // The width of the leather's tile in canvas pixels as the canvas paints
    // the square now, measured along a row across it; 0 where the square
    // shows no leather (its plain fill).
    double paintedTile() {
        TCanvasWidget& canvas = w().canvasController().canvas();
        const QImage shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const TPointF corner = canvas.view().realToScreen({0, 0});
        const int y = int(corner.y) + 30;
        // The half of the photograph a pixel shows; -1: neither.
        const auto halfAt = [&](int x) {
            const QRgb c = shown.pixel(x, y);
            const auto like = [c](QRgb h) {
                return std::abs(qRed(c) - qRed(h)) + std::abs(qGreen(c) - qGreen(h)) +
                           std::abs(qBlue(c) - qBlue(h)) < 60;
            };
            return like(kLeftHalf) ? 0 : like(kRightHalf) ? 1 : -1;
        };
        // Where the half changes, in pixels from the corner, clear of the
        // outline's stroke and handles.
        std::vector<int> changes;
        int last = -1;
        for (int i = 8; i < 392; ++i) {
            const int half = halfAt(int(corner.x) + i);
            if (half < 0)
                continue;
            if (last >= 0 && half != last)
                changes.push_back(i);
            last = half;
        }
        if (last < 0)
            return 0.0;
        // The tiles start at the corner with the left half: the n-th change
        // lies n half tiles from it. No change: a tile wider than the square.
        return changes.empty() ? 1e9 : 2.0 * changes.back() / double(changes.size());
    }

    // ---- What the user does on the leather page ----
    // The leather's editor, its boxes changed, left with OK.
    void editLeather(const std::function<void(TfrmCatalogItem&)>& change) {
        find<QListWidget>("lbLeatherItems")->setCurrentRow(1);
        QTimer::singleShot(0, window.get(), [this, change] {
            auto* d = window->findChild<TfrmCatalogItem*>();
            ASSERT_TRUE(d && d->isVisible());
            change(*d);
            d->Button1->click();
            if (d->isVisible())
                d->Button2->click();  // refused: the test goes on to fail
        });
        find<QToolButton>("sbLeather_editLeather")->click();
    }
    void resolution150() {
        editLeather([](TfrmCatalogItem& d) { d.nbCatalogItemDPI->setValue(150.0); });
    }
    void resolution300() {
        editLeather([](TfrmCatalogItem& d) { d.nbCatalogItemDPI->setValue(300.0); });
    }
    // A photograph of 1200 pixels, cut whole.
    void newPhotograph() {
        const QString photo = QDir(dataDir.path()).filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(halvesPhoto(1200).save(photo));
        prompts.fileNames.push_back(photo);
        editLeather([](TfrmCatalogItem& d) {
            d.btnCatalogItemImportImage->click();
            d.btnCatalogItemMax->click();
        });
    }
    // The row's "-" button, the question answered Yes.
    void deleteWith(const char* button) {
        prompts.answers.push_back(Prompts::Answer::Yes);
        find<QToolButton>(button)->click();
    }
    void deleteLeather() {
        find<QListWidget>("lbLeatherItems")->setCurrentRow(1);
        deleteWith("sbLeather_deleteLeather");
    }
    void deleteBrand() { deleteWith("sbLeather_deleteBrand"); }
    void deleteShop() { deleteWith("sbLeather_deleteShop"); }
    // The view away and back: both bands painted afresh in between.
    void zoomAwayAndBack() {
        TCanvasWidget& canvas = w().canvasController().canvas();
        const TViewTransform at = canvas.view();
        TViewTransform away = at;
        away.FScale = {3.0f, 3.0f};
        canvas.setView(away);
        (void)canvas.grab();
        canvas.setView(at);
        (void)canvas.grab();
    }
    // The installed shop's catalog data with its leather at 600 DPI: a tile
    // of 50.8 pixels.
    QByteArray newerShop() const {
        TVek_CatalogShop shop;
        shop.Name = QStringLiteral("Shop");
        shop.GUID = shopGuid;
        shop.Version = 2;
        auto& brand = shop.append(std::make_unique<TVek_CatalogGroup>());
        brand.Name = QStringLiteral("Brand");
        auto& leather = brand.append(std::make_unique<TVek_Catalog>());
        leather.Name = QStringLiteral("Grid");
        leather.GUID = guids[0];
        leather.ImageDPI = 600.0f;
        leather.setPicture(halvesPhoto(600));
        return catalogexchange::catalogDataBytes(shop, QStringLiteral("3.1.3"));
    }
    void importFromTheFileMenu() {
        const QString file = QDir(dataDir.path()).filePath(QStringLiteral("newer.ctlg"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(newerShop());
        }
        prompts.fileNames.push_back(file);
        fileEntry("actImportCatalog")->trigger();
    }
    // What the update check hands over once it has fetched the newer shop.
    void importFromTheUpdateCheck() {
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString text = utf8(newerShop());
        static_cast<CatalogUpdateTarget&>(w().leatherCatalog()).importShopCatalog(text);
    }
};

using FillStep = void (LeatherFillFollowsTheCatalog::*)();

struct FillCase {
    const char* name;
    std::vector<FillStep> before;  // steps the case begins with, unchecked
    FillStep action;               // the one user action checked
    double tile;                   // pixels; 0: the plain fill
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillAfterCatalogChange : public LeatherFillFollowsTheCatalog,
                               public ::testing::WithParamInterface<FillCase> {};

using F = LeatherFillFollowsTheCatalog;

}  // namespace

// A square filled with a leather (as a project opened at start holds it) is
// drawn plain while the catalog is read, and with the leather once it has
// come.
TEST_F(LeatherFillFollowsTheCatalog, PlainWhileTheCatalogIsOnItsWayThenTheLeather) {
    startWithTheGridLeather();
    addSquare(guids[0]);
    EXPECT_EQ(paintedTile(), 0.0) << "the plain fill";
    ASSERT_TRUE(catalogArrives());
    EXPECT_NEAR(paintedTile(), 101.6, 1.5);
}

TEST_P(FillAfterCatalogChange, NextPaintShowsTheLeatherAsItIsNow) {
    const FillCase& c = GetParam();
    fillSquareWithTheLeather();
    ASSERT_FALSE(HasFatalFailure());
    for (FillStep step : c.before) {
        (this->*step)();
        ASSERT_FALSE(HasFatalFailure());
    }
    TCanvasWidget& canvas = w().canvasController().canvas();
    const long long repaints = canvas.refreshCount();
    (this->*c.action)();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(canvas.refreshCount() - repaints, 1) << "one repaint";
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
    if (c.tile == 0.0)
        EXPECT_EQ(paintedTile(), 0.0) << "the plain fill";
    else
        EXPECT_NEAR(paintedTile(), c.tile, 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FillAfterCatalogChange,
    ::testing::Values(FillCase{"ResolutionHalved", {}, &F::resolution150, 203.2},
                      // The 150 DPI picture kept by a paint after a zoom.
                      FillCase{"ResolutionBack", {&F::resolution150, &F::zoomAwayAndBack}, &F::resolution300, 101.6},
                      FillCase{"NewPhotograph", {}, &F::newPhotograph, 203.2},
                      FillCase{"LeatherDeleted", {}, &F::deleteLeather, 0.0},
                      FillCase{"BrandDeleted", {}, &F::deleteBrand, 0.0},
                      FillCase{"ShopDeleted", {}, &F::deleteShop, 0.0},
                      FillCase{"ShopReplacedFromTheFileMenu", {}, &F::importFromTheFileMenu, 50.8},
                      FillCase{"ShopReplacedByTheUpdateCheck", {}, &F::importFromTheUpdateCheck, 50.8}),
    [](const auto& info) { return std::string(info.param.name); });
