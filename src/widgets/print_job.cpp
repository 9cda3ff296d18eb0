/*
 * Sends a print job's pages to a system printer or into a PDF file. runPrintJob picks the route: a
 * printer is driven directly, while a PDF is painted into a temporary file, has its page boxes
 * rewritten and then takes the target's place. Both routes go through makePrinter and printPages,
 * which builds one view per page and lets the caller's painter draw through it before the margin
 * mask, overlap marks and ruler are laid on top. The painter's state is saved and restored around
 * each layer, so no pen or opacity leaks into the next one.
 */
#include "widgets/print_job.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "i18n/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>


std::unique_ptr<QPrinter> makePrinter(const TPrinterChoice& choice) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (choice.toPdf()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(choice.outputFileName);
    } else {
        printer->setPrinterName(choice.printerName);
    }
    printer->setFullPage(true);
    printer->setPageSize(choice.pageLayout.pageSize());
    printer->setPageOrientation(choice.pageLayout.orientation());
    return printer;
}

TPrinterChoice printerChoiceOf(const QPrinter& printer, const QPageLayout& previous) {
    // Only one of the two names is filled, by the printer's output format; the other keeps its
    // default.
    TPrinterChoice choice;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        choice.outputFileName = printer.outputFileName();
    } else {
        choice.printerName = printer.printerName();
    }
    choice.pageLayout = previous;
    choice.pageLayout.setPageSize(printer.pageLayout().pageSize());
    choice.pageLayout.setOrientation(printer.pageLayout().orientation());
    return choice;
}

bool canPrint(const TPrinterChoice& choice) {
    if (choice.toPdf())
        return !choice.outputFileName.isEmpty();
    // The name is looked up anew among the system's printers, so one that has gone since it was
    // chosen gives a null info and false.
    return !QPrinterInfo::printerInfo(choice.printerName).isNull();
}

TViewTransform pageView(const TPrintJob& job, const TPrintJobPage& page, TPointF devicePerMm) {
    const TPageTransform t = printPageTransform(devicePerMm, job.ratio, page.topLeft, job.page.margin);
    TViewTransform view;
    view.FScale = t.scale;
    view.FOffset = t.offset;
    return view;
}

void maskPrinterMargins(QPainter& painter, QSizeF device, TPointF scale, const TPageMargins& m) {
    const qreal w = device.width();
    const qreal h = device.height();
    painter.save();
    // Full opacity, or the drawing would show through. Each rectangle is given by two opposite
    // corners, not by corner and size: at scale 10 a 15 mm top margin covers y from 0 to 150. The
    // strips overlap in the page's corners, which changes nothing as all are the same white.
    painter.setOpacity(1.0);
    const QBrush white(Qt::white);
    painter.fillRect(QRectF(QPointF(0, 0), QPointF(w, m.top * scale.y)), white);
    painter.fillRect(QRectF(QPointF(0, h - m.bottom * scale.y), QPointF(w, h)), white);
    painter.fillRect(QRectF(QPointF(0, 0), QPointF(m.left * scale.x, h)), white);
    painter.fillRect(QRectF(QPointF(w - m.right * scale.x, 0), QPointF(w, h)), white);
    painter.restore();
}

void drawModelLines(QPainter& painter, const TViewTransform& view, const std::vector<TLineMm>& lines) {
    for (const TLineMm& line : lines)
        painter.drawLine(view.realToScreen(line.from).toQPointF(), view.realToScreen(line.to).toQPointF());
}

void printCornerRuler(QPainter& painter, const TViewTransform& view, const TPrintJob& job,
                      const TPrintJobPage& page) {
    const TRectF area = rulerArea(page.topLeft, job.page, job.ratio);
    const std::vector<TLineMm> lines = cornerRulerLines(area, page.scalePos, job.rulerInside);
    if (lines.empty())
        return;
    painter.save();
    painter.setOpacity(1.0);
    QPen pen(Qt::black);
    // The view has already turned millimetres into device pixels, so the width counts pixels:
    // factor 2 gives 6. Flat caps end a stroke exactly at its end point, where Qt's default square
    // cap would lengthen the ruler by half a pen width at each end.
    pen.setWidthF(3.0 * job.thicknessFactor);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    drawModelLines(painter, view, lines);
    painter.restore();
}

