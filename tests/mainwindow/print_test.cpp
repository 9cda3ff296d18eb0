// Invariants under test: Ctrl+P runs offscreen from the shortcut through
// the print and page-setup prompts to the preview and, on "Print", to a PDF
// of the pages switched on; the page edits made in the preview are the
// document's (saved with the project), the canvas's view is as before, and
// "Close" prints nothing but keeps the colour and ruler choices. A page
// setup without room to print is refused with a message, and the preview's
// "Page Settings" always asks.
#include "main_window_fixture.h"

#include "widgets/print_preview.h"
#include "mainwindow/canvas_link.h"
#include "io/project_file.h"
#include "model/vek_path.h"
#include "support/poppler.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

TPrinterChoice a4Pdf(const QString& file, QPageLayout::Orientation orientation = QPageLayout::Portrait,
                     qreal margin = 15) {
    TPrinterChoice choice;
    choice.outputFileName = file;
    choice.pageLayout = QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(margin, margin, margin, margin),
                                    QPageLayout::Millimeter);
    choice.pageLayout.setMode(QPageLayout::FullPageMode);
    choice.pageLayout.setMargins(QMarginsF(margin, margin, margin, margin));
    return choice;
}

void click(QWidget* box, QPointF at, Qt::MouseButton button) {
    QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
}

}  // namespace

class PrintTest : public MainWindowTest {
protected:
    TfrmTesvano& startWithDrawing() {
        window = std::make_unique<TfrmTesvano>(prompts, quietServices().own());
        window->show();
        QApplication::processEvents();
        TVek_Path line(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
        line.drawLinePath({0, 0}, {300, 120});
        addShape(*window, line);
        return *window;
    }

    // Ctrl+P; inPreview acts on the shown preview and closes it. False when
    // the preview never came.
    bool printFromShortcut(TfrmTesvano& w, const std::function<void(TfrmPreview&)>& inPreview) {
        QAction* print = w.findChild<QAction*>(QStringLiteral("actPrint"));
        EXPECT_NE(print, nullptr);
        if (!print)
            return false;
        EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        bool shown = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* preview = w.findChild<TfrmPreview*>();
            if (shown || !preview || !preview->isVisible())
                return;
            shown = true;
            poll.stop();
            inPreview(*preview);
        });
        poll.start();
        print->trigger();
        QElapsedTimer clock;
        clock.start();
        // The preview opens from a one-shot timer after the dialogs.
        while (!(shown && !w.findChild<TfrmPreview*>()->isVisible()) && clock.elapsed() < 20000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return shown;
    }
    QString target(const char* name) const { return QDir(dataDir.path()).filePath(QString::fromLatin1(name)); }
};

TEST_F(PrintTest, ShortcutToPdfWithThePreviewsPageEdits) {
    TfrmTesvano& w = startWithDrawing();
    const TViewTransform view = w.canvasController().canvas().view();
    const QString pdf = target("pages.pdf");
    prompts.printerChoices.push_back(a4Pdf(pdf));  // the print dialog: PDF
    prompts.printerChoices.push_back(a4Pdf(pdf));  // the page setup: A4, 15 mm
    w.setProjectChanged(false);

    const bool shown = printFromShortcut(w, [](TfrmPreview& p) {
        EXPECT_FALSE(p.btnRemovePage->isEnabled());
        p.btnAddPage->click();
        p.btnAddPage->click();
        EXPECT_TRUE(p.btnRemovePage->isEnabled());
        click(p.pbPreview, p.pageRect(1).center(), Qt::RightButton);  // page 2 off
        click(p.pbPreview, p.pageRect(0).center(), Qt::LeftButton);   // page 1's scale to corner 1
        p.btnExecutePrint->click();
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(prompts.printDialogs, 1);
    EXPECT_EQ(prompts.pageSetupDialogs, 1);
    EXPECT_TRUE(prompts.messages.size() == 1 && prompts.messages[0].kind == Prompts::Kind::Information)
        << "only the note on the corner rulers";

    const std::vector<QSizeF> sizes = pdfPageSizes(pdf);
    ASSERT_EQ(sizes.size(), 2u) << "three pages, the middle one off";
    EXPECT_NEAR(sizes[0].width(), 595.28, 0.01);
    EXPECT_NEAR(sizes[0].height(), 841.89, 0.01);

    const std::vector<TPrintPage>& pages = w.editorCore().document().printPages();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].scalePos, 1);
    EXPECT_FALSE(pages[1].target);
    EXPECT_TRUE(w.editorCore().document().IsChanged());
    const TProject saved = readProject(projectFileBytes(w.editorCore().document(), w.editorCore().tracing().FBackdrops),
                                       QString(), TProjectReadContext{});
    ASSERT_EQ(saved.document.printPages().size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const TPrintPage& back = saved.document.printPages()[i];
        EXPECT_EQ(back.target, pages[i].target);
        EXPECT_EQ(back.scalePos, pages[i].scalePos);
        EXPECT_NEAR(back.offset.x, pages[i].offset.x, 1e-3);
        EXPECT_NEAR(back.offset.y, pages[i].offset.y, 1e-3);
    }
    EXPECT_EQ(w.canvasController().canvas().view(), view);
    EXPECT_FALSE(w.state().printing.FIsPrinting);
    EXPECT_FALSE(w.state().printing.FIsPrintPreviewing);
    EXPECT_TRUE(w.state().printing.FIsPrintAreaAvailable);
}

