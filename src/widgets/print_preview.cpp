/*
 * Shows the drawing as it will fall on paper and lets the user place, add, tile and switch off
 * pages over it. A page setup and a project must come first, as pbPreviewResize does nothing until
 * applyPageSetup has set FDPI. pbPreviewResize then fits drawing and pages into the box, keeps the
 * scale in FView and paints the drawing once into FCache; pbPreviewPaint copies that picture and
 * draws the page frames over it. Page offsets are kept at the fixed FLayoutDPI while FDPI changes
 * with each fit, so mouse positions have to be converted. Edits go straight into the project's own
 * page list.
 */
#include "widgets/print_preview.h"

#include "core/errors.h"
#include "core/expression_parser.h"
#include "i18n/error_messages.h"
#include "i18n/messages.h"
#include "widgets/number_box.h"
#include "widgets/print_job.h"
#include "model/shape_list.h"
#include "tools/editor_core.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter pressed on another
    // control could click one.
    button->setAutoDefault(false);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

TNumberBox* makeBox(QWidget* parent, const char* name, int decimals, double min, double max, double value,
                    double step) {
    TNumberBox* box = TNumberBox::create(parent, name, decimals, min, max, value);
    box->setStep(step);
    box->setFixedWidth(56);
    return box;
}

QWidget* makePanel(QWidget* parent, const char* name, int height) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFixedHeight(height);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 2, 6, 2);
    return panel;
}

}  // namespace

