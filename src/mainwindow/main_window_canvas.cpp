// The canvas: the canvas widget paints from the window's state on every
// refresh (commands never draw); wheel zoom and wheel panning are the
// widget's, panning with the right or middle button and the tracing-image
// drag the window's; fit all.
#include "mainwindow/main_window.h"

#include "canvas/backdrop_painter.h"
#include "canvas/canvas_painter.h"
#include "canvas/overlays.h"
#include "widgets/canvas_widget.h"
#include "widgets/layer_panel.h"
#include "widgets/number_box.h"
#include "widgets/pallet_panel.h"
#include "widgets/prompts.h"
#include "tools/backdrop_commands.h"
#include "mainwindow/side_panels.h"
#include "model/backdrop.h"
#include "tools/layer_commands.h"
#include "model/vek_path.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>


TViewTransform TfrmTesvano::viewTransform() const { return FCanvas->view(); }

void TfrmTesvano::setViewTransform(const TViewTransform& view) {
    FCanvas->setView(view);  // repaints the canvas; its viewChanged the rulers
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
    s.selection = &FCore.selection();
    s.palette = &FStyle.FPalletList;
    s.scheme = FView.FScheme;
    s.view = viewTransform();
    s.canvasSize = size;
    s.whiteBGColor = FServices.FOptions.FWhiteBGColor;
    s.lastMousePos = FTool.FLastMousePos;
    s.firstMousePos = FTool.FFirstMousePos;
    s.shiftHeld = (FTool.FLastShiftState & 1u) != 0;
    s.ctrlHeld = (FTool.FLastShiftState & 4u) != 0;
    s.mouseDown = FTool.FIsMouseDown;
    s.stickyExists = FTool.FStickyExists;
    s.stickyPoint = FTool.FStickyPoint;
    s.activeLayer = FLayers.FActiveLayer;
    s.ignoreLayer = FLayers.FIgnoreLayer;
    s.isLayerMoveMode = FLayers.FIsLayerMoveMode;
    // The other layers fade while the active one is highlighted, never on paper.
    s.layerHighlighting = FLayerPanel && !FLayerPanel->noLayerHighlight() && !FLayers.FIgnoreLayer &&
                          !FPrinting.FIsPrinting && !FPrinting.FIsPrintPreviewing;
    s.clickedPoints.assign(FTool.Clicked_Points.cbegin(), FTool.Clicked_Points.cend());
    s.snapPoints.assign(FTool.FSnapPoints.cbegin(), FTool.FSnapPoints.cend());
    s.tool = FCore.currentTool();
    s.isStitchTool = FStitching.FIsStitchTool;
    s.stitchingCount = FStitching.FStitchingCount;
    s.isShapeDragging = FTool.FIsShapeDragging;
    s.isEdgeDragging = FTool.FIsEdgeDragging;
    s.selectionCount = FTool.FSelectionCount;
    s.isRotationCenterSpecified = FTool.FIsRotationCenterSpecified;
    s.rotationCenter = FTool.FRotationCenter;
    s.showRuler = FView.FShowRuler;
    s.isOffsetMode = FTool.FIsOffsetMode;
    s.inLineSymmetryMode = FTool.FInLineSymmetryMode;
    s.selectNextStitchingHoleMode = FStitching.FSelectNextStitchingHoleMode;
    s.isNotchMode = FTool.FIsNotchMode;
    s.tangentCircleMode = chkTangentCircleMode && chkTangentCircleMode->isChecked();
    s.bezierDrag = TBezierDrag{FTool.FBezierEditInfo.IsBezierEditing, FTool.FBezierEditInfo.p,
                               FTool.FBezierEditInfo.IsCP1};
    if (const auto* offset = findChild<TNumberBox*>(QStringLiteral("nbOffsetDist1")))
        s.bezierOffsetDistMm = float(getNumberBoxValueInMm(*offset, FServices.FOptions.UnitMode()));
    s.isMandalaMode = FMandala.FIsMandalaMode;
    s.hasBackdrops = !FTracing.FBackdrops.isEmpty();
    s.showBackdrops = !chkOpacity || chkOpacity->isChecked();
    s.fillOn = !chkFillOn || chkFillOn->isChecked();
    s.simulatorOn = !chkSimulatorOn || chkSimulatorOn->isChecked();
    s.highlightSnapTargets = FServices.FOptions.FHighlightSnapTargets;
    s.showGrid = FView.FShowGrid;
    s.showPrintAreas = FView.FShowPrintAreas;
    s.isPrintAreaAvailable = FPrinting.FIsPrintAreaAvailable;
    s.showIntersections = FDocument.FIntersections.showIntersections();
    s.showDimensionShapes = FView.FShowDimensionShapes;
    s.showPathDirec = FView.FShowPathDirec;
    s.showStitchPattern = chkShowStitchPattern->isChecked();
    s.busyMessage = FServices.FBusyMessage;
    s.showDblClickWarning = FView.FShowDblClickLilneTypeChangeWarning;
    s.print.isPrinting = FPrinting.FIsPrinting;
    s.print.isPreviewing = FPrinting.FIsPrintPreviewing;
    s.print.lineFactor = FPrinting.FPrintLineFactor;
    // The panels over the canvas; its texts keep clear of them on screen.
    if (!s.printOrPreview())
        for (const QWidget* panel : {pnlOpenDemoAtStartup, pnlTutorial, Expander1, LayoutTangent})
            if (panel && panel->isVisible())
                s.coveredAreas.push_back(QRectF(panel->geometry()).translated(-QPointF(pbox->pos())));

    // Tracing images lie under the drawing; the selected one shows its
    // frame while the tracing tool is down.
    const TViewTransform view = viewTransform();
    TBackdropView backdropView{view.FScale.x, view.FScale.y, view.FOffset.x, view.FOffset.y};
    TBackdropPaintStyle backdropStyle;
    backdropStyle.opacity = FTracing.FBackdropAlpha;
    backdropStyle.showSelectionFrame = backdropToolDown();
    s.hooks.drawBackdrops = [this, backdropView, backdropStyle](QPainter& painter) {
        drawBackdrops(painter, FTracing.FBackdrops, backdropView, backdropStyle);
    };
    s.hooks.translate = [this](const QString& key) { return translated(key, QString()); };
    // Snapping and the hover handles come from the editor core.
    s.hooks.findSnapPoint = [this](TPointF screen) { return FCore.findSnapPoint(screen, 5.0f, false, false); };
    s.hooks.getHoverControlPoints = [this](TPointF model) {
        const THoverControlPoints hover =
            getHoverControlPoints(FCore.hitScene(), FTool.FIsEdgeDragging || FTool.FIsShapeDragging, model);
        return THoverPoints{hover.points, hover.singlePoint.value_or(false)};
    };

    // What those hooks and the overlays under the pointer draw from: the
    // canvas keeps its pictures while this stays the same.
    TKeyHash inputs;
    inputs.add(backdropStyle.opacity).add(backdropStyle.showSelectionFrame);
    for (const auto& backdrop : FTracing.FBackdrops)
        inputs.add(backdrop->Bitmap().cacheKey())
            .add(backdrop->LeftTop())
            .add(backdrop->Angle())
            .add(backdrop->RotationCenter())
            .add(backdrop->Width())
            .add(backdrop->Height())
            .add(backdrop->IsSelected());
    const TLengthFormatSettings format = FServices.FOptions.LengthFormatSettings();
    inputs.add(int(format.UnitMode)).add(format.LargeTickInterval).add(format.SmallTickInterval);
    const TPrintPageGeometry& pages = FPrinting.FPageGeometry;
    inputs.add(pages.FDPI).add(pages.FBoundary).add(pages.FPrintAreaSize).add(pages.FLandscape);
    inputs.add(pages.FTilePrint).add(pages.FTileOverlapLen).add(FServices.FOptions.FPrintCalibration);
    for (const TPrintPage& page : FDocument.PathList.printPages())
        inputs.add(page.offset).add(page.target).add(page.scalePos);
    s.hookInputs = inputs.value();
    return s;
}

