#include "widgets/pdf_viewer.h"
#include "core/errors.h"
#include "support/recording_prompts.h"
#include "support/test_pdf.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPdfDocument>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// 4 × 2 inches and 3 × 5 inches.
const QSize kWide(288, 144);
// Sizes are in points, 72 to the inch: 216 / 72 = 3 and 360 / 72 = 5.
const QSize kTall(216, 360);

class PdfViewerTest : public ::testing::Test {
protected:
    // A failed write is recorded but the path still comes back, so the test goes on. Calls with
    // the same name share one path, so a test needing two files at once must name them.
    QString pdfOf(const QList<QSize>& pages, const QString& name = QStringLiteral("plan.pdf")) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeTestPdf(path, pages));
        return path;
    }

    QStringList itemTexts() const {
        QStringList texts;
        for (int i = 0; i < viewer.ListBox1->count(); ++i)
            texts << viewer.ListBox1->item(i)->text();
        return texts;
    }

    // The order of these members matters: the viewer is built last, from prompts that already
    // exist, and destroyed first, while the folder with its open file is still there.
    QTemporaryDir dir;
    RecordingPrompts prompts;
    TfrmPDFViewer viewer{prompts};
};

}  // namespace

TEST_F(PdfViewerTest, SmallFilesHaveEveryPageTickedLargerOnesNone) {
    struct Case {
        int pages;
        bool ticked;
    };
    // Two and three pages sit on either side of the limit up to which pages come ticked.
    for (const Case& c : std::vector<Case>{{1, true}, {2, true}, {3, false}, {5, false}}) {
        viewer.setPDF(pdfOf(QList<QSize>(c.pages, kTall)));
        ASSERT_EQ(viewer.ListBox1->count(), c.pages);
        EXPECT_EQ(itemTexts().front(), QStringLiteral("Page 1"));
        EXPECT_EQ(itemTexts().back(), QStringLiteral("Page ") + QString::number(c.pages));
        for (int i = 0; i < c.pages; ++i)
            EXPECT_EQ(viewer.ListBox1->item(i)->checkState() == Qt::Checked, c.ticked) << c.pages << " pages";
        EXPECT_EQ(viewer.btnLS_Import->isEnabled(), c.ticked) << c.pages << " pages";
        EXPECT_EQ(viewer.chosenPages().size(), c.ticked ? c.pages : 0);
    }
}

TEST_F(PdfViewerTest, ImportIsEnabledExactlyWhileAPageIsTicked) {
    viewer.setPDF(pdfOf({kTall, kTall, kWide}));
    EXPECT_FALSE(viewer.btnLS_Import->isEnabled());
    viewer.ListBox1->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(viewer.btnLS_Import->isEnabled());
    // Page numbers are zero-based here although the list's labels start at 1: "Page 3" is 2.
    EXPECT_EQ(viewer.chosenPages(), QList<int>{2});
    // The first page is ticked after the third yet comes out first, so the result follows the
    // list's order, not the order of ticking.
    viewer.ListBox1->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(viewer.chosenPages(), (QList<int>{0, 2}));
    viewer.ListBox1->item(0)->setCheckState(Qt::Unchecked);
    viewer.ListBox1->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(viewer.btnLS_Import->isEnabled());
}

TEST_F(PdfViewerTest, OpeningAnotherFileStartsAfresh) {
    viewer.setPDF(pdfOf({kTall, kTall, kTall}, QStringLiteral("three.pdf")));
    // Leaves a tick in a file that opens unticked, so there is state the next file must not
    // inherit.
    viewer.ListBox1->item(1)->setCheckState(Qt::Checked);
    viewer.setPDF(pdfOf({kWide}, QStringLiteral("one.pdf")));
    EXPECT_EQ(itemTexts(), QStringList{QStringLiteral("Page 1")});
    EXPECT_EQ(viewer.pageCount(), 1);
    // The first file's pages are all tall, so a wide page 0 can only come from the second file.
    EXPECT_EQ(viewer.pageSizeInPoints(0), QSizeF(kWide));
}

