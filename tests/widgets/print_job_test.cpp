// Invariants under test: printed to PDF, a page is the paper chosen (A4,
// portrait or landscape), a model length lands on the paper at true scale
// times the calibration on the axis the orientation gives, the corner ruler
// sits 5 mm outside the printable area's corner, neighbouring tiles repeat
// the overlap, and a page that fails while being painted leaves no file.
// Lengths are measured on 1200-dpi renders of small regions (poppler).
#include "widgets/print_job.h"

#include "canvas/canvas_painter.h"
#include "canvas/colour_scheme.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "model/draw_pallet.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "support/poppler.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QTemporaryDir>

#include "support/ordinary_user.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double kTolerance = 0.05;  // mm on paper

// A drawing painted for paper by the canvas painter: black lines 3 device
// pixels (0.06 mm) wide, with flat ends.
struct Paper {
    Paper() { layer = doc.Layers().front(); }

    void addLine(TPointF a, TPointF b) {
        TVek_Path s(0, 0xFF000000, 3.0f, TStrokeDash::Solid, ++lastId);  // 3 device pixels
        s.drawLinePath(a, b);
        doc.add(s, layer);
    }
    // A plus sign of 4 mm arms at p.
    void addMarker(TPointF p) {
        addLine(p - TPointF(0, 2), p + TPointF(0, 2));
        addLine(p - TPointF(2, 0), p + TPointF(2, 0));
    }

    auto painter() {
        return [this](QPainter& p, const TViewTransform& view, QSizeF size) {
            TCanvasState state;
            state.document = &doc;
            state.palette = &palette;
            state.intersections = &intersections;
            state.scheme = applyBackgroundColorScheme(false, palette);
            state.view = view;
            state.canvasSize = size;
            state.activeLayer = layer;
            state.print.isPrinting = true;
            state.print.printInColor = false;
            paintCanvas(p, state);
        };
    }

    TShapeList doc;
    TPalletList palette;
    TIntersections intersections;
    int layer = 0;
    int lastId = 0;
};

TPrinterChoice a4Pdf(const QString& file, bool landscape) {
    TPrinterChoice choice;
    choice.outputFileName = file;
    choice.pageLayout = QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    return choice;
}

