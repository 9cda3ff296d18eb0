// Invariants under test: a click made in the window while long work shows
// its progress dialog is not carried out, neither during the work nor once
// the dialog has closed, as with any modal dialog; a click made after it is.
#include "event_wait.h"
#include "leather_catalog_files.h"
#include "leather_page_fixture.h"

#include "support/camera_photo.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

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

class LongWorkWindow : public LeatherPageTest {};

// A camera's photograph accepted in the leather editor is stored under a
// progress dialog; a click on the Line tool meanwhile changes no tool.
TEST_F(LongWorkWindow, AClickOnAToolWhileAPhotographIsStoredIsNotCarriedOut) {
    writeLeatherCatalog(QDir(dataDir.path()).filePath(QStringLiteral("catalogs")), {"A"}, QImage(8, 8, QImage::Format_RGB32),
                        254.0f);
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
