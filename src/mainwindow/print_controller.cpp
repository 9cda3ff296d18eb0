/*
 * Takes a print from the menu action to the finished pages. actPrintExecute() asks for printer and
 * page and starts a timer; printWithPreview() runs from that timer, shows the preview, stores its
 * settings and, when it was accepted, runs the print job. The job paints through paintPaper(),
 * which strips the canvas state of what belongs to the screen. The printer choice is kept between
 * runs, and the page geometry a preview leaves behind is what getPrintPageRect() and
 * calibrationScale() work from.
 */
#include "mainwindow/print_controller.h"

#include "mainwindow/canvas_controller.h"
#include "widgets/canvas_widget.h"
#include "mainwindow/canvas_link.h"
#include "mainwindow/main_window.h"
#include "mainwindow/language_menu.h"
#include "model/groups.h"
#include "widgets/long_work.h"
#include "widgets/number_box.h"
#include "widgets/print_job.h"
#include "widgets/prompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs the given work when the scope is left, however it is left.
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    // The work must not throw: destructors are noexcept by default, so an exception leaving this
    // one would end the program.
    ~ScopeExit() { f_(); }
    // A copy would run the work a second time.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

}  // namespace

TPrintController::TPrintController(TfrmTesvano& window) : FWindow(window), FTimer(new QTimer(&window)) {
    FTimer->setObjectName(QStringLiteral("timerPrint"));
    FTimer->setInterval(100);
    // Starting it again while it waits only begins the wait anew, so two quick requests give one
    // preview.
    FTimer->setSingleShot(true);
    // A turn that comes during long work (a quit request's shut-down) opens
    // the preview once it has ended, unless the window has closed.
    connect(FTimer, &QTimer::timeout, this, [this] {
        TLongWork::afterWork(FTimer, [this] { guarded(FWindow.FPrompts, [this] { printWithPreview(); }); });
    });
}

TPrintController::~TPrintController() {
    // The preview is a child of the window and can outlive this controller; it must not keep a
    // pointer to a paper source that has gone.
    if (FfrmPreview)
        FfrmPreview->setPaperSource(nullptr);
}

TfrmPreview* TPrintController::printPreview() {
    if (!FfrmPreview)
        FfrmPreview = new TfrmPreview(FWindow.FPrompts, &FWindow);
    return FfrmPreview;
}

void TPrintController::initPageSetupMargins() {
    // Unit and mode come before the margins: 15 is read in the unit in force, and full-page mode
    // does not hold margins to the printer's minimum.
    FPrinterChoice.pageLayout.setUnits(QPageLayout::Millimeter);
    FPrinterChoice.pageLayout.setMode(QPageLayout::FullPageMode);
    FPrinterChoice.pageLayout.setMargins(QMarginsF(15, 15, 15, 15));
}

void TPrintController::actExportAsPDFExecute() {
    // The hint is shown even for an empty drawing, which actPrintExecute() then turns away.
    FWindow.FPrompts.showError(FWindow.FLanguage->text(
        QStringLiteral("NoPDFExport"),
        QStringLiteral("For PDF export, please use the Print feature: in the print dialog, select \"Print to File "
                       "(PDF)\" in the list of printers and give the name of the output file.")));
    actPrintExecute();
}

void TPrintController::actPrintExecute() {
    TfrmTesvano& w = FWindow;
    Prompts& prompts = w.FPrompts;
    if (w.editorCore().document().isEmpty()) {
        prompts.showError(
            w.FLanguage->text(QStringLiteral("Nothing2Print"), QStringLiteral("There is nothing to print.")));
        return;
    }
    prompts.showInformation(w.FLanguage->text(
        QStringLiteral("MSPrint2PDF"),
        QStringLiteral("100mm scales will be printed at the right bottom corner for both vertical and horizontal "
                       "direction. Please measure the actual length of those scales. If they are not exactly "
                       "100mm, please set the Print Scale Calibration parameter in the option settings from "
                       "[File]->[Settings...].")));
    // The select tool ends any tool preview.
    w.FBuilt.sbSelect->setChecked(true);
    w.FBuilt.tabConTop->setCurrentWidget(w.FBuilt.tabTop_Home);

    // A page size without a standard id, such as that of a default-made QPageSize, becomes A4.
    // This also replaces a custom size kept from an earlier run.
    if (FPrinterChoice.pageLayout.pageSize().id() == QPageSize::Custom)
        FPrinterChoice.pageLayout.setPageSize(QPageSize(QPageSize::A4));
    // The choice is kept from the last run, so margins changed then go back to 15 mm before the
    // dialogs open.
    initPageSetupMargins();
    if (!prompts.choosePrinter(FPrinterChoice))
        return;
    if (!canPrint(FPrinterChoice)) {
        prompts.showError(w.FLanguage->text(QStringLiteral("NoPrinter"),
                                            QStringLiteral("At least one printer needs to be registered even ifprinting "
                                                           "to PDF. There is an instruction for how to add a virtual "
                                                           "printer to Mac available in the Frequently Asked "
                                                           "Questions (FAQ) page of the Tesvano CAD website. Please "
                                                           "refer to that.")));
        return;
    }
    if (!prompts.setUpPage(FPrinterChoice))
        return;
    if (!printPreview()->applyPageSetup(FPrinterChoice))
        return;
    // Nothing is printed in this call: the preview opens from the event loop after it has
    // returned.
    FTimer->start();
}