TOverlayInputs TfrmTesvano::overlayInputs() {
    TOverlayInputs in;
    in.lengthFormat = FServices.FOptions.LengthFormatSettings();
    std::vector<int> selected;
    for (int i = 0; i < FDocument.PathList.count(); ++i)
        if (FCore.selection().contains(FDocument.PathList.keyAt(i)))
            selected.push_back(i);
    if (!selected.empty())
        in.selectedBoundary = getBoundaryOfPaths(FDocument.PathList, selected);
    in.rulerFixed = FView.FRulerFixed;
    in.rulerRealSt = FView.FRulerRealSt;
    in.groupBoundaries = &FDocument.FGroupBoundary;
    // Print-area frames: only after a print run has set the page geometry.
    if (FPrinting.FPageGeometry.FDPI > 0.0f) {
        in.printPageRect = [this](int page) { return getPrintPageRect(page); };
        in.tilePrint = FPrinting.FPageGeometry.FTilePrint;
        in.calibrationScale = getPrintCalibrationScale();
        in.drawPrintCornerMarks = [this](QPainter& painter, TPointF, int page) { drawPrintCornerMarks(painter, page); };
    }
    return in;
}

TPaintOutcome TfrmTesvano::paintCanvasOn(QPainter& painter, QSizeF size) {
    TCanvasState state = canvasState(size);
    TOverlayInputs inputs = overlayInputs();
    installCanvasHooks(state, inputs);
    return paintCanvas(painter, state);
}