TEST_F(PrintTest, CloseKeepsTheColourAndRulerChoicesAndPrintsNothing) {
    TfrmTesvano& w = startWithDrawing();
    const bool colour = w.state().services.FOptions.FPrintInColor;
    const bool inside = w.state().services.FOptions.FPrintRulerInside;
    const QString pdf = target("closed.pdf");
    prompts.printerChoices.push_back(a4Pdf(pdf));
    prompts.printerChoices.push_back(a4Pdf(pdf));
    prompts.printerChoices.push_back(a4Pdf(pdf, QPageLayout::Landscape));  // the preview's "Page Settings"

    const bool shown = printFromShortcut(w, [&](TfrmPreview& p) {
        EXPECT_EQ(p.chkPrintInColor->isChecked(), colour);
        EXPECT_FALSE(p.pageSetupValues().landscape());
        p.btnPageSetup->click();
        EXPECT_TRUE(p.pageSetupValues().landscape()) << "Page Settings asked and took the answer";
        p.chkPrintInColor->setChecked(!colour);
        p.chkPreview_RulerInside->setChecked(!inside);
        p.btnClosePrintPreview->click();
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(prompts.pageSetupDialogs, 2);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(w.state().services.FOptions.FPrintInColor, !colour);
    EXPECT_EQ(w.state().services.FOptions.FPrintRulerInside, !inside);
}

TEST_F(PrintTest, APageSetupWithoutRoomToPrintIsRefused) {
    TfrmTesvano& w = startWithDrawing();
    const QString pdf = target("refused.pdf");
    prompts.printerChoices.push_back(a4Pdf(pdf));
    prompts.printerChoices.push_back(a4Pdf(pdf, QPageLayout::Portrait, 110));  // 220 mm of a 210 mm width
    w.findChild<QAction*>(QStringLiteral("actPrint"))->trigger();
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].kind, Prompts::Kind::Error);
    EXPECT_FALSE(w.findChild<QTimer*>(QStringLiteral("timerPrint"))->isActive()) << "no preview follows";
}

TEST_F(PrintTest, NothingToPrint) {
    window = std::make_unique<TfrmTesvano>(prompts, quietServices().own());
    window->findChild<QAction*>(QStringLiteral("actPrint"))->trigger();
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("There is nothing to print.")});
    EXPECT_EQ(prompts.printDialogs, 0);
}

