// View switches (grid, measuring tape, tracing images, Bézier offset
// supports), the fill switches of the leather page, the print-area frames
// and the wheel rows that act on the selection.
#include "mainwindow/main_window.h"

#include "canvas/drag_painting.h"
#include "canvas/fill_painter.h"
#include "canvas/tool_previews.h"
#include "widgets/canvas_widget.h"
#include "widgets/prompts.h"
#include "model/vek_path.h"
#include "tools/shape_commands.h"
#include "tools/style_steps.h"
#include "tools/transform_commands.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

QCheckBox* insertCheckBox(QWidget* page, const char* name, const QString& text, int at) {
    auto* box = new QCheckBox(text, page);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    static_cast<QHBoxLayout*>(page->layout())->insertWidget(at, box);
    return box;
}

}  // namespace

void TfrmTesvano::createViewControls() {
    // Tracing images are drawn only while their box is ticked; it stands
    // before the opacity slider it goes with.
    QWidget* backdropPage = tabConTop->findChild<QWidget*>(QStringLiteral("tabTop_Backdrop"));
    chkOpacity = insertCheckBox(backdropPage, "chkOpacity", tr("Opacity:"),
                                backdropPage->layout()->indexOf(static_cast<QWidget*>(tbOpacity)));
    connect(chkOpacity, &QCheckBox::toggled, this, [this] { guarded(FPrompts, [this] { refreshCanvas(); }); });

    QWidget* leatherPage = tabConTop->findChild<QWidget*>(QStringLiteral("tabTop_Leather"));
    chkFillOn = insertCheckBox(leatherPage, "chkFillOn", tr("Show filled shapes"), 0);
    chkSimulatorOn = insertCheckBox(leatherPage, "chkSimulatorOn", tr("Show leather simulation"), 1);
    connect(chkFillOn, &QCheckBox::toggled, this, [this](bool on) {
        guarded(FPrompts, [this, on] {
            chkSimulatorOn->setEnabled(on);
            refreshCanvas();
        });
    });
    connect(chkSimulatorOn, &QCheckBox::toggled, this, [this] { guarded(FPrompts, [this] { refreshCanvas(); }); });

    onAction("actShowHideGrid", [this] { actShowHideGridExecute(); });
    onAction("actShowHideScale", [this] { actShowHideScaleExecute(); });
    onAction("actShowHideTracings", [this] { actShowHideTracingsExecute(); });
    onAction("actShowHideBeizerOffsetSupportLInes", [this] { actShowHideBeizerOffsetSupportLInesExecute(); });
}

void TfrmTesvano::actShowHideGridExecute() {
    FView.FShowGrid = !FView.FShowGrid;
    refreshCanvas();
}

void TfrmTesvano::actShowHideScaleExecute() {
    TOverlayFlags flags;
    flags.FShowRuler = FView.FShowRuler;
    flags.FRulerFixed = FView.FRulerFixed;
    flags.FRulerRealSt = FView.FRulerRealSt;
    const TPointF pointer = FTool.FStickyExists ? FTool.FStickyPoint
                                                : viewTransform().screenToReal(FTool.FLastMousePos);
    actShowHideScale(flags, pointer);
    FView.FShowRuler = flags.FShowRuler;
    FView.FRulerFixed = flags.FRulerFixed;
    FView.FRulerRealSt = flags.FRulerRealSt;
    refreshCanvas();
}

void TfrmTesvano::actShowHideTracingsExecute() {
    chkOpacity->toggle();  // its change repaints
}

void TfrmTesvano::actShowHideBeizerOffsetSupportLInesExecute() {
    std::vector<int> selected;
    for (int i = 0; i < FDocument.PathList.count(); ++i) {
        const TVek_Path& shape = FDocument.PathList.at(i);
        if (FCore.selection().contains(FDocument.PathList.keyAt(i)) && shape.ShapeType() != shape_kind::Dot &&
            shape.ShapeType() != shape_kind::Hole)
            selected.push_back(i);
    }
    if (actShowHideBezierOffsetSupportLines(FDocument.PathList, selected))
        FCore.commitChange();
}

// ---- Print areas ---------------------------------------------------------------

void TfrmTesvano::setPrintPageGeometry(const TPrintPageGeometry& geometry) {
    FPrinting.FPageGeometry = geometry;
    FPrinting.FIsPrintAreaAvailable = true;  // stays for the rest of the run
    refreshCanvas();
}