TfrmPreview::TfrmPreview(Prompts& prompts, QWidget* parent) : QDialog(parent), FPrompts(prompts) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(i18n::text(QStringLiteral("frmPreview")));
    setSizeGripEnabled(true);
    resize(1100, 700);

    pnlConsole = makePanel(this, "pnlConsole", 41);
    // The cast relies on makePanel giving its panel a QHBoxLayout.
    auto* top = static_cast<QHBoxLayout*>(pnlConsole->layout());
    btnClosePrintPreview = makeButton(pnlConsole, "btnClosePrintPreview", QStringLiteral("Close"));
    btnExecutePrint = makeButton(pnlConsole, "btnExecutePrint", QStringLiteral("Print"));
    chkPrintStitchingHoleAsDot =
        makeCheck(pnlConsole, "chkPrintStitchingHoleAsDot", QStringLiteral("Print stitching holes as dots"), false);
    lblPPV_LineThickness = makeLabel(pnlConsole, "lblPPV_LineThickness", QStringLiteral("Thickness: x"));
    nbPrintLineThickFactor = makeBox(pnlConsole, "nbPrintLineThickFactor", 1, 0.1, 10.0, 1.0, 0.1);
    btnPageSetup = makeButton(pnlConsole, "btnPageSetup", QStringLiteral("Page Settings"));
    chkShowNotForPrintLines = makeCheck(pnlConsole, "chkShowNotForPrintLines",
                                        QStringLiteral("Show shapes to be ignored at printing"), true);
    chkPreview_RulerInside =
        makeCheck(pnlConsole, "chkPreview_RulerInside", QStringLiteral("Print ruler inside"), false);
    for (QWidget* w : std::initializer_list<QWidget*>{btnClosePrintPreview, btnExecutePrint, chkPrintStitchingHoleAsDot,
                                                      lblPPV_LineThickness, nbPrintLineThickFactor, btnPageSetup,
                                                      chkShowNotForPrintLines, chkPreview_RulerInside})
        top->addWidget(w);
    top->addStretch();

    pnlConsole2 = makePanel(this, "pnlConsole2", 40);
    auto* second = static_cast<QHBoxLayout*>(pnlConsole2->layout());
    chkPrintIntoMergin =
        makeCheck(pnlConsole2, "chkPrintIntoMergin", QStringLiteral("Print shapes outside the print area"), true);
    chkPrintSelectedShapesOnly =
        makeCheck(pnlConsole2, "chkPrintSelectedShapesOnly", QStringLiteral("Print selected shapes only"), false);
    btnAddPage = makeButton(pnlConsole2, "btnAddPage", QStringLiteral("Page +"));
    btnRemovePage = makeButton(pnlConsole2, "btnRemovePage", QStringLiteral("Page -"));
    btnRemovePage->setEnabled(false);
    chkTilePrint = makeCheck(pnlConsole2, "chkTilePrint", QStringLiteral("Tile Print"), false);
    lblNumTilesX = makeLabel(pnlConsole2, "lblNumTilesX", QStringLiteral("# of horizontal tiles:"));
    nbPreview_TileX = makeBox(pnlConsole2, "nbPreview_TileX", 0, 1, 20, 2, 1);
    lblTilesOverlap = makeLabel(pnlConsole2, "lblTilesOverlap", QStringLiteral("Overlap length (mm):"));
    nbTileOverlapLen = makeBox(pnlConsole2, "nbTileOverlapLen", 0, 0, 20, 10, 1);
    chkPrintInColor = makeCheck(pnlConsole2, "chkPrintInColor", QStringLiteral("Color Print"), false);
    for (QWidget* w : std::initializer_list<QWidget*>{chkPrintIntoMergin, chkPrintSelectedShapesOnly, btnAddPage,
                                                      btnRemovePage, chkTilePrint, lblNumTilesX, nbPreview_TileX,
                                                      lblTilesOverlap, nbTileOverlapLen, chkPrintInColor})
        second->addWidget(w);
    second->addStretch();

    pbPreview = new QWidget(this);
    pbPreview->setObjectName(QStringLiteral("pbPreview"));
    pbPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, move events arrive only while a mouse button is held.
    pbPreview->setMouseTracking(false);
    // Its paint covers it whole: no background is filled under it first.
    pbPreview->setAttribute(Qt::WA_OpaquePaintEvent);
    // pbPreview is a plain QWidget; its painting, resizing and mouse handling are all done in
    // eventFilter.
    pbPreview->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    lblDPI = makeLabel(StatusBar1, "lblDPI", QString());
    lblActiveDPI = makeLabel(StatusBar1, "lblActiveDPI", QString());
    StatusBar1->addWidget(lblDPI);
    StatusBar1->addWidget(lblActiveDPI, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlConsole);
    layout->addWidget(pnlConsole2);
    layout->addWidget(pbPreview, 1);
    layout->addWidget(StatusBar1);

    // Both buttons just end the dialog, and its result tells the caller which one it was.
    connect(btnClosePrintPreview, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnExecutePrint, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnPageSetup, &QPushButton::clicked, this, [this] { guardedCall([this] { btnPageSetupClick(); }); });
    connect(btnAddPage, &QPushButton::clicked, this, &TfrmPreview::btnAddPageClick);
    connect(btnRemovePage, &QPushButton::clicked, this, &TfrmPreview::btnRemovePageClick);
    // These share one slot, which also keeps the tile and outside-the-area boxes consistent. Dots
    // and thickness below alter only how the drawing is painted, so they go straight to the
    // repaint of the cache.
    for (QCheckBox* box : {chkShowNotForPrintLines, chkPrintIntoMergin, chkPrintSelectedShapesOnly, chkTilePrint,
                           chkPrintInColor})
        connect(box, &QCheckBox::toggled, this, &TfrmPreview::chkShowNotForPrintLinesChange);
    connect(chkPrintStitchingHoleAsDot, &QCheckBox::toggled, this, &TfrmPreview::pbPreviewResize);
    connect(nbPrintLineThickFactor, &TNumberBox::valueChanged, this, &TfrmPreview::pbPreviewResize);
    connect(nbPreview_TileX, &TNumberBox::valueChanged, this, &TfrmPreview::nbPreview_TileXChange);
    connect(nbTileOverlapLen, &TNumberBox::valueChanged, this, &TfrmPreview::nbPreview_TileXChange);
    // The filter catches Enter in these boxes to evaluate the typed text.
    for (TNumberBox* box : {nbPrintLineThickFactor, nbPreview_TileX, nbTileOverlapLen})
        box->installEventFilter(this);

    FPrinterChoice.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                            QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

