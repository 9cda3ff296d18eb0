// Invariants under test: File → "Import SVG..." reads the file and adds its
// shapes as the window's other long work: each step shows its progress
// dialog once it has run for the file-progress delay (none here), and a
// click made in the window meanwhile is not carried out, neither during the
// work nor after it. What the file hides does not come in, and the note
// after the import counts it by why.
#include "event_wait.h"
#include "main_window_fixture.h"

#include "model/shape_list.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// Keeps the text of each progress dialog as it shows and clicks a button
// then, the way the window system hands a click on; marks when what was
// posted meanwhile has been handled.
class ClickDuringEachDialog : public QObject {
public:
    explicit ClickDuringEachDialog(QAbstractButton* button) : FButton(button) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ClickDuringEachDialog() override { QCoreApplication::instance()->removeEventFilter(this); }
    QStringList shown;
    bool handled = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("frmLongWork")) {
            const auto* label = watched->findChild<QLabel*>(QStringLiteral("lblLongWork"));
            shown << (label ? label->text() : QString());
            const QPointF at = QRectF(FButton->rect()).center();
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    FButton, new QMouseEvent(type, at, FButton->mapToGlobal(at), Qt::LeftButton,
                                             type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                             Qt::NoModifier));
            handled = false;
            QMetaObject::invokeMethod(this, [this] { handled = true; }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QAbstractButton* FButton;
};

}  // namespace

TEST_F(MainWindowTest, AnImportShowsItsProgressTakesNoInputMeanwhileAndCountsWhatTheFileHides) {
    TestServices services = quietServices();
    services.steps.fileProgressDelay = [] { return std::chrono::milliseconds(0); };
    TfrmTesvano& w = start(std::move(services));
    w.show();
    QApplication::processEvents();
    auto* lineTool = w.findChild<QToolButton*>(QStringLiteral("sbLine"));
    ASSERT_NE(lineTool, nullptr);
    const TToolKind tool = w.editorCore().currentTool();
    ASSERT_NE(tool, TToolKind::Line);

    // A row of drawn lines beside a hidden layer, an invisible outline with
    // a visible child, and flowed text in its frame.
    QString body;
    for (int i = 0; i < 300; ++i)
        body += QStringLiteral(R"(<line x1="%1" x2="%1" y2="50"/>)").arg(i);
    body += QStringLiteral(
        R"(<g style="display:none"><rect width="900" height="900"/><path d="M0,0 L-500,-500"/></g>)"
        R"(<g visibility="hidden"><circle r="400"/><line y1="60" x2="299" y2="60" visibility="visible"/></g>)"
        R"(<flowRoot><flowRegion><rect width="800" height="100"/></flowRegion><flowPara>notes</flowPara></flowRoot>)");
    const QString path = QDir(dataDir.path()).filePath(QStringLiteral("badge.svg"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 100">%1</svg>)")
                       .arg(body)
                       .toUtf8());
    }

    QAction* entry = nullptr;
    for (QAction* a : w.findChild<QMenu*>(QStringLiteral("miFile"))->actions())
        if (a->objectName() == QLatin1String("actImportSVG"))
            entry = a;
    ASSERT_NE(entry, nullptr);
    prompts.fileNames.push_back(path);
    prompts.answers.push_back(Prompts::Answer::Yes);
    prompts.texts.push_back(QStringLiteral("299"));
    {
        ClickDuringEachDialog clicking(lineTool);
        entry->trigger();
        EXPECT_EQ(clicking.shown.join(u'|').toStdString(),
                  "Reading the SVG file badge.svg…|Adding the shapes of the SVG file…");
        // Ends once what was posted during the last dialog has been handled, or after 10 s.
        EXPECT_TRUE(clicking.shown.isEmpty() || waitUntil([&] { return clicking.handled; }, 10000));
    }
    EXPECT_EQ(w.editorCore().currentTool(), tool) << "a click during the import was carried out";
    EXPECT_FALSE(lineTool->isChecked());

    EXPECT_EQ(w.editorCore().document().count(), 301) << "the drawn lines alone";
    const TRectF box = getBoundaryOfPaths(
        std::vector<TVek_Path>(w.editorCore().document().begin(), w.editorCore().document().end()));
    EXPECT_NEAR(box.width(), 299.0, 0.01);
    EXPECT_NEAR(box.height(), 60.0, 0.01);
    EXPECT_EQ(prompts.messageTexts().join(u'|').toStdString(),
              "2 elements hidden in the file (display: none) were not imported\n"
              "One element made invisible in the file (visibility: hidden) was not imported\n"
              "One text flowed into a frame was not imported, nor its frame");
}
