// Invariants under test: a click made in the window while long work shows
// its progress dialog is not carried out, neither during the work nor once
// the dialog has closed, as with any modal dialog, however the window was
// shown again meanwhile; a click made after it is.
// The window system's close request made meanwhile is carried out after the
// work, with the usual question. A timer's turn or a thumbnail's fault
// during the shut-down's work waits for its end and goes with the closed
// window; during other work it is told after it.
#include "event_wait.h"
#include "leather_catalog_files.h"
#include "leather_page_fixture.h"
#include "progress_dialog_step.h"

#include "core/file_lock.h"
#include "library/catalog_merge.h"
#include "support/camera_photo.h"
#include "widgets/leather_panel.h"
#include "widgets/long_work.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <optional>
#include <thread>

namespace {

// Clicks a button, the way the window system hands a click on, as soon as
// a progress dialog shows; keeps the dialog's text.
class ClickWhenTheDialogShows : public QObject {
public:
    explicit ClickWhenTheDialogShows(QAbstractButton* button) : FButton(button) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ClickWhenTheDialogShows() override { QCoreApplication::instance()->removeEventFilter(this); }
    QString shown;

    static void click(QAbstractButton* button) {
        const QPointF at = QRectF(button->rect()).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                button, new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                        Qt::NoModifier));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && shown.isEmpty() && watched->objectName() == QLatin1String("frmLongWork")) {
            if (const auto* label = watched->findChild<QLabel*>(QStringLiteral("lblLongWork")))
                shown = label->text();
            click(FButton);
        }
        return false;
    }

private:
    QAbstractButton* FButton;
};

// While long work runs, shows the shop "Photos", whose leather's picture
// does not load, as a thumbnail decoded slowly would arrive then; calls
// found once the fault has come in and what the page does with it has run.
class FaultDuringTheWork : public QObject {
public:
    FaultDuringTheWork(QWidget& window, std::function<void()> found)
        : FPanel(window.findChild<TLeatherPanel*>()),
          FShops(window.findChild<QComboBox*>(QStringLiteral("cmbLeatherShop"))),
          FList(window.findChild<QListWidget*>(QStringLiteral("lbLeatherItems"))), FFound(std::move(found)) {
        connect(&FTurn, &QTimer::timeout, this, [this] { turn(); });
        FTurn.start(10);
    }
    bool came() const { return FCame; }

private:
    void turn() {
        if (!TLongWork::isRunning() || FCame)
            return;
        if (!FShown) {
            FShops->setCurrentIndex(FShops->findText(QStringLiteral("Photos")));
            (void)FList->grab();  // painted: the thumbnails are asked for
            FShown = true;
        } else if (const TVek_Catalog* leather = FPanel->leatherAt(1); leather && leather->hasThumbnail(60)) {
            (void)FList->grab();  // painted with the fault
            FCame = true;
            // After what the painting queued.
            QMetaObject::invokeMethod(this, [this] { FFound(); }, Qt::QueuedConnection);
        }
    }

    TLeatherPanel* FPanel;
    QComboBox* FShops;
    QListWidget* FList;
    std::function<void()> FFound;
    QTimer FTurn;
    bool FShown = false;
    bool FCame = false;
};

}  // namespace

class LongWorkWindow : public LeatherPageTest {
protected:
    QString catalogs() const { return QDir(dataDir.path()).filePath(QStringLiteral("catalogs")); }
    // The shop "Shop" of the leather "A", listed at start, and the shop
    // "Photos" of the leather "Huge", whose picture is beyond the limits.
    void writeShopAndPhotos() {
        QImage huge(8193, 4096, QImage::Format_Mono);
        huge.fill(0);
        TVek_CatalogDict catalog;
        for (const auto& [shopName, leatherName] : {std::pair{"Shop", "A"}, std::pair{"Photos", "Huge"}}) {
            auto shop = std::make_unique<TVek_CatalogShop>();
            shop->Name = QString::fromLatin1(shopName);
            shop->IsModified = true;
            auto leather = std::make_unique<TVek_Catalog>();
            leather->Name = QString::fromLatin1(leatherName);
            leather->setPicture(shop->Name == QLatin1String("Photos") ? huge : QImage(8, 8, QImage::Format_RGB32));
            shop->append(std::make_unique<TVek_CatalogGroup>()).append(std::move(leather));
            catalog.addShop(std::move(shop));
        }
        ASSERT_TRUE(QDir().mkpath(catalogs()));
        catalog.saveShops(catalogs(), QStringLiteral("3.1.3"));
    }
    TfrmTesvano& startShowingTheLeathers() {
        TfrmTesvano& w = startShownWithProgressAtOnce();
        choose("sbLeatherSimulator");
        return w;
    }
    // The page names the leather whose picture did not load.
    static bool toldOfThePicture(const RecordingPrompts& prompts) {
        return prompts.messageTexts().join(u'\n').contains(QStringLiteral("\nHuge: "));
    }
};