QImage TfrmTesvano::renderCanvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const TPaintOutcome outcome = paintCanvasOn(painter, QSizeF(size));
    painter.end();
    giveIdentifiers(outcome.shapesNeedingId);
    takePaintOutcome(outcome);
    return image;
}

bool TfrmTesvano::rulerEvent(QWidget* ruler, QEvent* event) {
    if (event->type() != QEvent::Paint)
        return false;
    QPainter painter(ruler);
    const TCanvasState state = canvasState(QSizeF(pbox->size()));
    const TOverlayInputs inputs = overlayInputs();
    FRulerFrames.paint(painter, ruler == pbRulerX ? TRulerAxis::Horizontal : TRulerAxis::Vertical,
                       QSizeF(ruler->size()), state, inputs);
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
    // A canvas without a size yet fits once it has one.
    FCanvas->fitAll(FDocument.PathList);
    refreshCanvas();
}

void TfrmTesvano::applyColourScheme(bool dark) {
    FView.FScheme = applyBackgroundColorScheme(dark, FStyle.FPalletList);
    FCore.toolOptions().get<TDrawingOptions>().dotRadius = FView.FScheme.FStrokeDefs.DotRadius;
    FView.FIsBlackBackgroundMode = dark;
    if (FPalletPanel)
        FPalletPanel->setBlackBackgroundMode(dark);
    refreshCanvas();
}

void TfrmTesvano::connectCanvas() {
    // The widget paints from the window's state; the overlays read inputs
    // that live in the window for the length of the paint.
    FCanvas->setStateSource([this](TCanvasState& state) {
        state = canvasState(QSizeF(FCanvas->size()));
        FOverlayInputs = overlayInputs();
        installCanvasHooks(state, FOverlayInputs);
        FCanvas->setReverseWheel(FServices.FOptions.FReverseMouseWheelZoomDirection);
    });
    // Before each wheel step: the zoom keeps the model point under the
    // pointer, and Alt goes to the arc tool while its button is down.
    FCanvas->setWheelPreempt([this](int delta, Qt::KeyboardModifiers modifiers) {
        bool taken = false;
        guarded(FPrompts, [&] {
            FTool.FLastMousePos = FCanvas->lastMousePos();
            FCanvas->setArcToolDown(FCore.currentTool() == TToolKind::Arc);
            taken = wheelLeatherScale(delta, modifiers);
        });
        return taken;
    });
    connect(FCanvas, &TCanvasWidget::wheelAction, this, [this](TWheelAction action, int delta) {
        guarded(FPrompts, [&] { canvasWheelAction(action, delta); });
    });
    // The canvas widget holds the one view transform.
    connect(FCanvas, &TCanvasWidget::viewChanged, this, [this] {
        pbRulerX->update();
        pbRulerY->update();
    });
    connect(FCanvas, &TCanvasWidget::painted, this, [this](const TPaintOutcome& outcome) {
        if (!outcome.shapesNeedingId.empty())
            QTimer::singleShot(0, this, [this, keys = outcome.shapesNeedingId] { giveIdentifiers(keys); });
        takePaintOutcome(outcome);
        // The snap search offers the grid step the grid was last painted with.
        if (FView.FShowGrid)
            FView.FGridTick = gridTick(FCanvas->view().FScale.x, FServices.FOptions.UnitMode());
    });
    // The pointer goes to the editor core as it comes.
    connect(FCanvas, &TCanvasWidget::pointerPressed, this,
            [this](TPointF position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                guarded(FPrompts, [&] { FCore.pboxMouseDown(pointerEvent(position, button, modifiers)); });
            });
    connect(FCanvas, &TCanvasWidget::pointerMoved, this,
            [this](TPointF position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
                guarded(FPrompts, [&] {
                    TPointerEvent event = pointerEvent(position, Qt::NoButton, modifiers);
                    if (buttons & Qt::LeftButton)
                        event.shift |= 8u;
                    FCore.pboxMouseMove(event);
                });
            });
    connect(FCanvas, &TCanvasWidget::pointerReleased, this,
            [this](TPointF position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                guarded(FPrompts, [&] { FCore.pboxMouseUp(pointerEvent(position, button, modifiers)); });
            });
    connect(FCanvas, &TCanvasWidget::pointerDoubleClicked, this, [this](TPointF position) {
        guarded(FPrompts, [&] {
            FTool.FLastMousePos = position;
            FCore.pboxDblClick();
        });
    });
}