TRectF TfrmTesvano::getPrintPageRect(int page) const {
    const TPrintPageGeometry& g = FPrinting.FPageGeometry;
    const auto& pages = FDocument.PathList.printPages();
    if (g.FDPI <= 0.0f || page < 0 || page >= int(pages.size()))
        return {};
    // Offsets are kept in preview pixels; they turn into millimetres with
    // the preview's current resolution at every use.
    const float mmPerPixel = 25.4f / g.FDPI;
    const TPointF tl{pages[std::size_t(page)].offset.x * mmPerPixel + g.FBoundary.left,
                     pages[std::size_t(page)].offset.y * mmPerPixel + g.FBoundary.top};
    return TRectF(tl, tl + TPointF(g.FPrintAreaSize.x * mmPerPixel, g.FPrintAreaSize.y * mmPerPixel));
}

TPointF TfrmTesvano::getPrintCalibrationScale() const {
    const TPointF c = FServices.FOptions.FPrintCalibration;
    // A broken options file must not divide by zero.
    const float x = c.x > 0.0f ? c.x : 100.0f;
    const float y = c.y > 0.0f ? c.y : 100.0f;
    return FPrinting.FPageGeometry.FLandscape ? TPointF(100.0f / y, 100.0f / x) : TPointF(100.0f / x, 100.0f / y);
}

void TfrmTesvano::drawPrintCornerMarks(QPainter& painter, int page) const {
    // Marks of neighbouring tiles, which overlap by the overlap length, fall
    // on the same lines.
    const TRectF r = getPrintPageRect(page);
    const float v = FPrinting.FPageGeometry.FTileOverlapLen;
    const float b = v / 2.0f;
    const float e = std::clamp(v, 8.0f, 16.0f);
    const TViewTransform view = viewTransform();
    painter.save();
    QPen pen = painter.pen();
    pen.setColor(QColor(255, 0, 0));
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    auto stroke = [&](TPointF from, TPointF to) {
        const TPointF a = view.realToScreen(from);
        const TPointF z = view.realToScreen(to);
        painter.drawLine(QPointF(a.x, a.y), QPointF(z.x, z.y));
    };
    for (float y : {r.top + b, r.bottom - b})
        for (float x : {r.left, r.right})
            stroke({x - e, y}, {x + e, y});
    for (float x : {r.left + b, r.right - b})
        for (float y : {r.top, r.bottom})
            stroke({x, y - e}, {x, y + e});
    painter.restore();
}

// ---- Canvas hooks, paint outcome, wheel rows -------------------------------------

void TfrmTesvano::installCanvasHooks(TCanvasState& state, TOverlayInputs& inputs) {
    installOverlayHooks(state.hooks, state, inputs);
    installNotchPreview(state.hooks);
    // No leather catalog yet: closed outlines take their entry's colour.
    installShapeFillHook(state.hooks, state, nullptr);
    installMandalaCanvasHooks(state);
    installToolPreviewHooks(state.hooks, state, toolPreviewInputs());
    installDragPainterHooks(state.hooks, FCore);
}

void TfrmTesvano::takePaintOutcome(const TPaintOutcome& outcome) {
    // The snap-target highlight moved the sticky point onto a key point.
    if (outcome.stickyMoved) {
        FTool.FStickyExists = true;
        FTool.FStickyPoint = outcome.stickyPoint;
        FTool.FLastMousePos = outcome.lastMousePos;
    }
}

void TfrmTesvano::canvasWheelAction(TWheelAction action, int delta) {
    // The shapes turn or grow at once; the history step is owed and taken
    // at the next key release, press, tool change, undo or redo. Rotation
    // counts the other way round: up turns by -1 degree.
    switch (action) {
    case TWheelAction::ScaleSelection:
        wheelScaleStep(FCore, delta > 0 ? 1 : -1);
        break;
    case TWheelAction::RotateSelection:
        wheelRotateStep(FCore, delta > 0 ? -1 : 1);
        break;
    case TWheelAction::SelectionThickness:
        changeSelectionThickness(FCore, float(delta));
        break;
    default:
        // The arc-tool row comes with its tool.
        break;
    }
    refreshCanvas();
}

bool TfrmTesvano::wheelLeatherScale(int delta, Qt::KeyboardModifiers modifiers) {
    return ::wheelLeatherScale(FCore, delta, modifiers.testFlag(Qt::ShiftModifier),
                               modifiers.testFlag(Qt::ControlModifier));
}
