#pragma once

// Sending print pages to a printer or a PDF file: each page painted at
// true scale through its own view, the margins masked where asked, the
// tile-overlap marks and the 100 mm corner ruler on top.

#include "canvas/view_transform.h"
#include "core/function_ref.h"
#include "io/print_layout.h"
#include "tools/prompts.h"

#include <QSizeF>

#include <memory>
#include <vector>

class QPainter;
class QPrinter;

// A printer for the choice: high resolution, full page (the painter's
// origin is the paper's corner), the choice's paper and orientation.
std::unique_ptr<QPrinter> makePrinter(const TPrinterChoice& choice);
// What a print dialog left on the printer; margins are kept from before,
// since a full-page printer has none of its own.
TPrinterChoice printerChoiceOf(const QPrinter& printer, const QPageLayout& previous);
// A PDF file can always be written; a system printer must exist.
bool canPrint(const TPrinterChoice& choice);

struct TPrintJobPage {
    TPointF topLeft;   // model mm of the printable area's top-left corner
    int scalePos = 0;  // corner of the ruler; 4 none
};

// One run: the paper, the calibration and the preview's options.
struct TPrintJob {
    TPageSetup page;
    TPointF ratio{1.0f, 1.0f};        // calibration ratio per axis
    TPointF areaSize;                 // printable area of one page, model mm
    std::vector<TPrintJobPage> pages; // the pages to print, in order
    bool maskMargins = false;         // paint the margins white after the drawing
    bool tileMarks = false;
    float tileOverlap = 10.0f;        // mm
    bool rulerInside = false;
    float thicknessFactor = 1.0f;
};

// Paints the drawing for paper through a view onto a device of that size
// (device pixels).
using TPaperPainter = TFunctionRef<void(QPainter&, const TViewTransform&, QSizeF)>;

// The view that prints page on a device with devicePerMm pixels per paper millimetre.
TViewTransform pageView(const TPrintJob& job, const TPrintJobPage& page, TPointF devicePerMm);

// Paints the four margin strips of a device page white.
void maskPrinterMargins(QPainter& painter, QSizeF device, TPointF scale, const TPageMargins& margin);
// Draws strokes given in model millimetres through the view.
void drawModelLines(QPainter& painter, const TViewTransform& view, const std::vector<TLineMm>& lines);
// The ruler of one page: black, 3 × the thickness factor device pixels wide.
void printCornerRuler(QPainter& painter, const TViewTransform& view, const TPrintJob& job, const TPrintJobPage& page);

// Prints every page of the job on printer (already set up). A failure
// while a page is painted aborts the printer and is thrown on.
void printPages(QPrinter& printer, const TPrintJob& job, TPaperPainter paint);

// The whole run to the choice. A PDF is written under a temporary name and
// takes its own name only when complete, so a failed run leaves no partial
// file and an earlier file of that name as it was; an earlier read-only
// file is replaced and the new one is read-only too. Throws UserError; a
// PDF that cannot be written throws FileError with the system's reason.
void runPrintJob(const TPrinterChoice& choice, const TPrintJob& job, TPaperPainter paint);
