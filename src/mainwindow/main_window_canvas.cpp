// The canvas: painted from the window's state on every refresh (commands
// never draw), the view transform with wheel zoom, panning with the right or
// middle button, and fit all.
#include "mainwindow/main_window.h"

#include "canvas/backdrop_painter.h"
#include "canvas/canvas_painter.h"
#include "dialogs/layer_panel.h"
#include "dialogs/pallet_panel.h"
#include "dialogs/prompts.h"
#include "mainwindow/backdrop_commands.h"
#include "mainwindow/side_panels.h"
#include "model/vek_path.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

TCanvasTool canvasToolOf(const QAbstractButton* button) {
    if (!button)
        return TCanvasTool::Select;
    static const std::pair<const char*, TCanvasTool> tools[] = {
        {"sbSelect", TCanvasTool::Select},   {"sbLine", TCanvasTool::Line},
        {"sbDot", TCanvasTool::Dot},         {"sbBezier", TCanvasTool::Bezier},
        {"sbCircle", TCanvasTool::Circle},   {"sbRect", TCanvasTool::Rect},
        {"sbArc", TCanvasTool::Arc},         {"sbDimensionLine", TCanvasTool::DimensionLine},
        {"sbCenterLine", TCanvasTool::CenterLine}, {"sbDistMarkLine", TCanvasTool::DistMarkLine},
        {"sbText", TCanvasTool::Text},
    };
    const QString name = button->objectName();
    for (const auto& [n, tool] : tools)
        if (name == QLatin1String(n))
            return tool;
    return TCanvasTool::Other;
}

TPointF toPoint(QPointF p) {
    return {float(p.x()), float(p.y())};
}

}  // namespace

TViewTransform TfrmTesvano::viewTransform() const {
    TViewTransform view;
    view.FScale = FView.FScale;
    view.FOffset = FView.FOffset;
    return view;
}

void TfrmTesvano::setViewTransform(const TViewTransform& view) {
    FView.FScale = view.FScale;
    FView.FOffset = view.FOffset;
}

void TfrmTesvano::refreshCanvas() {
    pbox->update();
    pbRulerX->update();
    pbRulerY->update();
}

TCanvasState TfrmTesvano::canvasState(QSizeF size) const {
    TCanvasState s;
    s.document = &FDocument.PathList;
    s.intersections = &FDocument.FIntersections.intersections();
    s.palette = &FStyle.FPalletList;
    s.scheme = FView.FScheme;
    s.view = viewTransform();
    s.canvasSize = size;
    s.lastMousePos = FTool.FLastMousePos;
    s.firstMousePos = FTool.FFirstMousePos;
    s.mouseDown = FTool.FIsMouseDown;
    s.stickyExists = FTool.FStickyExists;
    s.stickyPoint = FTool.FStickyPoint;
    s.activeLayer = FLayers.FActiveLayer;
    s.ignoreLayer = FLayers.FIgnoreLayer;
    s.isLayerMoveMode = FLayers.FIsLayerMoveMode;
    s.layerHighlighting = FLayerPanel && !FLayerPanel->noLayerHighlight();
    s.clickedPoints.assign(FTool.Clicked_Points.cbegin(), FTool.Clicked_Points.cend());
    s.snapPoints.assign(FTool.FSnapPoints.cbegin(), FTool.FSnapPoints.cend());
    s.tool = canvasToolOf(toolGroup->checkedButton());
    s.isStitchTool = FStitching.FIsStitchTool;
    s.stitchingCount = FStitching.FStitchingCount;
    s.isShapeDragging = FTool.FIsShapeDragging;
    s.isEdgeDragging = FTool.FIsEdgeDragging;
    s.selectionCount = FTool.FSelectionCount;
    s.isRotationCenterSpecified = FTool.FIsRotationCenterSpecified;
    s.rotationCenter = FTool.FRotationCenter;
    s.showRuler = FView.FShowRuler;
    s.isOffsetMode = FTool.FIsOffsetMode;
    s.isNotchMode = FTool.FIsNotchMode;
    s.isMandalaMode = FMandala.FIsMandalaMode;
    s.hasBackdrops = !FTracing.FBackdrops.isEmpty();
    s.showGrid = FView.FShowGrid;
    s.showPrintAreas = FView.FShowPrintAreas;
    s.isPrintAreaAvailable = FPrinting.FIsPrintAreaAvailable;
    s.showIntersections = FDocument.FIntersections.showIntersections();
    s.showDimensionShapes = FView.FShowDimensionShapes;
    s.showPathDirec = FView.FShowPathDirec;
    s.showStitchPattern = chkShowStitchPattern->isChecked();
    s.busyMessage = FServices.FBusyMessage;
    s.geomMessage = FConstruction.FGeomMessage;
    s.showDblClickWarning = FView.FShowDblClickLilneTypeChangeWarning;

    // Tracing images lie under the drawing; the selected one shows its
    // frame while the tracing tool is down.
    TBackdropView backdropView{FView.FScale.x, FView.FScale.y, FView.FOffset.x, FView.FOffset.y};
    TBackdropPaintStyle backdropStyle;
    backdropStyle.opacity = FTracing.FBackdropAlpha;
    const auto* backdropTool = findChild<QToolButton*>(QStringLiteral("sbBackdrop"));
    backdropStyle.showSelectionFrame = backdropTool && backdropTool->isChecked();
    s.hooks.drawBackdrops = [this, backdropView, backdropStyle](QPainter& painter) {
        drawBackdrops(painter, FTracing.FBackdrops, backdropView, backdropStyle);
    };
    s.hooks.translate = [this](const QString& key) { return translated(key, QString()); };
    return s;
}