TPointerView TfrmTesvano::pointerView() const {
    TPointerView view;
    const TViewTransform& v = FCanvas->view();
    view.FScale = v.FScale;
    view.FOffset = v.FOffset;
    view.FShowGrid = FView.FShowGrid;
    view.FGridTick = FView.FGridTick;
    view.FLengthFormat = FServices.FOptions.LengthFormatSettings();
    return view;
}

void TfrmTesvano::pointerMoving() {
    // Typed values are committed before the pointer acts on them.
    if (QWidget* focus = QApplication::focusWidget()) {
        bool committed = false;
        for (QWidget* w = focus; w && !committed; w = w->parentWidget())
            if (qobject_cast<TNumberBox*>(w) || w->objectName() == QLatin1String("btnAddLayer") ||
                w->objectName() == QLatin1String("btnDeleteLayer")) {
                focus->clearFocus();
                committed = true;
            }
        if (!committed && (focus->inherits("TGlobalEditOverlay") || focus == tbOpacity))
            focus->clearFocus();
    }
    foldSideBarOnPointerMove({CalloutPanel1, pnlRight, pnlRight2, pnlRightBase, pbox}, chkPinSideBar->isChecked());
}

void TfrmTesvano::pointerPressed() {
    if (auto* edit = findChild<QWidget*>(QStringLiteral("edMandala_circle_template")); edit && edit->hasFocus())
        edit->clearFocus();
}

void TfrmTesvano::showRangeText(const QString& text) { lblRange->setText(text); }

void TfrmTesvano::refreshRulers() {
    pbRulerX->update();
    pbRulerY->update();
}

TPointerEvent TfrmTesvano::pointerEvent(TPointF position, Qt::MouseButton button,
                                       Qt::KeyboardModifiers modifiers) const {
    TPointerEvent event;
    event.screen = position;
    event.model = viewTransform().screenToReal(position);
    event.button = button == Qt::LeftButton    ? TPointerButton::Left
                   : button == Qt::RightButton  ? TPointerButton::Right
                   : button == Qt::MiddleButton ? TPointerButton::Middle
                                                : TPointerButton::None;
    event.shift = (modifiers & Qt::ShiftModifier ? 1u : 0u) | (modifiers & Qt::AltModifier ? 2u : 0u) |
                  (modifiers & Qt::ControlModifier ? 4u : 0u) | (button == Qt::LeftButton ? 8u : 0u);
    return event;
}

void TfrmTesvano::startViewDrag() { FView.FOriginalOffset = viewTransform().FOffset; }

void TfrmTesvano::dragView(TPointF screenDistance) {
    TViewTransform view = viewTransform();
    view.FOffset = FView.FOriginalOffset + screenDistance;
    setViewTransform(view);
}

void TfrmTesvano::connectCanvasControls() {
    connectCanvas();
    pbRulerX->installEventFilter(this);
    pbRulerY->installEventFilter(this);
    auto background = [this](bool dark) {
        return [this, dark](bool checked) {
            if (checked)
                guarded(FPrompts, [this, dark] { applyColourScheme(dark); });
        };
    };
    connect(rbBlackBG, &QRadioButton::toggled, this, background(true));
    connect(rbWhiteBG, &QRadioButton::toggled, this, background(false));
}