void TPrintController::paintPaper(QPainter& painter, const TViewTransform& view, QSizeF size,
                                  const TPrintState& print) {
    TCanvasController& canvas = *FWindow.FCanvasPart;
    // The changes below are made to this local state, so the canvas keeps its own clicked points
    // and highlighting.
    TCanvasState state = canvas.canvasState(size);
    state.view = view;
    state.print = print;
    // Paper shows the drawing, not the pointer.
    state.stickyExists = false;
    state.mouseDown = false;
    state.highlightSnapTargets = false;
    state.clickedPoints.clear();
    state.snapPoints.clear();
    state.busyMessage.clear();
    state.coveredAreas.clear();
    state.layerHighlighting = false;
    // Tracing images through this view, not the canvas's.
    canvas.paint(painter, state, true);
}

void TPrintController::printWithPreview() {
    TfrmTesvano& w = FWindow;
    TVek_Options& options = w.FServices.FOptions;
    TPrintingState& printing = w.FPrinting;
    const TShapeList& doc = w.FCore.documentState().PathList;
    TfrmPreview& preview = *printPreview();
    preview.setProject(&w.FCore);
    // Taken before the preview runs, so that the clean-up at the end has the user's view to go
    // back to.
    const TViewTransform savedView = w.canvasController().canvas().view();
    w.translateForm(&preview);
    // The overlap is whole millimetres in either unit mode.
    preview.lblTilesOverlap->setText(
        w.FLanguage->text(QStringLiteral("lblTilesOverlap"), QStringLiteral("Overlap length (mm):")));

    // The drawing's bounds, hidden layers included, a little more to the
    // right and bottom; the frame the stored page offsets are measured from.
    TRectF bounds = getKeyPointBoundaryOfAllPaths(doc);
    // A drawing from (0, 0) to (200, 100) gets the frame (-5, -5) to (210, 110).
    preview.setBoundary(TRectF(bounds.left - 5.0f, bounds.top - 5.0f, bounds.right + 10.0f, bounds.bottom + 10.0f));
    preview.setCalibrationRatio(
        calibrationRatio(options.FPrintCalibration, preview.pageSetupValues().landscape()));
    preview.chkPrintInColor->setChecked(options.FPrintInColor);
    preview.chkPreview_RulerInside->setChecked(options.FPrintRulerInside);

    printing.FIsPrinting = true;
    printing.FIsPrintPreviewing = true;
    preview.setPaperSource(this);
    bool busy = false;
    // Covers every way out from here: Cancel, a finished job or an exception. busy is captured by
    // reference because it is set only just before the job, while the saved view is held by value.
    const ScopeExit restore([&w, &printing, savedView, &busy] {
        printing.FIsPrinting = false;
        printing.FIsPrintPreviewing = false;
        printing.FPrintLineFactor = 1.0f;
        if (w.canvasController().canvas().view() != savedView)
            w.canvasController().canvas().setView(savedView);
        if (busy)
            w.FLink.setBusyCursor(false);
        w.canvasController().refresh();
    });

    // Stays Rejected unless exec() says otherwise.
    int result = QDialog::Rejected;
    {
        // This inner scope ends when the preview closes, so the two check boxes are stored in the
        // options after Cancel as well. Previewing ends here, while FIsPrinting stays set until
        // the outer scope is left.
        const ScopeExit keepOptions([&options, &printing, &preview] {
            options.FPrintInColor = preview.chkPrintInColor->isChecked();
            options.FPrintRulerInside = preview.chkPreview_RulerInside->isChecked();
            printing.FIsPrintPreviewing = false;
        });
        preview.pnlConsole2->setEnabled(true);
        // Laid out at the size it is shown at before the first scale, which
        // may fix the unit of the page offsets.
        if (preview.layout())
            preview.layout()->activate();
        preview.pbPreviewResize();
        result = preview.exec();
    }
    // The page settings may have changed in the preview.
    FPrinterChoice = preview.printerChoice();
    const TPageSetup& page = preview.pageSetupValues();
    // Worked out again, because the orientation may have changed since the ratio was given to the
    // preview.
    const TPointF ratio = calibrationRatio(options.FPrintCalibration, page.landscape());

    // The canvas shows the pages in the unit of their offsets.
    TPrintPageGeometry geometry;
    geometry.FDPI = preview.layoutDpi();
    geometry.FBoundary = preview.boundary();
    geometry.FPrintAreaSize = preview.layoutAreaSize();
    geometry.FLandscape = page.landscape();
    geometry.FTilePrint = preview.chkTilePrint->isChecked();
    geometry.FTileOverlapLen = float(preview.nbTileOverlapLen->value());
    // Handed on before the result is looked at, so a cancelled preview updates the print areas
    // too.
    setPrintPageGeometry(geometry);
    if (result != QDialog::Accepted)
        return;

    TPrintJob job;
    job.page = page;
    job.ratio = ratio;
    // An inch is 25.4 mm: at 254 dpi a pixel is 0.1 mm, so an area 2000 pixels wide becomes 200
    // mm. Without a resolution the factor is 0, which avoids the division and gives an empty area.
    const float mmPerPixel = preview.dpi() > 0.0f ? 25.4f / preview.dpi() : 0.0f;
    job.areaSize = preview.printAreaSize() * mmPerPixel;
    job.tileMarks = preview.chkTilePrint->isChecked();
    // Tiled printing masks the margins whatever the other box says; a plain print does so unless
    // printing into the margin is ticked.
    job.maskMargins = job.tileMarks || !preview.chkPrintIntoMergin->isChecked();
    job.tileOverlap = float(preview.nbTileOverlapLen->value());
    job.rulerInside = preview.chkPreview_RulerInside->isChecked();
    job.thicknessFactor = preview.getPrintThicknessFactor();
    // Only pages marked as target join the job. The index still counts the skipped ones, since the
    // preview's offsets are asked for by place in the full list.
    const std::vector<TPrintPage>& pages = doc.printPages();
    for (int i = 0; i < int(pages.size()); ++i)
        if (pages[std::size_t(i)].target)
            job.pages.push_back({preview.getOffsetRealPt(i), pages[std::size_t(i)].scalePos});

    // Taken once and copied into the paint function, so the whole job is painted with the same
    // settings.
    const TPrintState print = preview.printState(false);
    printing.FPrintLineFactor = job.thicknessFactor;
    w.FLink.setBusyCursor(true);
    // Set after the cursor call, so that the clean-up takes back only a busy cursor that was
    // really set.
    busy = true;
    runPrintJob(FPrinterChoice, job, [this, print](QPainter& painter, const TViewTransform& view, QSizeF size) {
        paintPaper(painter, view, size, print);
    });
}