// The notes on printing send the user to a menu entry this window has, by
// the names it shows, and to the PDF entry of this system's print dialog.
TEST_F(PrintTest, NotesNameWhatThisWindowAndSystemOffer) {
    TfrmTesvano& w = startWithDrawing();
    prompts.printerChoices.push_back(std::nullopt);  // the print dialog cancelled
    w.findChild<QAction*>(QStringLiteral("actExportAsPDF"))->trigger();
    const QStringList texts = prompts.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("\"Print to File (PDF)\""))) << texts[0].toStdString();
    EXPECT_FALSE(texts[0].contains(QStringLiteral("Windows")) || texts[0].contains(QStringLiteral("macOS")));
    EXPECT_FALSE(texts[1].contains(QStringLiteral("exacktly")));

    const QRegularExpressionMatch path = QRegularExpression(QStringLiteral("\\[(.+)\\]->\\[(.+)\\]")).match(texts[1]);
    ASSERT_TRUE(path.hasMatch()) << texts[1].toStdString();
    bool found = false;
    for (QAction* top : w.findChild<QMenuBar*>()->actions())
        if (top->menu() && top->text().remove(QLatin1Char('&')) == path.captured(1))
            for (QAction* entry : top->menu()->actions())
                found = found || entry->text().remove(QLatin1Char('&')) == path.captured(2);
    EXPECT_TRUE(found) << path.captured(0).toStdString();
}

// Six landscape tiles in two columns reach far below the drawing: the
// preview shows every page whole.
TEST_F(PrintTest, EveryTileCanBeSeen) {
    TfrmTesvano& w = startWithDrawing();
    const QString pdf = target("tiles.pdf");
    prompts.printerChoices.push_back(a4Pdf(pdf, QPageLayout::Landscape));
    prompts.printerChoices.push_back(a4Pdf(pdf, QPageLayout::Landscape));
    const bool shown = printFromShortcut(w, [](TfrmPreview& p) {
        for (int i = 0; i < 5; ++i)
            p.btnAddPage->click();
        p.chkTilePrint->setChecked(true);
        const QRectF box(p.pbPreview->rect());
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(box.contains(p.pageRect(i))) << "page " << i + 1;
        EXPECT_GT(p.pageRect(4).top(), p.pageRect(2).top() + 1) << "a third row of tiles";
        p.btnClosePrintPreview->click();
    });
    ASSERT_TRUE(shown);
}

// Opening, resizing and closing the preview moves no page over the
// drawing: the offsets are saved as they were read, and the canvas shows
// each page where the preview had it.
TEST_F(PrintTest, ThePreviewKeepsThePageOffsetsItWasGiven) {
    TfrmTesvano& w = startWithDrawing();
    w.editorCore().printPages().assign(1, TPrintPage{});
    w.editorCore().printPages()[0].offset = TPointF(12.5f, -3.0f);
    const QString pdf = target("kept.pdf");
    prompts.printerChoices.push_back(a4Pdf(pdf));                         // File › Print…: OK
    prompts.printerChoices.push_back(a4Pdf(pdf, QPageLayout::Portrait));  // the page setup: Portrait, OK
    TPointF corner;
    const bool shown = printFromShortcut(w, [&](TfrmPreview& p) {
        corner = p.getOffsetRealPt(0);
        const float before = p.dpi();
        p.resize(p.width() + 300, p.height() + 200);
        QApplication::processEvents();
        EXPECT_NE(p.dpi(), before);
        EXPECT_NEAR(p.getOffsetRealPt(0).x, corner.x, 1e-3);
        EXPECT_NEAR(p.getOffsetRealPt(0).y, corner.y, 1e-3);
        p.btnClosePrintPreview->click();
    });
    ASSERT_TRUE(shown);
    const TRectF onCanvas = printPageRect(w.state().printing.FPageGeometry, w.editorCore().document(), 0);
    EXPECT_NEAR(onCanvas.left, corner.x, 1e-3);
    EXPECT_NEAR(onCanvas.top, corner.y, 1e-3);

    const TProject saved = readProject(projectFileBytes(w.editorCore().document(), w.editorCore().tracing().FBackdrops),
                                       QString(), TProjectReadContext{});
    ASSERT_EQ(saved.document.printPages().size(), 1u);
    EXPECT_NEAR(saved.document.printPages()[0].offset.x, 12.5, 1e-4);
    EXPECT_NEAR(saved.document.printPages()[0].offset.y, -3.0, 1e-4);
}