void TfrmPreview::guardedCall(TFunctionRef<void()> work) {
    // An exception must not pass through Qt's signal delivery, so it ends here as a message.
    try {
        work();
    } catch (const std::exception& e) {
        FPrompts.showError(i18n::messageOf(e));
    }
}

void TfrmPreview::setProject(TEditorCore* project) {
    FProject = project;
    // Only the button follows at once; the picture is laid out at the next pbPreviewResize.
    updatePageButtons();
}

// This is the project's live list, not a copy: whoever changes it has to call markChanged where
// the change belongs to the document.
std::vector<TPrintPage>* TfrmPreview::pages() const { return FProject ? &FProject->printPages() : nullptr; }

void TfrmPreview::markChanged() {
    if (FProject)
        FProject->setChangedFlag(true);
}

void TfrmPreview::updatePageButtons() {
    // "Page -" whenever there is a page to take away.
    btnRemovePage->setEnabled(FProject && FProject->printPages().size() >= 2);
}

// ---- Page setup -------------------------------------------------------------

bool TfrmPreview::applyPageSetup(const TPrinterChoice& choice) {
    // Checked before any field is touched, so a refused setup leaves the earlier one in force. On
    // success the preview is not laid out here; btnPageSetupClick does that afterwards.
    const TPageSetup setup = pageSetupFromLayout(choice.pageLayout);
    if (!setup.hasPrintableArea()) {
        FPrompts.showError(i18n::text(QStringLiteral("PPV_NoRoom")));
        return false;
    }
    FPrinterChoice = choice;
    FPage = setup;
    const TPointF area = FPage.printableSize();
    // At least one pixel, so that a box without size does not yield an FDPI of 0, which
    // pbPreviewResize takes for "no page setup yet".
    const float w = std::max(1, pbPreview->width());
    const float h = std::max(1, pbPreview->height());
    // Only marks that a page setup exists; the resize replaces it.
    FDPI = std::max(w / (std::round(area.x) / 25.4f), h / (std::round(area.y) / 25.4f));

    const std::unique_ptr<QPrinter> printer = makePrinter(choice);
    QList<int> resolutions = printer->supportedResolutions();
    if (resolutions.isEmpty())
        resolutions << printer->resolution();
    // Finds the first resolution of at least 300, or else the last in the list: 150, 200, 600
    // gives index 2, and 72, 150 gives 1. The index is only shown in the status bar; FDPIxy comes
    // from the printer's current resolution.
    qsizetype active = 0;
    while (active + 1 < resolutions.size() && resolutions[active] < 300)
        ++active;
    FDPIxy = TPointF(float(printer->resolution()), float(printer->resolution()));
    lblDPI->setText(QString::number(double(FDPI), 'f', 2));
    const QRect device = printer->paperRect(QPrinter::DevicePixel).toRect();
    lblActiveDPI->setText(i18n::text(QStringLiteral("PPV_ActiveDPI"))
                              .arg(active)
                              .arg(resolutions.size() - 1)
                              .arg(double(FDPIxy.x), 0, 'f', 2)
                              .arg(double(FDPIxy.y), 0, 'f', 2)
                              .arg(device.width())
                              .arg(device.height()));
    return true;
}

bool TfrmPreview::pageSetup() {
    // The prompt works on a copy, which becomes FPrinterChoice only when applyPageSetup accepts
    // it.
    TPrinterChoice choice = FPrinterChoice;
    if (!FPrompts.setUpPage(choice))
        return false;
    return applyPageSetup(choice);
}

void TfrmPreview::btnPageSetupClick() {
    if (pageSetup())
        pbPreviewResize();
}

// ---- Scale, tiles, cache ------------------------------------------------------