TEST_F(PdfViewerTest, SelectingAnItemShowsItsPageFittedIntoTheBox) {
    viewer.show();
    viewer.setPDF(pdfOf({kTall, kWide}));

    struct Case {
        std::string name;
        QSize window;
        int row;
        bool byHeight;  // the page fills the box's height, else its width
    };
    // The page fills the height when the box is wider in proportion than the page, else the width.
    // The tall page's ratio is 216 / 360 = 0.6, the wide one's 288 / 144 = 2.
    const std::vector<Case> cases = {
        {"portrait page in a wide window", {900, 400}, 0, true},
        {"portrait page in a narrow window", {300, 900}, 0, false},
        {"wide page in a squarer window", {900, 600}, 1, false},
    };
    for (const Case& c : cases) {
        viewer.resize(c.window);
        // The second case stays on row 0, so no selection changes there and the page must be
        // refitted by the resize alone.
        viewer.ListBox1->setCurrentRow(c.row);
        QApplication::processEvents();  // the layout gives the scroll box its new size
        EXPECT_EQ(viewer.viewPageNumber(), c.row + 1) << c.name;
        const QSize box = viewer.ScrollBox->viewport()->size();
        const QSize view = viewer.FPdfView->size();
        if (c.byHeight)
            EXPECT_EQ(view.height(), box.height()) << c.name;
        else
            EXPECT_EQ(view.width(), box.width()) << c.name;
        const QSizeF page = viewer.pageSizeInPoints(c.row);
        // The view has whole pixels, so its ratio is slightly off: 181 × 300 instead of 180 × 300
        // gives 0.603 for 0.6.
        EXPECT_NEAR(double(view.width()) / view.height(), page.width() / page.height(), 0.02) << c.name;
        EXPECT_FALSE(viewer.FPdfView->pixmap().isNull()) << c.name;
    }
}

TEST_F(PdfViewerTest, PagesRenderOnWhiteAtTheAskedSize) {
    viewer.setPDF(pdfOf({kWide}));
    // 400 × 200 keeps the page's 2:1 shape, so the drawing is scaled without distortion.
    const QImage page = viewer.renderPage(0, QSize(400, 200));
    ASSERT_EQ(page.size(), QSize(400, 200));
    // The bar drawn at the top-left corner, white (not transparent) elsewhere.
    EXPECT_EQ(page.pixel(10, 5), 0xFF000000u);
    EXPECT_EQ(page.pixel(300, 150), 0xFFFFFFFFu);
    // An empty size, or an index past the last page (the only page is 0), gives a null image
    // instead of an exception.
    EXPECT_TRUE(viewer.renderPage(0, QSize()).isNull());
    EXPECT_TRUE(viewer.renderPage(1, QSize(10, 10)).isNull());
}

TEST_F(PdfViewerTest, ProtectedFileAsksOnceForThePassword) {
    const QString file = QStringLiteral(TESVANO_TEST_DATA "/protected.pdf");
    struct Case {
        std::string name;
        std::optional<QString> answer;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"right password", QStringLiteral("secret"), true},
        {"wrong password", QStringLiteral("guess"), false},
        {"cancelled", std::nullopt, false},
    };
    for (const Case& c : cases) {
        // All cases share one viewer and one recorder, so the captions of the case before must go
        // first.
        prompts.dialogCaptions.clear();
        prompts.texts = {c.answer};
        if (c.opens) {
            viewer.setPDF(file);
            EXPECT_EQ(itemTexts(), (QStringList{QStringLiteral("Page 1"), QStringLiteral("Page 2")})) << c.name;
        } else {
            try {
                viewer.setPDF(file);
                ADD_FAILURE() << c.name << ": opened";
            } catch (const FileError& e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Password required or incorrect password")))
                    << c.name;
            }
            // The first case left two pages listed, so a count of 0 shows that a failed opening
            // also clears the earlier file.
            EXPECT_EQ(viewer.ListBox1->count(), 0) << c.name;
        }
        // A single caption also means that a wrong password is not followed by a second question.
        EXPECT_EQ(prompts.dialogCaptions, std::vector<QString>{QStringLiteral("Enter Password")}) << c.name;
        EXPECT_TRUE(prompts.texts.empty()) << c.name;
    }
}

TEST_F(PdfViewerTest, FileThatIsNoPdfIsRefused) {
    const QString path = dir.filePath(QStringLiteral("fake.pdf"));
    {
        // The block ends f's life, which flushes and closes the file before the viewer reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a pdf at all");
    }
    for (const QString& name : {path, dir.filePath(QStringLiteral("missing.pdf"))}) {
        EXPECT_THROW(viewer.setPDF(name), FileError);
        EXPECT_EQ(viewer.ListBox1->count(), 0);
        EXPECT_FALSE(viewer.btnLS_Import->isEnabled());
        EXPECT_TRUE(prompts.dialogCaptions.empty());
    }
}

TEST_F(PdfViewerTest, ChoosingReturnsWhetherImportWasPressed) {
    // Two pages come ticked, so Import is enabled from the start; click() on a disabled button
    // would do nothing.
    const QString file = pdfOf({kTall, kWide});
    for (QPushButton* button : {viewer.btnLS_Import, viewer.btnPDFViewer_cancel}) {
        // Queued before the call, because choosePages returns only after a button was pressed; the
        // click arrives in its event loop.
        QTimer::singleShot(0, button, &QPushButton::click);
        EXPECT_EQ(viewer.choosePages(file), button == viewer.btnLS_Import);
    }
    viewer.closeDocument();
    EXPECT_EQ(viewer.pageCount(), 0);
}