TOverlayInputs TfrmTesvano::overlayInputs() {
    TOverlayInputs in;
    in.lengthFormat = FServices.FOptions.LengthFormatSettings();
    std::vector<int> selected;
    for (int i = 0; i < FDocument.PathList.count(); ++i)
        if (FDocument.PathList.at(i).Selected())
            selected.push_back(i);
    if (!selected.empty())
        in.selectedBoundary = getBoundaryOfPaths(FDocument.PathList, selected);
    in.rulerFixed = FView.FRulerFixed;
    in.rulerRealSt = FView.FRulerRealSt;
    in.groupBoundaries = &FDocument.FGroupBoundary;
    return in;
}

TPaintOutcome TfrmTesvano::paintCanvasOn(QPainter& painter, QSizeF size) {
    TCanvasState state = canvasState(size);
    const TOverlayInputs inputs = overlayInputs();
    installOverlayHooks(state.hooks, state, inputs);
    return paintCanvas(painter, state);
}

QImage TfrmTesvano::renderCanvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const TPaintOutcome outcome = paintCanvasOn(painter, QSizeF(size));
    painter.end();
    giveIdentifiers(outcome.shapesNeedingId);
    return image;
}

bool TfrmTesvano::rulerEvent(QWidget* ruler, QEvent* event) {
    if (event->type() != QEvent::Paint)
        return false;
    QPainter painter(ruler);
    const TCanvasState state = canvasState(QSizeF(pbox->size()));
    const TOverlayInputs inputs = overlayInputs();
    paintRuler(painter, ruler == pbRulerX ? TRulerAxis::Horizontal : TRulerAxis::Vertical, QSizeF(ruler->size()),
               state, inputs);
    return true;
}

void TfrmTesvano::giveIdentifiers(const std::vector<std::uint64_t>& keys) {
    // The painter found shapes without an identifier; they get one here,
    // outside the paint, since painting changes nothing.
    for (std::uint64_t key : keys) {
        const int index = FDocument.PathList.indexOfKey(key);
        if (index >= 0 && FDocument.PathList.at(index).ID() < 0)
            FDocument.PathList.edit(index).updateId(FDocument.FIds.newShapeID());
    }
}

void TfrmTesvano::fitViewToDocument() {
    TViewTransform view = viewTransform();
    if (fitAll(view, FDocument.PathList, QSizeF(pbox->size()))) {
        setViewTransform(view);
        refreshCanvas();
    } else {
        FView.FFitViewPending = true;
    }
}