// A camera's photograph accepted in the leather editor is stored under a
// progress dialog; a click on the Line tool meanwhile changes no tool.
TEST_F(LongWorkWindow, AClickOnAToolWhileAPhotographIsStoredIsNotCarriedOut) {
    writeLeatherCatalog(catalogs(), {"A"}, QImage(8, 8, QImage::Format_RGB32), 254.0f);
    const QString photo = QDir(dataDir.path()).filePath(QStringLiteral("camera.png"));
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cameraphoto::quarteredPng(
            2400, 1600, {qRgb(200, 40, 40), qRgb(40, 40, 200), qRgb(40, 200, 40), qRgb(200, 200, 40)}));
    }
    TestServices services = quietServices();
    services.steps.fileProgressDelay = [] { return std::chrono::milliseconds(0); };
    TfrmTesvano& w = start(std::move(services));
    w.show();
    ASSERT_TRUE(catalogArrives());
    choose("sbLeatherSimulator");
    auto* line = find<QToolButton>("sbLine");
    ASSERT_NE(line, nullptr);

    {
        ClickWhenTheDialogShows clicking(line);
        addLeather(QStringLiteral("Camera"), photo);
        EXPECT_EQ(clicking.shown, QStringLiteral("Storing the leather image…")) << "no progress dialog showed";
    }
    waitFor(200);
    EXPECT_EQ(w.editorCore().currentTool(), TToolKind::LeatherSimulator);
    EXPECT_FALSE(line->isChecked());

    ClickWhenTheDialogShows::click(line);
    EXPECT_TRUE(waitUntil([&] { return w.editorCore().currentTool() == TToolKind::Line; }, 5000))
        << "a click after the work was dropped";
}

// The window shown again while long work runs, as the window system shows it
// again (restored after being minimised, hidden and shown as when moved to
// another desktop), is still one that was there before the work: a click on
// a tool and the key of another tool made in it meanwhile are dropped.
TEST_F(LongWorkWindow, AWindowShownAgainDuringLongWorkTakesNoInput) {
    struct ShownAgain {
        const char* name;
        void (*show)(QWidget&);
    };
    const ShownAgain cases[] = {
        {"as it was", [](QWidget&) {}},
        {"minimised and restored",
         [](QWidget& w) {
             w.showMinimized();
             w.showNormal();
         }},
        {"hidden and shown",
         [](QWidget& w) {
             w.hide();
             w.show();
         }},
    };
    TfrmTesvano& w = start(quietServices());
    w.show();
    auto* line = find<QToolButton>("sbLine");
    ASSERT_NE(line, nullptr);
    const TToolKind before = w.editorCore().currentTool();
    ASSERT_NE(before, TToolKind::Line);
    for (const ShownAgain& shownAgain : cases) {
        bool handled = false;
        {
            TLongWork work(&w, QStringLiteral("Storing the leather image…"), std::chrono::milliseconds(0));
            work.reportBusy();
            ASSERT_TRUE(work.hasShown());
            shownAgain.show(w);
            ClickWhenTheDialogShows::click(line);
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(&w, new QKeyEvent(type, Qt::Key_T, Qt::NoModifier, QStringLiteral("t")));
            QMetaObject::invokeMethod(&w, [&] { handled = true; }, Qt::QueuedConnection);
            // Ends once what was posted has been handled, or after 20 s.
            for (int i = 0; i < 1000 && !handled; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                work.reportBusy();
            }
        }
        ASSERT_TRUE(handled) << shownAgain.name;
        waitFor(100);
        EXPECT_EQ(w.editorCore().currentTool(), before) << shownAgain.name;
        EXPECT_FALSE(line->isChecked()) << shownAgain.name;
    }
    ClickWhenTheDialogShows::click(line);
    EXPECT_TRUE(waitUntil([&] { return w.editorCore().currentTool() == TToolKind::Line; }, 5000))
        << "a click after the work was dropped";
}