namespace {

void printOnePage(QPainter& painter, const TPrintJob& job, const TPrintJobPage& page, QSizeF device,
                  TPointF devicePerMm, TPaperPainter paint) {
    const TViewTransform view = pageView(job, page, devicePerMm);
    painter.save();
    // The painter gets its state back even when paint throws, before the error travels on to
    // printPages, which aborts the job.
    try {
        paint(painter, view, device);
    } catch (...) {
        painter.restore();
        throw;
    }
    painter.restore();
    // The mask comes after the drawing but before the marks and the ruler, so strokes of theirs
    // that reach into a margin stay visible.
    if (job.maskMargins)
        maskPrinterMargins(painter, device, view.FScale, job.page.margin);
    if (job.tileMarks) {
        painter.save();
        painter.setOpacity(1.0);
        QPen pen(QColor(255, 0, 0));
        pen.setWidthF(3.0 * job.thicknessFactor);
        painter.setPen(pen);
        drawModelLines(painter, view,
                       tileOverlapMarks(TRectF(page.topLeft, page.topLeft + job.areaSize), job.tileOverlap));
        painter.restore();
    }
    printCornerRuler(painter, view, job, page);
}

// Qt writes each page's media box in whole points (A4 as 595 × 842) and
// puts the drawing's origin at its top-left corner. The box gets the
// paper's exact size, keeping that top-left corner (so its bottom edge
// leaves 0), and the cross-reference table and its start move along: the
// PDF is the paper chosen, the drawing where it was. A file of another make
// is left as it is.
void writeExactMediaBoxes(const QString& path, QSizeF points) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray pdf = file.readAll();
    file.close();
    const auto text = [](qreal v, int decimals) { return QByteArray::number(v, 'f', decimals); };
    const qreal top = qRound(points.height());
    // For A4, 595.2756 × 841.8898 points, top is 842 and the new box reads 0, 0.110236,
    // 595.275591, 842.000000.
    const QByteArray exact = "/MediaBox [0 " + text(top - points.height(), 6) + ' ' + text(points.width(), 6) + ' ' +
                             text(top, 6) + ']';
    QByteArray rounded;
    std::vector<qsizetype> found;
    // The rounded box is looked for with six decimals first, then as whole numbers; the first
    // spelling found is taken for the whole file.
    for (int decimals : {6, 0}) {
        rounded = "/MediaBox [0 0 " + text(qRound(points.width()), decimals) + ' ' + text(top, decimals) + ']';
        for (qsizetype at = pdf.indexOf(rounded); at >= 0; at = pdf.indexOf(rounded, at + 1))
            found.push_back(at);
        if (!found.empty())
            break;
    }
    // The leading newline keeps the search from matching the tail of "startxref". It also makes
    // xref point one byte before the table itself, hence the + 1 further down.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n");
    const qsizetype start = pdf.lastIndexOf("startxref\n");
    if (found.empty() || xref < 0 || start < xref)
        return;
    const qsizetype delta = exact.size() - rounded.size();
    // Maps an offset in the old file to the new one by counting the boxes replaced before it. With
    // delta 7 and two pages, an object between the two boxes moves by 7 and one behind both by 14.
    const auto moved = [&](qsizetype offset) {
        qsizetype before = 0;
        for (qsizetype at : found)
            before += at < offset ? 1 : 0;
        return offset + before * delta;
    };
    QByteArray out;
    out.reserve(pdf.size() + qsizetype(found.size()) * delta);
    qsizetype from = 0;
    for (qsizetype at : found) {
        out += pdf.mid(from, at - from);
        out += exact;
        from = at + rounded.size();
    }
    out += pdf.mid(from);
    // The table: "xref", "0 n", then n entries of 20 bytes, offset first.
    qsizetype line = out.indexOf('\n', moved(xref) + 6);
    const QList<QByteArray> head = out.mid(moved(xref) + 6, line - moved(xref) - 6).trimmed().split(' ');
    if (head.size() != 2)
        return;
    const int count = head[1].toInt();
    qsizetype entry = line + 1;
    for (int i = 0; i < count; ++i, entry += 20) {
        // Byte 17 of an entry, after a ten-digit offset, a space, a five-digit generation and a
        // space, is n for an object in use. Other entries hold no position to correct.
        if (entry + 20 > out.size() || out[entry + 17] != 'n')
            continue;
        bool ok = false;
        const qsizetype offset = out.mid(entry, 10).toLongLong(&ok);
        if (!ok)
            return;
        // Padded to ten digits again, since entries have a fixed width and the loop steps by 20
        // bytes.
        out.replace(entry, 10, QByteArray::number(moved(offset)).rightJustified(10, '0'));
    }
    // The 10 passes over "startxref" and its newline to the number behind it.
    const qsizetype number = moved(start) + 10;
    const qsizetype end = out.indexOf('\n', number);
    bool ok = false;
    const qsizetype xrefAt = out.mid(number, end - number).trimmed().toLongLong(&ok);
    // The recorded start must be the very table that was rewritten. Up to here all work is done in
    // memory, so each early return leaves the file as Qt wrote it.
    if (!ok || xrefAt != xref + 1)
        return;
    out.replace(number, end - number, QByteArray::number(moved(xref) + 1));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(out);
}

