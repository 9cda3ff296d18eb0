// Invariants under test: a click made in the window while long work shows
// its progress dialog is not carried out, neither during the work nor once
// the dialog has closed, as with any modal dialog; a click made after it is.
// A timer's turn during the shut-down's work waits for its end and goes
// with the closed window.
#include "event_wait.h"
#include "leather_catalog_files.h"
#include "leather_page_fixture.h"

#include "core/file_lock.h"
#include "library/catalog_merge.h"
#include "support/camera_photo.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <optional>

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

}  // namespace

class LongWorkWindow : public LeatherPageTest {
protected:
    QString catalogs() const { return QDir(dataDir.path()).filePath(QStringLiteral("catalogs")); }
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
        EXPECT_EQ(clicking.shown, QStringLiteral("Storing the leather photograph…")) << "no progress dialog showed";
    }
    waitFor(200);
    EXPECT_EQ(w.editorCore().currentTool(), TToolKind::LeatherSimulator);
    EXPECT_FALSE(line->isChecked());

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