void TfrmTesvano::applyColourScheme(bool dark) {
    FView.FScheme = applyBackgroundColorScheme(dark, FStyle.FPalletList);
    FView.FIsBlackBackgroundMode = dark;
    FView.FHandleColor = FView.FScheme.FHandleColor;
    FView.FColor_Drawing = FView.FScheme.FColor_Drawing;
    FView.FColor_Centerline = FView.FScheme.FColor_Centerline;
    FView.FColor_StitchingHole = FView.FScheme.FColor_StitchingHole;
    if (FPalletPanel)
        FPalletPanel->setBlackBackgroundMode(dark);
    QPalette palette = pbox->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(canvasClearColour(false, dark, 0xFFF8F8F8)));
    pbox->setPalette(palette);
    refreshCanvas();
}

bool TfrmTesvano::canvasEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(pbox);
        const TPaintOutcome outcome = paintCanvasOn(painter, QSizeF(pbox->size()));
        if (!outcome.shapesNeedingId.empty())
            QTimer::singleShot(0, this, [this, keys = outcome.shapesNeedingId] { giveIdentifiers(keys); });
        return true;
    }
    case QEvent::Resize:
        if (FView.FFitViewPending)
            QTimer::singleShot(0, this, [this] {
                if (FView.FFitViewPending)
                    actResetViewExecute();
            });
        return false;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        guarded(FPrompts, [&] {
            const Qt::KeyboardModifiers m = wheel->modifiers();
            const TWheelAction wheelAction = wheelActionFor(m.testFlag(Qt::ShiftModifier),
                                                            m.testFlag(Qt::ControlModifier),
                                                            m.testFlag(Qt::AltModifier), false);
            int d = wheel->angleDelta().y();
            if (d == 0)
                d = wheel->angleDelta().x();
            if (FServices.FOptions.FReverseMouseWheelZoomDirection)
                d = -d;
            TViewTransform view = viewTransform();
            if (applyWheelToView(view, wheelAction, d, toPoint(wheel->position()))) {
                setViewTransform(view);
                refreshCanvas();
            }
        });
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        guarded(FPrompts, [&] {
            if (FUndo.FHistory.flushPendingTransformSnapshot(FDocument.PathList,
                                                             FDocument.FIntersections.intersections()))
                updateSelectionActions();
            FTool.FFirstMousePos = FTool.FLastMousePos = toPoint(mouse->position());
            if (mouse->button() == Qt::LeftButton) {
                FTool.FIsMouseDown = true;
                if (backdropToolDown())
                    FBackdropCommands->beginDrag(viewTransform().screenToReal(FTool.FFirstMousePos));
            }
            if (mouse->button() == Qt::RightButton || mouse->button() == Qt::MiddleButton) {
                FView.FIsScreenDragging = true;
                FView.FOriginalOffset = FView.FOffset;
            }
        });
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        guarded(FPrompts, [&] {
            foldSideBarOnPointerMove({CalloutPanel1, pnlRight, pnlRight2}, chkPinSideBar->isChecked());
            const TPointF position = toPoint(mouse->position());
            if (FBackdropCommands->isDragging()) {
                const TViewTransform view = viewTransform();
                FBackdropCommands->moveDraggedBackdrop(view.screenToReal(position) -
                                                       view.screenToReal(FTool.FFirstMousePos));
            } else if (FView.FIsScreenDragging) {
                FView.FOffset = FView.FOriginalOffset + (position - FTool.FFirstMousePos);
                refreshCanvas();
            }
            FTool.FLastMousePos = position;
        });
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        guarded(FPrompts, [&] {
            if (FBackdropCommands->isDragging())
                FBackdropCommands->endDrag(toPoint(mouse->position()) != FTool.FFirstMousePos);
        });
        FTool.FIsMouseDown = false;
        FView.FIsScreenDragging = false;
        return true;
    }
    default:
        return false;
    }
}

void TfrmTesvano::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isDigit() && FPalletPanel) {
        guarded(FPrompts, [&] { FPalletPanel->selectPaletteByDigitKey(text.at(0), event->modifiers()); });
        return;
    }
    QMainWindow::keyPressEvent(event);
}