// "Could not write <target>: <reason>", in the user's language but for the
// reason, which is the system's.
QString couldNotWrite(const QString& target, const QString& reason) {
    return i18n::text(QStringLiteral("CouldNotWriteFile")).arg(QDir::toNativeSeparators(target)) +
           QStringLiteral(": ") + reason;
}

}  // namespace

void printPages(QPrinter& printer, const TPrintJob& job, TPaperPainter paint) {
    QPainter painter;
    if (!painter.begin(&printer))
        throw UserError(i18n::text(QStringLiteral("PrinterNotStarted")));
    const QSizeF device = printer.paperRect(QPrinter::DevicePixel).size();
    // Dots per inch to dots per millimetre: 600 dpi gives about 23.6, so 100 mm take some 2362
    // pixels before calibration.
    const qreal perMm = printer.resolution() / 25.4;
    const TPointF devicePerMm{float(perMm), float(perMm)};
    try {
        bool first = true;
        for (const TPrintJobPage& page : job.pages) {
            // Beginning the painter has already opened the first page; a newPage before it would
            // put out a blank sheet.
            if (!first && !printer.newPage())
                throw UserError(i18n::text(QStringLiteral("PrinterRefusedPage")));
            first = false;
            printOnePage(painter, job, page, device, devicePerMm, paint);
        }
    } catch (...) {
        // Aborted while the painter is still active, because ending the painter first would
        // complete the job with the pages painted so far.
        printer.abort();
        painter.end();
        throw;
    }
    // A false result means the output could not be completed, which would otherwise pass for a
    // successful print.
    if (!painter.end())
        throw UserError(i18n::text(QStringLiteral("PrintJobNotFinished")));
}

void runPrintJob(const TPrinterChoice& choice, const TPrintJob& job, TPaperPainter paint) {
    // An empty job is no error: nothing is opened, and an earlier PDF of that name stays.
    if (job.pages.empty())
        return;
    if (!choice.toPdf()) {
        const std::unique_ptr<QPrinter> printer = makePrinter(choice);
        printPages(*printer, job, paint);
        return;
    }
    const QString target = QFileInfo(choice.outputFileName).absoluteFilePath();
    try {
        // The printer writes a locked temporary file beside the target: a
        // clean-up in another window's start-up leaves it alone.
        writeFileAtomicallyThrough(target, [&](const QString& temporary) {
            // The printer opens the file by its name and says only that it
            // did not start when it cannot; opened here first, the file
            // tells why.
            QFile opening(temporary);
            if (!opening.open(QIODevice::WriteOnly))
                throw FileError(couldNotWrite(target, opening.errorString()));
            opening.close();
            TPrinterChoice toTemporary = choice;
            toTemporary.outputFileName = temporary;
            {
                const std::unique_ptr<QPrinter> printer = makePrinter(toTemporary);
                printPages(*printer, job, paint);
            }  // the printer lets go of the file
            // Qt's points are whole; the millimetres of the paper are exact.
            writeExactMediaBoxes(temporary,
                                 choice.pageLayout.fullRect(QPageLayout::Millimeter).size() * (72.0 / 25.4));
        });
    } catch (const FileWriteError& e) {
        // Worded like the failed opening above, so the user reads the name chosen and not the
        // temporary one.
        throw FileError(couldNotWrite(target, e.reason()));
    }
}