void TfrmPreview::pbPreviewResize() {
    if (FDPI == 0.0f || !FProject)
        return;
    const float w = float(pbPreview->width());
    const float h = float(pbPreview->height());
    const float panels = float(pnlConsole->height() + pnlConsole2->height());
    // The first layout fixes the unit of the offsets: the scale at which the
    // drawing alone fits, as the pages have always been measured.
    if (FLayoutDPI <= 0.0f) {
        const float first = previewScale(FBoundary, FPage, w, h, panels);
        if (!(first > 0.0f))
            return;
        FLayoutDPI = first * 25.4f;
    }
    // Must run before extent, because it rewrites the tiles' offsets and extent measures where the
    // pages lie.
    resetTile();
    const TRectF all = extent();
    const float s = previewScale(all, FPage, w, h, panels);
    if (!(s > 0.0f))
        return;
    // The view puts the top-left corner of everything shown at the box's origin. With all.left at
    // -20 mm and s at 4, the offset is 80 pixels, and a drawing that starts at 0 mm has its
    // FOrigin at x = 80 as well.
    FView.FScale = TPointF(s, s);
    FView.FOffset = TPointF(-all.left * s, -all.top * s);
    FDPI = s * 25.4f;
    FOrigin = TPointF((FBoundary.left - all.left) * s, (FBoundary.top - all.top) * s);
    lblDPI->setText(QString::number(double(FDPI), 'f', 2));
    // The printable area in screen pixels at the new scale; pageRect takes each frame's size from
    // it.
    FPrintAreaSize = ::printAreaSize(FPage, FDPI, FCalibrationRatio);

    // Paper is white: the cache is opaque, so a repaint copies it as it is.
    FCache = QImage(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))), QImage::Format_RGB32);
    // The image is at least 1 × 1, since a null image could be neither filled nor painted on.
    // Without a paper source it stays plain white.
    FCache.fill(Qt::white);
    if (FPaperSource) {
        QPainter painter(&FCache);
        FPaperSource->paintPaper(painter, FView, QSizeF(FCache.size()), printState(true));
    }
    pbPreview->update();
}

void TfrmPreview::resetTile() {
    // Does nothing outside tile printing, so callers need not ask first.
    if (!FProject || !chkTilePrint->isChecked())
        return;
    // Millimetres to offset units: 10 mm at a layout resolution of 50.8 make 20 units.
    const float overlap = float(nbTileOverlapLen->value()) / 25.4f * layoutDpi();
    ::resetTile(FProject->printPages(), getNumTileX(), layoutAreaSize(), overlap);
    markChanged();
}

// The same area as FPrintAreaSize but in the offsets' unit, not in screen pixels; mixing the two
// misplaces pages as soon as the scale has changed.
TPointF TfrmPreview::layoutAreaSize() const { return ::printAreaSize(FPage, layoutDpi(), FCalibrationRatio); }

TRectF TfrmPreview::extent() const {
    // Starts from the drawing and only grows, so the drawing stays in view wherever the pages lie.
    TRectF all = FBoundary;
    const std::vector<TPrintPage>* list = pages();
    const float dpi = layoutDpi();
    if (!list || !(dpi > 0.0f))
        return all;
    // Back from offset units to model millimetres: at 50.8 units per inch, 400 units are 200 mm.
    const TPointF size = layoutAreaSize() * (25.4f / dpi);
    for (int i = 0; i < int(list->size()); ++i) {
        const TPointF corner = getOffsetRealPt(i);
        all.left = std::min(all.left, corner.x);
        all.top = std::min(all.top, corner.y);
        all.right = std::max(all.right, corner.x + size.x);
        all.bottom = std::max(all.bottom, corner.y + size.y);
    }
    return all;
}

TPointF TfrmPreview::getOffsetRealPt(int pageIdx) const {
    const std::vector<TPrintPage>* list = pages();
    // An index outside the list gives the drawing's own corner.
    if (!list || pageIdx < 0 || pageIdx >= int(list->size()))
        return FBoundary.topLeft();
    return pageTopLeft((*list)[std::size_t(pageIdx)].offset, layoutDpi(), FBoundary);
}

float TfrmPreview::getPrintThicknessFactor() const { return float(nbPrintLineThickFactor->value()); }

int TfrmPreview::getNumTileX() const {
    bool whole = false;
    // A whole number in the text counts at once, even if the box has not taken it over yet. Text
    // such as "1+2" is not one, so the box's present value is used until Enter evaluates it.
    const int typed = nbPreview_TileX->text().trimmed().toInt(&whole);
    return tilesPerRow(whole ? typed : int(std::lround(nbPreview_TileX->value())));
}