TPrintJob jobFor(const TPrinterChoice& choice, TPointF calibration, std::vector<TPointF> topLefts) {
    TPrintJob job;
    job.page = pageSetupFromLayout(choice.pageLayout);
    job.ratio = calibrationRatio(calibration, job.page.landscape());
    job.areaSize = {job.page.printableSize().x / job.ratio.x, job.page.printableSize().y / job.ratio.y};
    for (TPointF tl : topLefts)
        job.pages.push_back({tl, 0});
    return job;
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

bool isWholePdf(const QString& path) {
    QFile printed(path);
    const QByteArray pdf = printed.open(QIODevice::ReadOnly) ? printed.readAll() : QByteArray();
    return pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF");
}

class PrintJobTest : public ::testing::Test {
protected:
    QString file(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
    Paper paper;
};

}  // namespace

TEST_F(PrintJobTest, A4PagesInBothOrientations) {
    paper.addLine({0, 0}, {10, 10});
    for (bool landscape : {false, true}) {
        const QString out = file(landscape ? "landscape.pdf" : "portrait.pdf");
        const TPrinterChoice choice = a4Pdf(out, landscape);
        runPrintJob(choice, jobFor(choice, {100, 100}, {{0, 0}, {100, 0}}), paper.painter());
        const std::vector<QSizeF> sizes = pdfPageSizes(out);
        ASSERT_EQ(sizes.size(), 2u) << (landscape ? "landscape" : "portrait");
        for (const QSizeF& size : sizes) {
            EXPECT_NEAR(size.width(), landscape ? 841.89 : 595.28, 0.01);
            EXPECT_NEAR(size.height(), landscape ? 595.28 : 841.89, 0.01);
        }
    }
}

TEST_F(PrintJobTest, LongSideLineAtTrueScaleTimesTheCalibration) {
    struct Case {
        const char* name;
        bool landscape;
        TPointF calibration;
        double length;  // on paper
    };
    const Case cases[] = {
        {"portrait 100", false, {100, 100}, 250.0},
        {"portrait 101, 99", false, {101, 99}, 250.0 * 100.0 / 99.0},
        {"landscape 100", true, {100, 100}, 250.0},
        {"landscape 101, 99", true, {101, 99}, 250.0 * 100.0 / 99.0},
    };
    // Vertical in portrait, horizontal in landscape: 250 mm from (50, 10).
    paper.addLine({50, 10}, {50, 260});
    paper.addLine({10, 50}, {260, 50});
    for (const Case& c : cases) {
        const QString out = file("line.pdf");
        const TPrinterChoice choice = a4Pdf(out, c.landscape);
        const TPrintJob job = jobFor(choice, c.calibration, {{0, 0}});
        runPrintJob(choice, job, paper.painter());
        // Model point m lands at (m + margin) × ratio on paper.
        const TPointF r = job.ratio;
        const auto onPaper = [r](TPointF m) { return TPointF((m.x + 15) * r.x, (m.y + 15) * r.y); };
        const TPointF a = onPaper(c.landscape ? TPointF(10, 50) : TPointF(50, 10));
        const TPointF b = onPaper(c.landscape ? TPointF(260, 50) : TPointF(50, 260));
        const auto start = darkExtentOnPage(out, 1, a.x - 1, a.y - 1, 2, 2);
        const auto end = darkExtentOnPage(out, 1, b.x - 1, b.y - 1, 2, 2);
        ASSERT_TRUE(start && end) << c.name;
        const double measured = c.landscape ? end->right - start->left : end->bottom - start->top;
        EXPECT_NEAR(measured, c.length, kTolerance) << c.name;
    }
}

TEST_F(PrintJobTest, CornerRulerOfAPortraitPage) {
    paper.addLine({50, 50}, {60, 60});
    const QString out = file("ruler.pdf");
    const TPrinterChoice choice = a4Pdf(out, false);
    runPrintJob(choice, jobFor(choice, {100, 100}, {{0, 0}}), paper.painter());
    // Corner 0: 5 mm outside the printable area's bottom-right (195, 282),
    // the horizontal arm running 100 mm to the left.
    const auto left = darkExtentOnPage(out, 1, 99, 286.5, 2, 1);
    const auto right = darkExtentOnPage(out, 1, 199, 286.5, 2, 1);
    const auto middle = darkExtentOnPage(out, 1, 144, 286, 2, 2);  // between two ticks
    ASSERT_TRUE(left && right && middle);
    EXPECT_NEAR(left->left, 100.0, kTolerance);
    EXPECT_NEAR(right->right, 200.0, kTolerance);
    EXPECT_NEAR(middle->centerY(), 287.0, kTolerance);
}

TEST_F(PrintJobTest, NeighbouringTilesRepeatTheOverlap) {
    struct Case {
        const char* name;
        bool landscape;
        int pages;
    };
    for (const Case& c : {Case{"portrait", false, 2}, Case{"landscape", true, 4}}) {
        const QString out = file("tiles.pdf");
        const TPrinterChoice choice = a4Pdf(out, c.landscape);
        const TPageSetup page = pageSetupFromLayout(choice.pageLayout);
        // Tiles laid out in preview pixels, as the preview does.
        const float dpi = 61.3f;
        const TRectF boundary(-5, -5, 400, 400);
        const TPointF area = printAreaSize(page, dpi, {1, 1});
        std::vector<TPrintPage> pages(std::size_t(c.pages));
        resetTile(pages, 2, area, 10.0f / 25.4f * dpi);
        std::vector<TPointF> topLefts;
        for (const TPrintPage& p : pages)
            topLefts.push_back(pageTopLeft(p.offset, dpi, boundary));
        TPrintJob job = jobFor(choice, {100, 100}, topLefts);
        job.tileMarks = true;
        job.maskMargins = true;
        // A marker in the overlap of all tiles, off the overlap marks' lines.
        const TPointF printable = page.printableSize();
        const TPointF marker = topLefts[0] + printable - TPointF(3, 3);
        Paper drawing;
        drawing.addMarker(marker);
        runPrintJob(choice, job, drawing.painter());

        const auto markerOn = [&](int pageIdx) {
            const TPointF p = marker - topLefts[std::size_t(pageIdx)] + TPointF(15, 15);
            // The vertical arm below the centre and the horizontal arm right of it.
            const auto x = darkExtentOnPage(out, pageIdx + 1, p.x - 1, p.y + 1, 2, 0.5);
            const auto y = darkExtentOnPage(out, pageIdx + 1, p.x + 1, p.y - 1, 0.5, 2);
            EXPECT_TRUE(x && y) << c.name << " page " << pageIdx + 1;
            return x && y ? TPointF(float(x->centerX()), float(y->centerY())) : TPointF();
        };
        const TPointF first = markerOn(0);
        const TPointF right = markerOn(1);
        EXPECT_NEAR(first.x - right.x, printable.x - 10.0f, kTolerance) << c.name;
        EXPECT_NEAR(first.y - right.y, 0.0, kTolerance) << c.name;
        if (c.pages == 4) {
            const TPointF below = markerOn(2);
            EXPECT_NEAR(first.y - below.y, printable.y - 10.0f, kTolerance) << c.name;
        }
    }
}

TEST_F(PrintJobTest, AFailingPageLeavesNoFileAndTheEarlierOneAsItWas) {
    const QString out = file("failed.pdf");
    QFile earlier(out);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    const TPrinterChoice choice = a4Pdf(out, false);
    int painted = 0;
    const auto failing = [&painted](QPainter&, const TViewTransform&, QSizeF) {
        if (++painted == 2)
            throw UserError(QStringLiteral("broken page"));
    };
    EXPECT_THROW(runPrintJob(choice, jobFor(choice, {100, 100}, {{0, 0}, {10, 0}, {20, 0}}), failing), UserError);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("failed.pdf")})
        << "no temporary file is left";
}

