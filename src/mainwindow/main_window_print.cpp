// File → "Print..." and "Export As PDF...": the printer or PDF file, the
// page setup, the print preview and the printing run. The preview and the
// printed pages are painted by the canvas painter through views of their
// own, straight onto their devices; the canvas's view stays as it is.
#include "mainwindow/main_window.h"

#include "canvas/backdrop_painter.h"
#include "canvas/canvas_painter.h"
#include "widgets/number_box.h"
#include "widgets/print_job.h"
#include "widgets/print_preview.h"
#include "widgets/prompts.h"
#include "model/groups.h"

#include <QCheckBox>
#include <QLabel>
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
    // Runs on an early return and on an exception alike. The work itself must not throw, because
    // an exception leaving a destructor ends the program. Whatever it captures by reference has to
    // be declared before the ScopeExit, so that it is destroyed later.
    ~ScopeExit() { f_(); }
    // A copy would run the work a second time.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

}  // namespace

// Made on first use and then kept as a child of the window. actPrintExecute() and
// printWithPreview() thus work on the same preview, which carries the page setup from one to the
// other.
TfrmPreview* TfrmTesvano::printPreview() {
    if (!FfrmPreview)
        FfrmPreview = new TfrmPreview(FPrompts, this);
    return FfrmPreview;
}

bool TfrmTesvano::initPageSetupMargins() {
    // The order matters: margins are read in the layout's current unit, and full page mode accepts
    // values that standard mode would refuse as smaller than the printer's minimum.
    FPrinterChoice.pageLayout.setUnits(QPageLayout::Millimeter);
    FPrinterChoice.pageLayout.setMode(QPageLayout::FullPageMode);
    FPrinterChoice.pageLayout.setMargins(QMarginsF(15, 15, 15, 15));
    return true;
}

void TfrmTesvano::actExportAsPDFExecute() {
    FPrompts.showError(translated(QStringLiteral("NoPDFExport"),
                                  QStringLiteral("For PDF export, please use the Print feature.")));
    actPrintExecute();
}

// Collects the printer and page setup, then leaves the printing to timerPrintTimer(). An empty
// document, a cancelled dialog, an unusable printer or a refused page setup returns before the
// timer starts.
void TfrmTesvano::actPrintExecute() {
    if (document().isEmpty()) {
        FPrompts.showError(translated(QStringLiteral("Nothing2Print"), QStringLiteral("There is nothing to print.")));
        return;
    }
    FPrompts.showInformation(translated(
        QStringLiteral("MSPrint2PDF"),
        QStringLiteral("100mm scales will be printed at the right bottom corner for both vertical and horizontal "
                       "direction. Please measure the actual length of those scales.")));
    // The select tool ends any tool preview.
    sbSelect->setChecked(true);
    tabConTop->setCurrentWidget(tabTop_Home);

    // A custom paper size left in the printer choice is replaced by A4. The margins go back to 15
    // mm on every call, so margins from an earlier run do not carry over.
    if (FPrinterChoice.pageLayout.pageSize().id() == QPageSize::Custom)
        FPrinterChoice.pageLayout.setPageSize(QPageSize(QPageSize::A4));
    initPageSetupMargins();
    if (!FPrompts.choosePrinter(FPrinterChoice))
        return;
    if (!canPrint(FPrinterChoice)) {
        FPrompts.showError(translated(QStringLiteral("NoPrinter"),
                                      QStringLiteral("At least one printer needs to be registered.")));
        return;
    }
    if (!FPrompts.setUpPage(FPrinterChoice))
        return;
    if (!printPreview()->applyPageSetup(FPrinterChoice))
        return;
    // The run starts once the dialogs have closed.
    connect(timerPrint, &QTimer::timeout, this, &TfrmTesvano::timerPrintTimer, Qt::UniqueConnection);
    timerPrint->start();
}

void TfrmTesvano::timerPrintTimer() {
    // Stopped before the work, because the preview's exec() runs an event loop in which a
    // repeating timer would fire again and start a second run.
    timerPrint->stop();
    guarded(FPrompts, [this] { printWithPreview(); });
}

// Paints one picture for both the preview and the printed pages. It starts from the window's
// normal canvas state and then overrides what must differ on paper, so canvasState() has to come
// first.
void TfrmTesvano::paintForPaper(QPainter& painter, const TViewTransform& view, QSizeF size,
                                const TPrintState& print) {
    TCanvasState state = canvasState(size);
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
    TOverlayInputs inputs = overlayInputs();
    installCanvasHooks(state, inputs);
    // Tracing images through this view, not the canvas's.
    TBackdropView backdropView{view.FScale.x, view.FScale.y, view.FOffset.x, view.FOffset.y};
    TBackdropPaintStyle backdropStyle;
    backdropStyle.opacity = FTracing.FBackdropAlpha;
    // Set after installCanvasHooks(), so this backdrop hook is the one that stays. View and style
    // are captured by value.
    state.hooks.drawBackdrops = [this, backdropView, backdropStyle](QPainter& p) {
        drawBackdrops(p, FTracing.FBackdrops, backdropView, backdropStyle);
    };
    const TPaintOutcome outcome = paintCanvas(painter, state);
    giveIdentifiers(outcome.shapesNeedingId);
}