void TfrmPreview::getTileColRow(int index, int& col, int& row) const {
    // Tiles run along a row first: with 3 per row, index 7 is row 2, column 1, both counted from
    // 0.
    const int n = getNumTileX();
    row = index / n;
    col = index % n;
}

int TfrmPreview::pageAt(float x, float y) const {
    const std::vector<TPrintPage>* list = pages();
    // The point is converted to offset units first, because the list and the area size are in
    // them. Without a project the answer is -1, which the mouse handlers take as "no page".
    return list ? ::pageAt(*list, layoutAreaSize(), offsetOfScreen(TPointF(x, y))) : -1;
}

void TfrmPreview::cycleScalePos(int index) {
    if (!FProject)
        return;
    ::cycleScalePos(FProject->printPages(), index);
    markChanged();
}

TPrintState TfrmPreview::printState(bool previewing) const {
    TPrintState state;
    // Set for the preview too, so that the screen shows what printing would; isPreviewing alone
    // tells the two apart.
    state.isPrinting = true;
    state.isPreviewing = previewing;
    state.selectedShapesOnly = chkPrintSelectedShapesOnly->isChecked();
    state.printInColor = chkPrintInColor->isChecked();
    state.showNotForPrintLines = chkShowNotForPrintLines->isChecked();
    state.holesAsDots = chkPrintStitchingHoleAsDot->isChecked();
    state.lineFactor = getPrintThicknessFactor();
    return state;
}

QRectF TfrmPreview::pageRect(int i) const {
    const std::vector<TPrintPage>* list = pages();
    if (!list || i < 0 || i >= int(list->size()))
        return {};
    // Corner and size both depend on the current fit, so the result holds only after
    // pbPreviewResize has run for it. An unknown index gives an empty rectangle.
    const TPointF o = screenOfOffset((*list)[std::size_t(i)].offset);
    return QRectF(o.x, o.y, FPrintAreaSize.x, FPrintAreaSize.y);
}

// ---- Buttons and boxes ----------------------------------------------------------

void TfrmPreview::btnAddPageClick() {
    if (!FProject)
        return;
    addPrintPage(FProject->printPages(), layoutAreaSize(), layoutDpi(), FBoundary);
    markChanged();
    updatePageButtons();
    // Tiles again, and the view grows to show the new page.
    pbPreviewResize();
    pbPreview->update();
}

void TfrmPreview::btnRemovePageClick() {
    if (!FProject || !removePrintPage(FProject->printPages()))
        return;
    // Unlike adding a page, removing one keeps the scale: the frames are repainted but the view is
    // not fitted again.
    markChanged();
    updatePageButtons();
    pbPreview->update();
}

void TfrmPreview::chkShowNotForPrintLinesChange() {
    if (chkTilePrint->isChecked()) {
        // Tiling switches printing outside the area off and locks the box; ending it unlocks the
        // box without bringing the tick back. If the box was ticked, this call re-enters the slot
        // once through toggled, and the inner run finds nothing left to untick.
        chkPrintIntoMergin->setChecked(false);
        chkPrintIntoMergin->setEnabled(false);
    } else {
        chkPrintIntoMergin->setEnabled(true);
    }
    pbPreviewResize();
}

void TfrmPreview::nbPreview_TileXChange() {
    // Tiles again, and the view shows every tile.
    pbPreviewResize();
    pbPreview->update();
}

bool TfrmPreview::nbPrintLineThickFactorKeyDown(TNumberBox* box) {
    // Enter evaluates the text as arithmetic; a malformed one is reported and
    // the box keeps its value.
    try {
        box->setValue(box->typedValue());
    } catch (const std::exception& e) {
        FPrompts.showError(i18n::messageOf(e));
        box->setValue(box->value());
    }
    // Handled in both cases, so Enter does not go on to the dialog and press a default button.
    return true;
}

// ---- The preview box --------------------------------------------------------------

