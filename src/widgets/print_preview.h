#pragma once

#include "canvas/canvas_state.h"
#include "canvas/view_transform.h"
#include "core/function_ref.h"
#include "io/print_layout.h"
#include "tools/prompts.h"

#include <QDialog>
#include <QImage>


class QCheckBox;
class QLabel;
class QPainter;
class QPushButton;
class QStatusBar;
class TNumberBox;
class TEditorCore;

// What the preview draws its drawing with: the drawing through a view onto
// a painter of that size, with the preview's print state.
class TPaperSource {
public:
    virtual ~TPaperSource() = default;
    virtual void paintPaper(QPainter& painter, const TViewTransform& view, QSizeF size,
                            const TPrintState& print) = 0;
};

// The print preview: the whole drawing, painted for paper at a scale that
// fits the window, with the document's print pages over it as translucent
// rectangles of their printable areas. The user drags pages over the
// drawing, adds and removes them, switches single pages off (right click),
// moves a page's scale corner (click), lays all pages out as tiles and sets
// what the printing run reads. The window keeps its own view; the main
// window's view is not touched.
//
// The document's page offsets are pixels at the layout resolution: the one
// the preview had when it was first laid out. Its later sizes only change
// how they are shown, so a page keeps its part of the drawing through
// resizes, page setups and closing, and the offsets are saved as they were
// unless a page was moved. The view fits the drawing and every page.
class TfrmPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPreview(Prompts& prompts, QWidget* parent = nullptr);

    // Where the drawing comes from (none: white paper); it must outlive the
    // window's use.
    void setPaperSource(TPaperSource* source) { FPaperSource = source; }
    // The core whose document's pages are laid out; it must outlive the
    // window's use.
    void setProject(TEditorCore* project);
    // The preview boundary (mm) and the calibration ratio of the coming run.
    void setBoundary(const TRectF& boundary) { FBoundary = boundary; }
    void setCalibrationRatio(TPointF ratio) { FCalibrationRatio = ratio; }

    // Takes paper and margins from the choice. A setup whose margins leave
    // nothing to print on is refused with a message and changes nothing.
    bool applyPageSetup(const TPrinterChoice& choice);
    // The page setup dialog for the current printer or file; true when a
    // new setup was confirmed and taken.
    bool pageSetup();
    const TPrinterChoice& printerChoice() const { return FPrinterChoice; }
    const TPageSetup& pageSetupValues() const { return FPage; }

    // Scale, page rectangle, tiles and cached drawing for the current size.
    void pbPreviewResize();
    void resetTile();
    TPointF getOffsetRealPt(int pageIdx) const;
    float getPrintThicknessFactor() const;
    int getNumTileX() const;
    void getTileColRow(int index, int& col, int& row) const;
    int pageAt(float x, float y) const;
    void cycleScalePos(int index);

    // What the painter reads: for the preview's cache, or for paper.
    TPrintState printState(bool previewing) const;
    float dpi() const { return FDPI; }
    TPointF printAreaSize() const { return FPrintAreaSize; }
    TRectF boundary() const { return FBoundary; }
    TPointF calibrationRatio() const { return FCalibrationRatio; }
    const TViewTransform& view() const { return FView; }
    const QImage& cache() const { return FCache; }
    // Page i's rectangle in preview pixels.
    QRectF pageRect(int i) const;
    // The resolution the document's page offsets are measured in, and one
    // page's printable area in those pixels.
    float layoutDpi() const { return FLayoutDPI > 0.0f ? FLayoutDPI : FDPI; }
    TPointF layoutAreaSize() const;

    // Controls.
    QWidget* pnlConsole = nullptr;
    QPushButton* btnClosePrintPreview = nullptr;
    QPushButton* btnExecutePrint = nullptr;
    QCheckBox* chkPrintStitchingHoleAsDot = nullptr;
    QLabel* lblPPV_LineThickness = nullptr;
    TNumberBox* nbPrintLineThickFactor = nullptr;
    QPushButton* btnPageSetup = nullptr;
    QCheckBox* chkShowNotForPrintLines = nullptr;
    QCheckBox* chkPreview_RulerInside = nullptr;
    QWidget* pnlConsole2 = nullptr;
    QCheckBox* chkPrintIntoMergin = nullptr;
    QCheckBox* chkPrintSelectedShapesOnly = nullptr;
    QPushButton* btnAddPage = nullptr;
    QPushButton* btnRemovePage = nullptr;
    QCheckBox* chkTilePrint = nullptr;
    QLabel* lblNumTilesX = nullptr;
    TNumberBox* nbPreview_TileX = nullptr;
    QLabel* lblTilesOverlap = nullptr;
    TNumberBox* nbTileOverlapLen = nullptr;
    QCheckBox* chkPrintInColor = nullptr;
    QWidget* pbPreview = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* lblDPI = nullptr;
    QLabel* lblActiveDPI = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnAddPageClick();
    void btnRemovePageClick();
    void btnPageSetupClick();
    void chkShowNotForPrintLinesChange();
    void nbPreview_TileXChange();
    bool nbPrintLineThickFactorKeyDown(TNumberBox* box);
    void pbPreviewPaint(QPainter& painter);
    void paintScale(QPainter& painter, int pos, const QRectF& area) const;
    void pbPreviewMouseDown(Qt::MouseButton button, QPointF at);
    void pbPreviewMouseMove(QPointF at);
    void pbPreviewMouseUp(Qt::MouseButton button, QPointF at);
    void markChanged();
    // Runs a handler's work; a failure is reported, never thrown into Qt.
    void guardedCall(TFunctionRef<void()> work);
    void updatePageButtons();
    std::vector<TPrintPage>* pages() const;
    // Between the document's offsets and preview pixels.
    float layoutToScreen() const { return FLayoutDPI > 0.0f ? FDPI / FLayoutDPI : 1.0f; }
    TPointF screenOfOffset(TPointF offset) const { return FOrigin + offset * layoutToScreen(); }
    TPointF offsetOfScreen(TPointF screen) const { return (screen - FOrigin) / layoutToScreen(); }
    // The boundary and every page, in millimetres.
    TRectF extent() const;

    Prompts& FPrompts;
    TPaperSource* FPaperSource = nullptr;
    float FDPI = 0.0f;         // preview pixels per inch; 0 until the first page setup
    float FLayoutDPI = 0.0f;   // the resolution the page offsets are measured in; set once
    TPointF FOrigin;           // preview pixels of the boundary's top-left corner
    TRectF FBoundary;
    TPointF FDPIxy;
    TPointF FPrintAreaSize;    // printable area of one page, preview pixels
    TPointF FOrgOffset;        // layout pixels
    TPointF FMouseDownPos;
    bool FIsMouseDown = false;
    TPrinterChoice FPrinterChoice;
    TPageSetup FPage;          // paper and margins; 297 × 210, 15 mm at creation
    int FDraggingPageIdx = -1;
    QImage FCache;
    TPointF FCalibrationRatio{1.0f, 1.0f};
    TViewTransform FView;
    TEditorCore* FProject = nullptr;
};