// Shows the preview, stores its settings and, if accepted, runs the print job. Both stages paint
// through paintForPaper(). The two scope guards put the window's state back whichever way the
// method ends.
void TfrmTesvano::printWithPreview() {
    TfrmPreview& preview = *printPreview();
    preview.setProject(&FDocument.PathList);
    const TViewTransform savedView = viewTransform();
    translateForm(&preview);
    // The overlap is whole millimetres in either unit mode.
    preview.lblTilesOverlap->setText(
        translated(QStringLiteral("lblTilesOverlap"), QStringLiteral("Overlap length (mm):")));

    // The drawing's bounds, hidden layers included, a little more to the
    // right and bottom.
    TRectF bounds = getBoundaryOfPaths(FDocument.PathList, [&] {
        std::vector<int> all(std::size_t(FDocument.PathList.count()));
        for (int i = 0; i < int(all.size()); ++i)
            all[std::size_t(i)] = i;
        return all;
    }());
    // Bounds of 0, 0 to 100, 50 become -5, -5 to 110, 60.
    preview.setBoundary(TRectF(bounds.left - 5.0f, bounds.top - 5.0f, bounds.right + 10.0f, bounds.bottom + 10.0f));
    preview.setCalibrationRatio(
        calibrationRatio(FServices.FOptions.FPrintCalibration, preview.pageSetupValues().landscape()));
    preview.chkPrintInColor->setChecked(FServices.FOptions.FPrintInColor);
    preview.chkPreview_RulerInside->setChecked(FServices.FOptions.FPrintRulerInside);

    FPrinting.FIsPrinting = true;
    FPrinting.FIsPrintPreviewing = true;
    preview.SetPaintEvent([this](QPainter& painter, const TViewTransform& view, QSizeF size,
                                 const TPrintState& print) { paintForPaper(painter, view, size, print); });
    bool busy = false;
    // Covers cancelling, printing and exceptions. The guard is declared after busy, which it reads
    // by reference, and resets the cursor only if the run got far enough to set it.
    const ScopeExit restore([this, savedView, &busy] {
        FPrinting.FIsPrinting = false;
        FPrinting.FIsPrintPreviewing = false;
        FPrinting.FPrintLineFactor = 1.0f;
        if (viewTransform() != savedView)
            setViewTransform(savedView);
        if (busy)
            setBusyCursor(false);
        refreshCanvas();
    });

    int result = QDialog::Rejected;
    {
        // The two check boxes are kept even when the preview is cancelled. This inner scope also
        // ends the previewing flag before the print job starts.
        const ScopeExit keepOptions([this, &preview] {
            FServices.FOptions.FPrintInColor = preview.chkPrintInColor->isChecked();
            FServices.FOptions.FPrintRulerInside = preview.chkPreview_RulerInside->isChecked();
            FPrinting.FIsPrintPreviewing = false;
        });
        preview.pnlConsole2->setEnabled(true);
        preview.pbPreviewResize();
        result = preview.exec();
    }
    // The page settings may have changed in the preview.
    FPrinterChoice = preview.printerChoice();
    const TPageSetup& page = preview.pageSetupValues();
    // Calculated again, as the orientation may have been changed in the preview.
    const TPointF ratio = calibrationRatio(FServices.FOptions.FPrintCalibration, page.landscape());

    TPrintPageGeometry geometry;
    geometry.FDPI = preview.dpi();
    geometry.FBoundary = preview.boundary();
    geometry.FPrintAreaSize = preview.printAreaSize();
    geometry.FLandscape = page.landscape();
    geometry.FTilePrint = preview.chkTilePrint->isChecked();
    geometry.FTileOverlapLen = float(preview.nbTileOverlapLen->value());
    // Stored before the result is tested, so a cancelled preview still leaves its page geometry
    // behind.
    setPrintPageGeometry(geometry);
    if (result != QDialog::Accepted)
        return;

    TPrintJob job;
    job.page = page;
    job.ratio = ratio;
    // An inch is 25.4 mm: at 254 dpi a pixel is 0.1 mm, and an area 2100 pixels wide becomes 210
    // mm. A dpi of zero gives a zero area instead of a division by zero.
    const float mmPerPixel = preview.dpi() > 0.0f ? 25.4f / preview.dpi() : 0.0f;
    job.areaSize = preview.printAreaSize() * mmPerPixel;
    job.tileMarks = preview.chkTilePrint->isChecked();
    // Tiled pages have their margins masked whatever the check box says; a single page is masked
    // unless printing into the margin is chosen.
    job.maskMargins = job.tileMarks || !preview.chkPrintIntoMergin->isChecked();
    job.tileOverlap = float(preview.nbTileOverlapLen->value());
    job.rulerInside = preview.chkPreview_RulerInside->isChecked();
    job.thicknessFactor = preview.getPrintThicknessFactor();
    const std::vector<TPrintPage>& pages = FDocument.PathList.printPages();
    // Only pages marked as target are printed. The offset is asked for with the index in the full
    // list: with pages 0 and 2 marked, the job's second page uses offset 2, not 1.
    for (int i = 0; i < int(pages.size()); ++i)
        if (pages[std::size_t(i)].target)
            job.pages.push_back({preview.getOffsetRealPt(i), pages[std::size_t(i)].scalePos});

    const TPrintState print = preview.printState(false);
    // Set just for the run; the restore guard puts it back to 1.
    FPrinting.FPrintLineFactor = job.thicknessFactor;
    setBusyCursor(true);
    busy = true;
    runPrintJob(FPrinterChoice, job, [this, print](QPainter& painter, const TViewTransform& view, QSizeF size) {
        paintForPaper(painter, view, size, print);
    });
}
