#pragma once

#include "io/print_layout.h"
#include "mainwindow/main_window_state.h"
#include "widgets/print_preview.h"

#include <QObject>

class TfrmTesvano;
class QTimer;

// File → "Print..." and "Export As PDF...": the printer or PDF file, the
// page setup, the print preview and the printing run, and the page layout
// the canvas shows as print areas afterwards. The preview and the printed
// pages are painted by the canvas painter through views of their own,
// straight onto their devices; the canvas's view stays as it is.
class TPrintController : public QObject, public TPaperSource {
public:
    explicit TPrintController(TfrmTesvano& window);
    ~TPrintController() override;

    void actPrintExecute();
    // Tells how PDF files are made, then prints.
    void actExportAsPDFExecute();
    // The print preview, made at first use.
    TfrmPreview* printPreview();

    // The print preview's page geometry after a print run; from then on the
    // canvas can show the print areas.
    void setPrintPageGeometry(const TPrintPageGeometry& geometry);
    // Print page i in model millimetres: the part of the drawing that lands
    // on the printable area of that page.
    TRectF getPrintPageRect(int page) const;
    // (100 / calibration x, 100 / calibration y), the two swapped in landscape.
    TPointF calibrationScale() const;

    // The drawing for paper through a view onto a device of that size.
    void paintPaper(QPainter& painter, const TViewTransform& view, QSizeF size, const TPrintState& print) override;

private:
    void initPageSetupMargins();
    void printWithPreview();

    TfrmTesvano& FWindow;
    QTimer* FTimer;  // the run starts once the dialogs have closed
    TfrmPreview* FfrmPreview = nullptr;
    TPrinterChoice FPrinterChoice;  // the printer or file and its paper, kept for the run
};
