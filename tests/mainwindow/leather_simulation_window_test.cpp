// The leather simulation and catalog data files as the user reaches them:
// the selected items' pop-up joins a rectangle into an outline and chooses
// the leather tool, a click on a leather fills it, the pop-up turns and
// zooms the picture, and each step undoes on its own; the File menu exports
// the chosen shop and imports it again through the file dialogs.
#include "event_wait.h"
#include "leather_catalog_files.h"
#include "main_window_fixture.h"

#include "library/catalog_exchange.h"
#include "library/catalog_model.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>

namespace {

class LeatherSimulationWindow : public MainWindowTest {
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
    template <typename T>
    T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    bool catalogArrives() const {
        auto* shops = find<QComboBox>("cmbLeatherShop");
        return waitUntil([shops] { return shops->isEnabled(); }, 30000);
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
    // A click on the leather list's entry.
    void clickLeather(int row) {
        QCoreApplication::processEvents();  // the page laid out
        auto* list = find<QListWidget>("lbLeatherItems");
        const QPoint p = list->visualItemRect(list->item(row)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(p), list->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &event);
        }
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