// ---- Print areas ---------------------------------------------------------------

void TPrintController::setPrintPageGeometry(const TPrintPageGeometry& geometry) {
    // Geometry and flag are stored before the refresh, so the repaint already finds both.
    FWindow.FPrinting.FPageGeometry = geometry;
    FWindow.FPrinting.FIsPrintAreaAvailable = true;  // stays for the rest of the run
    FWindow.canvasController().refresh();
}

// Worked out at each call from the stored geometry and the present drawing, so an edit leaves no
// stale rectangle here.
TRectF TPrintController::getPrintPageRect(int page) const {
    return printPageRect(FWindow.FPrinting.FPageGeometry, FWindow.FCore.documentState().PathList, page);
}

TPointF TPrintController::calibrationScale() const {
    const TPointF c = FWindow.FServices.FOptions.FPrintCalibration;
    // A broken options file must not divide by zero.
    const float x = c.x > 0.0f ? c.x : 100.0f;
    const float y = c.y > 0.0f ? c.y : 100.0f;
    // A calibration of (98, 100) gives about (1.02, 1) in portrait and (1, 1.02) in landscape. A
    // value that is zero, negative or not a number was replaced by 100 above, which means a factor
    // of 1.
    return FWindow.FPrinting.FPageGeometry.FLandscape ? TPointF(100.0f / y, 100.0f / x)
                                                      : TPointF(100.0f / x, 100.0f / y);
}