// The user closes with a drawing not to be kept ("No" to saving it) while
// another window's shut-down holds the shops for some seconds: the
// auto-save's turns during the wait write no auto-save file, which the next
// start would bring back as a drawing the user had thrown away.
TEST_F(LongWorkWindow, TheAutoSaveWritesNothingWhileTheShutDownWaits) {
    writeLeatherCatalog(catalogs(), {"A", "B"}, QImage(), 300.0f);
    TestServices services = quietServices();
    services.steps.fileProgressDelay = [] { return std::chrono::milliseconds(0); };
    TfrmTesvano& w = start(std::move(services));
    w.show();
    ASSERT_TRUE(catalogArrives());
    deleteLeather(QStringLiteral("B"));
    TVek_Path line(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
    line.drawLinePath({0, 0}, {10, 0});
    addShape(w, line);

    // Long enough for the drawing's last change to lie the auto-save's
    // pause in the past, and for turns of its timer after that.
    auto other = std::make_optional<TFileLock>(catalogmerge::shopFilesLockPath(catalogs()), catalogs());
    QTimer::singleShot(4500, window.get(), [&] { other.reset(); });
    prompts.answers.push_back(Prompts::Answer::No);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(other.has_value()) << "the shut-down did not wait";
    const auto autoSaved = [this] {
        return QDir(dataDir.path()).entryList({QStringLiteral("autosave*.tmp")}, QDir::Files | QDir::Hidden).join(u' ');
    };
    EXPECT_EQ(autoSaved(), QString()) << "written during the shut-down";
    // Nor by the turns still to come while the closed window lasts.
    waitFor(1500);
    EXPECT_EQ(autoSaved(), QString()) << "written after the close";
    window.reset();
}

// The close button of the title bar clicked while a photograph is stored:
// the window system's request reaches the window, which closes once the
// work has ended, after asking whether to save the drawing.
TEST_F(LongWorkWindow, AWindowClosedWhileAPhotographIsStoredClosesAfterTheWork) {
    writeLeatherCatalog(catalogs(), {"A"}, QImage(8, 8, QImage::Format_RGB32), 254.0f);
    const QString photo = grainPhoto(dataDir.path());
    TfrmTesvano& w = startShowingTheLeathers();
    TVek_Path line(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
    line.drawLinePath({0, 0}, {10, 0});
    addShape(w, line);

    {
        // The close button of the title bar, clicked as soon as the
        // dialog shows: the window system asks the window to close.
        WhenTheDialogShows closing([&] { QWindowSystemInterface::handleCloseEvent(w.windowHandle()); });
        addLeather(QStringLiteral("Camera"), photo);
        ASSERT_TRUE(closing.taken()) << "no progress dialog showed";
    }
    EXPECT_TRUE(prompts.questions.empty()) << "asked during the work";
    prompts.answers.push_back(Prompts::Answer::No);  // the drawing is not saved
    EXPECT_TRUE(waitUntil([&] { return !w.isVisible(); }, 10000)) << "the close made during the work was lost";
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.answers.empty());
}

// A leather's picture found not to load while the shut-down writes the
// shops under their lock is not told over the write, with the lock held:
// the message waits for the work's end, and goes with the closed window.
TEST_F(LongWorkWindow, APictureFaultFoundDuringTheShutDownGoesWithTheWindow) {
    writeShopAndPhotos();
    startShowingTheLeathers();
    deleteLeather(QStringLiteral("A"));  // something to write

    auto other = std::make_optional<TFileLock>(catalogmerge::shopFilesLockPath(catalogs()), catalogs());
    std::optional<size_t> toldMeanwhile;
    FaultDuringTheWork fault(*window, [&] {
        toldMeanwhile = prompts.messages.size();
        other.reset();  // the other window's shut-down ends
    });
    EXPECT_TRUE(window->close());
    ASSERT_TRUE(fault.came()) << "the fault did not come during the shut-down";
    EXPECT_FALSE(other.has_value());
    EXPECT_EQ(toldMeanwhile, std::optional<size_t>(0)) << prompts.messageTexts().join(u'\n').toStdString();
    waitFor(200);
    EXPECT_FALSE(toldOfThePicture(prompts)) << "told after the window closed";
    window.reset();
}

// The same fault found during other work (a photograph being stored) is
// told once it has ended.
TEST_F(LongWorkWindow, APictureFaultFoundDuringLongWorkIsToldAfterIt) {
    writeShopAndPhotos();
    TfrmTesvano& w = startShowingTheLeathers();
    bool released = false;
    std::optional<size_t> toldMeanwhile;
    FaultDuringTheWork fault(w, [&] {
        toldMeanwhile = prompts.messages.size();
        released = true;
    });
    {
        TLongWork work(&w, QStringLiteral("Storing the leather image…"), std::chrono::milliseconds(0));
        // Ends when the test's step has run, or after 20 s.
        for (int i = 0; i < 1000 && !released; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            work.reportBusy();
        }
    }
    ASSERT_TRUE(released) << "the fault did not come during the work";
    EXPECT_EQ(toldMeanwhile, std::optional<size_t>(0)) << prompts.messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return toldOfThePicture(prompts); }, 5000)) << "not told after the work";
}