// Another window's start-up clears the temporary files killed writers left,
// also beside a print's target: the print being written at that moment is
// not one of them, and the print lands whole.
TEST_F(PrintJobTest, ACleanUpWhileThePrintIsWrittenLeavesItAlone) {
    const QString out = file("print.pdf");
    const TPrinterChoice choice = a4Pdf(out, false);
    int removed = -1;
    QStringList beside;
    const auto painter = paper.painter();
    const auto cleaningUp = [&](QPainter& p, const TViewTransform& view, QSizeF size) {
        beside = QDir(dir.path()).entryList(QDir::Files);
        removed = removeStaleTemporaryFilesBeside(out);
        painter(p, view, size);
    };
    paper.addLine({0, 0}, {10, 10});
    ASSERT_NO_THROW(runPrintJob(choice, jobFor(choice, {100, 100}, {{0, 0}}), cleaningUp));
    ASSERT_EQ(beside.size(), 1) << "the print is written to a temporary file beside its target";
    EXPECT_TRUE(beside.front().startsWith(QStringLiteral("print.pdf") + QLatin1String(kTemporaryFileMarker)))
        << beside.front().toStdString();
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("print.pdf")});
    QFile printed(out);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray pdf = printed.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF")) << pdf.size() << " bytes";
}

// A print over a read-only PDF replaces it, as a save replaces a read-only
// project, and the new PDF is read-only as the old one was. The printer
// opens its temporary file by name, so its owner must be able to write it
// (the super-user could anyway: the mode is looked at).
TEST_F(PrintJobTest, APrintOverAReadOnlyPdfReplacesItAndKeepsItsMode) {
    const QString out = file("read-only.pdf");
    QFile earlier(out);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), 0444), 0);
    const TPrinterChoice choice = a4Pdf(out, false);
    mode_t during = 0;
    const auto painter = paper.painter();
    const auto looking = [&](QPainter& p, const TViewTransform& view, QSizeF size) {
        const QStringList temporary = QDir(dir.path()).entryList({QLatin1String("*") + kTemporaryFileMarker + "*"});
        if (temporary.size() == 1)
            during = modeOf(file(temporary.front().toUtf8().constData()));
        painter(p, view, size);
    };
    paper.addLine({0, 0}, {10, 10});
    ASSERT_NO_THROW(runPrintJob(choice, jobFor(choice, {100, 100}, {{0, 0}}), looking));
    EXPECT_TRUE(during & S_IWUSR) << "the printer's file is " << std::oct << during;
    EXPECT_TRUE(isWholePdf(out));
    EXPECT_EQ(modeOf(out), mode_t(0444));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("read-only.pdf")});
}

// A PDF that cannot be written says why, in the system's words: here its
// folder is a file, which binds the super-user too.
TEST_F(PrintJobTest, APdfThatCannotBeWrittenNamesTheReason) {
    QFile plain(file("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString out = file("plain") + QStringLiteral("/print.pdf");
    const TPrinterChoice choice = a4Pdf(out, false);
    QString message;
    try {
        runPrintJob(choice, jobFor(choice, {100, 100}, {{0, 0}}), paper.painter());
    } catch (const UserError& e) {
        message = e.message();
    }
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(out))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR)))) << message.toStdString();
}

// The same print as an ordinary user, whom file modes bind (the super-user
// drops to "nobody"), in a child process: the read-only PDF is replaced.
TEST_F(PrintJobTest, AnOrdinaryUsersReadOnlyPdfIsReplaced) {
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString out = file("read-only.pdf");
    const TPrinterChoice choice = a4Pdf(out, false);
    const TPrintJob job = jobFor(choice, {100, 100}, {{0, 0}});
    paper.addLine({0, 0}, {10, 10});
    const ordinaryuser::Outcome outcome = ordinaryuser::run([&] {
        QFile earlier(out);
        if (!earlier.open(QIODevice::WriteOnly) || earlier.write("earlier") != 7 ||
            !earlier.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther))
            throw UserError(QStringLiteral("the earlier file could not be made"));
        earlier.close();
        runPrintJob(choice, job, paper.painter());
    });
    if (!outcome.ran)
        GTEST_SKIP() << "cannot become an ordinary user here";
    ASSERT_FALSE(outcome.failed) << outcome.message.toStdString();
    EXPECT_TRUE(isWholePdf(out));
    EXPECT_EQ(modeOf(out), mode_t(0444));
}