bool TfrmPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pbPreview) {
        switch (event->type()) {
        case QEvent::Paint: {
            // A painter may be opened on the widget here because the filter runs inside its paint
            // event. Returning true skips the widget's own painting.
            QPainter painter(pbPreview);
            pbPreviewPaint(painter);
            return true;
        }
        case QEvent::Resize:
            // Returns false so the widget still gets its own resize event.
            pbPreviewResize();
            return false;
        case QEvent::MouseButtonPress: {
            const auto* e = static_cast<QMouseEvent*>(event);
            pbPreviewMouseDown(e->button(), e->position());
            return true;
        }
        case QEvent::MouseMove:
            pbPreviewMouseMove(static_cast<QMouseEvent*>(event)->position());
            return true;
        case QEvent::MouseButtonRelease: {
            const auto* e = static_cast<QMouseEvent*>(event);
            pbPreviewMouseUp(e->button(), e->position());
            return true;
        }
        default:
            return false;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only Enter in one of the three number boxes is taken; other keys go on to QDialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            for (TNumberBox* box : {nbPrintLineThickFactor, nbPreview_TileX, nbTileOverlapLen})
                if (watched == box)
                    return nbPrintLineThickFactorKeyDown(box);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPreview::pbPreviewPaint(QPainter& painter) {
    const QRectF box(0, 0, pbPreview->width(), pbPreview->height());
    if (!FProject) {
        // The widget is marked opaque, so nothing clears it beforehand and each path through this
        // method has to cover the whole box.
        painter.fillRect(box, pbPreview->palette().window());
        return;
    }
    painter.setOpacity(1.0);
    if (!FCache.isNull() && QSizeF(FCache.size()) == box.size() && !FCache.hasAlphaChannel()) {
        // The drawing was painted for this very size: copied, not blended.
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), FCache);
        painter.restore();
    } else {
        // A cache of another size is stretched to fit until the next pbPreviewResize paints a new
        // one.
        painter.fillRect(box, Qt::white);
        if (!FCache.isNull())
            painter.drawImage(box, FCache, QRectF(FCache.rect()));
    }
    if (FDPI <= 0.0f)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(40);
    painter.setFont(font);
    // Frames are drawn at each repaint and kept out of the cache, so dragging a page does not
    // paint the whole drawing again.
    const std::vector<TPrintPage>& list = FProject->printPages();
    for (int i = 0; i < int(list.size()); ++i) {
        const TPrintPage& page = list[std::size_t(i)];
        // Pages to be printed are blue; those switched off are red and get a diagonal line as
        // well.
        const QColor c = page.target ? QColor(0, 0, 255) : QColor(255, 0, 0);
        const QRectF r = pageRect(i);
        painter.setOpacity(0.2);
        painter.fillRect(r, c);
        painter.setOpacity(0.5);
        painter.setPen(QPen(c, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        paintScale(painter, page.scalePos, r);
        painter.setOpacity(0.8);
        painter.setPen(c);
        painter.drawText(r, Qt::AlignCenter, QStringLiteral("#") + QString::number(i + 1));
        if (!page.target) {
            painter.setOpacity(0.5);
            painter.setPen(QPen(c, 1.0));
            painter.drawLine(r.topLeft(), r.bottomRight());
        }
    }
    painter.setOpacity(1.0);
}

void TfrmPreview::paintScale(QPainter& painter, int pos, const QRectF& area) const {
    QPointF p;
    qreal dx = 0;
    qreal dy = 0;
    // p is the ruler's corner, and dx and dy point from it into the page, with y growing
    // downwards. The positions 0 to 3 run clockwise from the bottom right; another value, such as
    // 4, draws nothing.
    switch (pos) {
    case 0:
        p = area.bottomRight(), dx = -1, dy = -1;
        break;
    case 1:
        p = area.bottomLeft(), dx = 1, dy = -1;
        break;
    case 2:
        p = area.topLeft(), dx = 1, dy = 1;
        break;
    case 3:
        p = area.topRight(), dx = -1, dy = 1;
        break;
    default:
        return;
    }
    // A sketch, not to scale: each arm takes a third of the page's shorter side, 100 pixels for a
    // frame of 300 × 600.
    const qreal l = std::min(area.width() / 3.0, area.height() / 3.0);
    painter.save();
    painter.setOpacity(1.0);
    painter.setPen(QPen(QColor(255, 0, 0), 2.0));
    painter.drawLine(p + QPointF(l * dx, 0), p);
    painter.drawLine(p + QPointF(0, l * dy), p);
    // Ticks run from near the far end to the corner: with an arm of 100, t = 1 sits 90 pixels from
    // the corner and t = 10 on it. They point 8 pixels into the page.
    for (int t = 1; t <= 10; ++t) {
        const QPointF h = p + QPointF(l * dx * (1.0 - t / 10.0), 0);
        painter.drawLine(h, h + QPointF(0, 8 * dy));
        const QPointF v = p + QPointF(0, l * dy * (1.0 - t / 10.0));
        painter.drawLine(v, v + QPointF(8 * dx, 0));
    }
    painter.restore();
}

void TfrmPreview::pbPreviewMouseDown(Qt::MouseButton button, QPointF at) {
    // Without a project pageAt gives -1 as well, so FProject can be used after the check.
    FDraggingPageIdx = pageAt(float(at.x()), float(at.y()));
    if (FDraggingPageIdx < 0)
        return;
    std::vector<TPrintPage>& list = FProject->printPages();
    if (button == Qt::RightButton) {
        // Switching a page off for printing is no change of the layout.
        list[std::size_t(FDraggingPageIdx)].target = !list[std::size_t(FDraggingPageIdx)].target;
        pbPreview->update();
        return;
    }
    // With tiles on, the first page carries the whole grid, so a drag on any tile starts from that
    // page's offset.
    FOrgOffset = list[chkTilePrint->isChecked() ? 0 : std::size_t(FDraggingPageIdx)].offset;
    FMouseDownPos = TPointF(float(at.x()), float(at.y()));
    FIsMouseDown = true;
}

void TfrmPreview::pbPreviewMouseMove(QPointF at) {
    if (!FIsMouseDown || !FProject)
        return;
    std::vector<TPrintPage>& list = FProject->printPages();
    // The same choice as at the press: the first page moves for the grid, otherwise the page that
    // was grabbed.
    const int moved = chkTilePrint->isChecked() ? 0 : FDraggingPageIdx;
    if (moved < 0 || moved >= int(list.size()))
        return;
    // Worked out from the offset and position at the press, not from the last move, so rounding
    // does not add up. Dividing turns screen pixels into offset units: at a factor of 0.5, a drag
    // of 30 pixels moves the page by 60 units.
    list[std::size_t(moved)].offset =
        FOrgOffset + (TPointF(float(at.x()), float(at.y())) - FMouseDownPos) / layoutToScreen();
    markChanged();
    // Lines the other tiles up behind the moved first page. The view is not fitted again here, so
    // the scale holds still under the mouse during a drag.
    resetTile();
    pbPreview->update();
}

void TfrmPreview::pbPreviewMouseUp(Qt::MouseButton button, QPointF at) {
    if (button != Qt::LeftButton)
        return;
    const TPointF p(float(at.x()), float(at.y()));
    const TPointF d = p - FMouseDownPos;
    // Less than one pixel between press and release is a click: (0.6, 0.6) is about 0.85 and
    // counts as one, (1, 0) is already a drag. A click moves the ruler to its next corner.
    const bool dragged = FIsMouseDown && !(std::hypot(d.x, d.y) < 1.0f);
    if (FIsMouseDown && !dragged) {
        const int page = pageAt(p.x, p.y);
        if (page >= 0)
            cycleScalePos(page);
    }
    FIsMouseDown = false;
    // A page dragged past the edge is brought back into view.
    if (dragged && FProject)
        for (int i = 0; i < int(FProject->printPages().size()); ++i)
            if (!QRectF(pbPreview->rect()).contains(pageRect(i))) {
                // One fit takes in all the pages, so the first frame found outside ends the loop.
                pbPreviewResize();
                break;
            }
    pbPreview->update();
}
