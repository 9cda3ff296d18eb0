#include "mainwindow/canvas_controller.h"

#include "mainwindow/main_window.h"
#include "mainwindow/main_window_leather.h"
#include "mainwindow/mandala_controls.h"
#include "mainwindow/print_controller.h"
#include "mainwindow/view_controls.h"
#include "mainwindow/side_panels.h"
#include "canvas/canvas_painter.h"
#include "model/backdrop.h"
#include "model/vek_path.h"
#include "tools/backdrop_commands.h"
#include "tools/hit_testing.h"
#include "tools/style_steps.h"
#include "tools/tangent_tool.h"
#include "tools/transform_commands.h"
#include "tools/offset_tool.h"
#include "tools/stitch_options.h"
#include "tools/stitch_order.h"
#include "widgets/layer_panel.h"
#include "widgets/pallet_panel.h"
#include "widgets/tangent_panel.h"
#include "widgets/prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

TCanvasController::TCanvasController(TfrmTesvano& window, TCanvasWidget* canvas, QWidget* rulerX, QWidget* rulerY)
    : FWindow(window), FCanvas(canvas), FRulerX(rulerX), FRulerY(rulerY) {
    FCanvas->setSource(this);
}

TCanvasController::~TCanvasController() { FCanvas->setSource(nullptr); }

void TCanvasController::refresh() {
    FCanvas->refresh();
    refreshRulers();
    FWindow.showStatusLabels();
}

void TCanvasController::refreshRulers() {
    // The state is read only when a ruler was painted before: otherwise it
    // is painted whole anyway.
    if (!FRulerPainted[0].look && !FRulerPainted[1].look) {
        FRulerX->update();
        FRulerY->update();
        return;
    }
    const TCanvasState state = canvasState(QSizeF(FCanvas->size()));
    const TOverlayInputs inputs = overlayInputs();
    const QPointF marker = rulerMarker(state);
    for (int k = 0; k < 2; ++k) {
        QWidget& ruler = k == 0 ? *FRulerX : *FRulerY;
        const RulerPainted& painted = FRulerPainted[std::size_t(k)];
        const bool finite = std::isfinite(marker.x()) && std::isfinite(marker.y()) &&
                            std::isfinite(painted.marker.x()) && std::isfinite(painted.marker.y());
        if (!finite || !painted.look || *painted.look != rulerLook(ruler, state, inputs)) {
            ruler.update();
            continue;
        }
        if (marker == painted.marker)
            continue;
        // The marker is a 2-pixel line: a strip of 8 pixels holds it with its
        // antialiased edges.
        auto strip = [&](QPointF at) {
            const int x = int(std::floor(k == 0 ? at.x() : at.y())) - 3;
            return k == 0 ? QRect(x, 0, 8, ruler.height()) : QRect(0, x, ruler.width(), 8);
        };
        ruler.update(strip(painted.marker));
        ruler.update(strip(marker));
    }
}

QPointF TCanvasController::rulerMarker(const TCanvasState& state) {
    const TPointF m = state.stickyExists ? state.view.realToScreen(state.stickyPoint) : state.lastMousePos;
    return {m.x, m.y};
}

std::uint64_t TCanvasController::rulerLook(const QWidget& ruler, const TCanvasState& st,
                                           const TOverlayInputs& in) const {
    TKeyHash key;
    key.add(ruler.width()).add(ruler.height()).add(ruler.devicePixelRatioF());
    key.add(st.view.FScale).add(st.view.FOffset).add(st.scheme.FIsBlackBackgroundMode).add(st.whiteBGColor);
    const TLengthFormatSettings& f = in.lengthFormat;
    key.add(int(f.UnitMode)).add(int(f.InchDisplayMode)).add(f.InchDecimalDigits).add(f.InchFractionDenom);
    key.add(f.MmDecimalDigits).add(f.LargeTickInterval).add(f.SmallTickInterval);
    key.add(st.clickedPoints.empty() ? TPointF() : st.clickedPoints.front()).add(st.clickedPoints.empty());
    key.add(st.selectionCount).add(in.selectedBoundary.has_value());
    if (in.selectedBoundary)
        key.add(*in.selectedBoundary);
    // Fonts equal as QFont compares them have the same key.
    if (!FRulerFont || FRulerFont->font != ruler.font())
        FRulerFont = FontKey{ruler.font(), qHash(ruler.font().key())};
    key.add(FRulerFont->hash);
    return key.value();
}

TCanvasState TCanvasController::canvasState(QSizeF size) const {
    const TfrmTesvano& w = FWindow;
    const TPointerToolState& tool = w.FCore.pointer();
    const TViewState& viewState = w.FView;
    const TVek_Options& options = w.FServices.FOptions;
    const TPrintingState& printing = w.FPrinting;
    const TViewControls& controls = *w.FViewControls;
    TCanvasState s;
    s.document = &w.FCore.documentState().PathList;
    s.intersections = &w.FCore.documentState().FIntersections.intersections();
    s.selection = &w.FCore.selection();
    s.palette = &w.FCore.style().FPalletList;
    s.scheme = viewState.FScheme;
    s.view = FCanvas->view();
    s.canvasSize = size;
    s.whiteBGColor = options.FWhiteBGColor;
    s.lastMousePos = tool.FLastMousePos;
    s.firstMousePos = tool.FFirstMousePos;
    s.shiftHeld = (tool.FLastShiftState & 1u) != 0;
    s.ctrlHeld = (tool.FLastShiftState & 4u) != 0;
    s.mouseDown = tool.FIsMouseDown;
    s.stickyExists = tool.FStickyExists;
    s.stickyPoint = tool.FStickyPoint;
    s.activeLayer = w.FCore.layers().FActiveLayer;
    s.ignoreLayer = w.FCore.layers().FIgnoreLayer;
    s.isLayerMoveMode = w.FCore.layers().FIsLayerMoveMode;
    // The other layers fade while the active one is highlighted, never on paper.
    s.layerHighlighting = w.FLayerPanel && !w.FLayerPanel->noLayerHighlight() && !w.FCore.layers().FIgnoreLayer &&
                          !printing.FIsPrinting && !printing.FIsPrintPreviewing;
    s.clickedPoints.assign(tool.Clicked_Points.cbegin(), tool.Clicked_Points.cend());
    s.snapPoints = tool.FSnapPoints;
    s.tool = w.FCore.currentTool();
    s.isShapeDragging = tool.FIsShapeDragging;
    s.isEdgeDragging = tool.FIsEdgeDragging;
    s.selectionCount = tool.FSelectionCount;
    s.isRotationCenterSpecified = tool.FIsRotationCenterSpecified;
    s.rotationCenter = tool.FRotationCenter;
    s.showRuler = viewState.FShowRuler;
    s.inLineSymmetryMode = tool.FInLineSymmetryMode;
    s.selectNextStitchingHoleMode = w.FCore.stitchOrder().selectNextMode();
    s.isNotchMode = tool.FIsNotchMode;
    s.tangentCircleMode = w.FCore.isToolDown(TToolKind::Tangent);
    if (const auto tangent = tangentConstruction(w.FCore))
        s.geomMessage = tangentHintText(tangent->hint());
    s.bezierDrag = TBezierDrag{tool.FBezierEditInfo.IsBezierEditing, tool.FBezierEditInfo.p,
                               tool.FBezierEditInfo.IsCP1};
    s.bezierOffsetDistMm = w.FCore.toolOptions().get<TOffsetOptions>().distanceMm;
    s.isMandalaMode = w.FCore.mandala().FIsMandalaMode;
    s.hasBackdrops = !w.FCore.tracing().FBackdrops.isEmpty();
    s.showBackdrops = controls.showBackdrops();
    s.fillOn = controls.fillOn();
    s.simulatorOn = controls.simulatorOn();
    s.highlightSnapTargets = options.FHighlightSnapTargets;
    s.showGrid = viewState.FShowGrid;
    s.showPrintAreas = viewState.FShowPrintAreas;
    s.isPrintAreaAvailable = printing.FIsPrintAreaAvailable;
    s.showIntersections = w.FCore.documentState().FIntersections.showIntersections();
    s.showDimensionShapes = viewState.FShowDimensionShapes;
    s.showPathDirec = viewState.FShowPathDirec;
    s.showStitchPattern = w.FCore.toolOptions().get<TStitchOptions>().FShowStitchPattern;
    s.busyMessage = w.FServices.FBusyMessage;
    s.showDblClickWarning = viewState.FShowDblClickLilneTypeChangeWarning;
    s.print.isPrinting = printing.FIsPrinting;
    s.print.isPreviewing = printing.FIsPrintPreviewing;
    s.print.lineFactor = printing.FPrintLineFactor;
    // The panels over the canvas; its texts keep clear of them on screen.
    if (!s.printOrPreview())
        for (const QWidget* panel :
             {w.FBuilt.pnlOpenDemoAtStartup, w.FBuilt.pnlTutorial, w.FBuilt.Expander1, w.FBuilt.LayoutTangent})
            if (panel && panel->isVisible())
                s.coveredAreas.push_back(QRectF(panel->geometry()).translated(-QPointF(FCanvas->pos())));

    // What the layers of the ground and drawing bands draw from: the canvas
    // keeps its pictures while this stays the same.
    TKeyHash inputs;
    inputs.add(w.FCore.tracing().FBackdropAlpha).add(w.backdropToolDown());
    for (const auto& backdrop : w.FCore.tracing().FBackdrops)
        inputs.add(backdrop->Bitmap().cacheKey())
            .add(backdrop->LeftTop())
            .add(backdrop->Angle())
            .add(backdrop->RotationCenter())
            .add(backdrop->Width())
            .add(backdrop->Height())
            .add(backdrop->IsSelected());
    const TLengthFormatSettings format = options.LengthFormatSettings();
    inputs.add(int(format.UnitMode)).add(format.LargeTickInterval).add(format.SmallTickInterval);
    const TPrintPageGeometry& pages = printing.FPageGeometry;
    inputs.add(pages.FDPI).add(pages.FBoundary).add(pages.FPrintAreaSize).add(pages.FLandscape);
    inputs.add(pages.FTilePrint).add(pages.FTileOverlapLen).add(options.FPrintCalibration);
    for (const TPrintPage& page : w.FCore.documentState().PathList.printPages())
        inputs.add(page.offset).add(page.target).add(page.scalePos);
    // The leathers of filled outlines: an edit, a deletion or an import
    // changes what the fill shows without any change to the drawing.
    if (w.FLeather)
        inputs.add(w.FLeather->leatherRevision());
    s.hookInputs = inputs.value();
    // The mandala mode's guides, and their part of the key.
    FWindow.FMandala->addCanvasGuides(s);
    return s;
}

TOverlayInputs TCanvasController::overlayInputs() const {
    const TfrmTesvano& w = FWindow;
    TOverlayInputs in;
    in.lengthFormat = w.FServices.FOptions.LengthFormatSettings();
    in.selectedBoundary = selectedBoundary();
    in.rulerFixed = w.FView.FRulerFixed;
    in.rulerRealSt = w.FView.FRulerRealSt;
    in.groupBoundaries = &FWindow.FCore.groupBoundaries();
    // Print-area frames: only after a print run has set the page geometry.
    if (w.FPrinting.FPageGeometry.FDPI > 0.0f) {
        in.printPagesKnown = true;
        in.tilePrint = w.FPrinting.FPageGeometry.FTilePrint;
        in.calibrationScale = w.FPrint->calibrationScale();
    }
    return in;
}

std::optional<TRectF> TCanvasController::selectedBoundary() const {
    // Every paint of the canvas and of each ruler asks; the box changes
    // only with the shapes or the selection.
    const TShapeList& doc = FWindow.FCore.documentState().PathList;
    const TSelection& selection = FWindow.FCore.selection();
    if (FSelectionBox && FSelectionBox->document == &doc && FSelectionBox->revision == doc.revision() &&
        FSelectionBox->selectionRevision == selection.revision())
        return FSelectionBox->box;
    SelectionBox memo{&doc, doc.revision(), selection.revision(), std::nullopt};
    const std::vector<int> selected = selection.indicesIn(doc);
    if (!selected.empty())
        memo.box = getBoundaryOfPaths(doc, selected);
    FSelectionBox = memo;
    return memo.box;
}

TToolPreviewInputs TCanvasController::toolPreviewInputs() const {
    // The core whose current tool paints its preview, the current style, the
    // length format, the rubber band and the text being placed.
    const TfrmTesvano& w = FWindow;
    TToolPreviewInputs in;
    in.core = &w.FCore;
    in.currentColor = w.FCore.style().FCurrentColor;
    in.currentThickness = w.FCore.style().FCurrentThickness;
    in.currentDash = w.FCore.style().FCurrentDash;
    in.lengthFormat = w.FServices.FOptions.LengthFormatSettings();
    in.rangeSelecting = w.FCore.pointer().FIsRangeSelecting;
    // No text under edit names no shape: a walk for it would meet only the
    // shapes still waiting for an identifier.
    if (w.FText.FNewText)
        in.editingText = &*w.FText.FNewText;
    else if (w.FText.FEditingText != kNoShape)
        in.editingText = w.FCore.document().findPathByID(w.FText.FEditingText);
    return in;
}

TCanvasLinkInputs TCanvasController::linkInputs(const TCanvasState& state, bool paper) const {
    const TfrmTesvano& w = FWindow;
    TCanvasLinkInputs parts;
    parts.core = &w.FCore;
    parts.services = &w.FServices;
    parts.tracing = &w.FCore.tracing();
    parts.printing = &w.FPrinting;
    // Tracing images lie under the drawing; the selected one shows its
    // frame while the tracing tool is down, never on paper.
    const TViewTransform& view = state.view;
    parts.backdropView = TBackdropView{view.FScale.x, view.FScale.y, view.FOffset.x, view.FOffset.y};
    parts.backdropStyle.opacity = w.FCore.tracing().FBackdropAlpha;
    parts.backdropStyle.showSelectionFrame = !paper && w.backdropToolDown();
    parts.previews = toolPreviewInputs();
    if (!paper)
        parts.threadPicture = &FThreadPicture;
    return parts;
}

TPaintOutcome TCanvasController::paint(QPainter& painter, const TCanvasState& state, bool paper) {
    TCanvasState linked = state;
    const TOverlayInputs inputs = overlayInputs();
    const TCanvasPainterLink link(linked, inputs, linkInputs(linked, paper));
    linked.layers = &link;
    const TPaintOutcome outcome = paintCanvas(painter, linked);
    giveIdentifiers(outcome.shapesNeedingId);
    return outcome;
}

void TCanvasController::fillCanvasState(TCanvasState& state) {
    // The overlays read inputs that live here for the length of the paint.
    state = canvasState(QSizeF(FCanvas->size()));
    FOverlayInputs = overlayInputs();
    FLink.emplace(state, FOverlayInputs, linkInputs(state, false));
    state.layers = &*FLink;
    FCanvas->setReverseWheel(FWindow.FServices.FOptions.FReverseMouseWheelZoomDirection);
}

bool TCanvasController::preemptWheel(int delta, Qt::KeyboardModifiers modifiers) {
    // Before each wheel step: the zoom keeps the model point under the
    // pointer, and Alt goes to the arc tool while its button is down. Shift
    // or Ctrl on the one selected leather-filled shape scales its leather
    // picture.
    bool taken = false;
    guarded(FWindow.FPrompts, [&] {
        FWindow.FCore.pointer().FLastMousePos = FCanvas->lastMousePos();
        FCanvas->setArcToolDown(FWindow.FCore.currentTool() == TToolKind::Arc);
        taken = ::wheelLeatherScale(FWindow.FCore, delta, modifiers.testFlag(Qt::ShiftModifier),
                                    modifiers.testFlag(Qt::ControlModifier));
    });
    return taken;
}

QImage TCanvasController::renderCanvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const TPaintOutcome outcome = paint(painter, canvasState(QSizeF(size)), false);
    painter.end();
    takePaintOutcome(outcome);
    return image;
}

bool TCanvasController::eventFilter(QObject* watched, QEvent* event) {
    if ((watched != FRulerX && watched != FRulerY) || event->type() != QEvent::Paint)
        return false;
    auto* ruler = static_cast<QWidget*>(watched);
    QPainter painter(ruler);
    // The rulers read what the canvas reads, layers included.
    TCanvasState state = canvasState(QSizeF(FCanvas->size()));
    const TOverlayInputs inputs = overlayInputs();
    const TCanvasPainterLink link(state, inputs, linkInputs(state, false));
    state.layers = &link;
    FRulerFrames.paint(painter, ruler == FRulerX ? TRulerAxis::Horizontal : TRulerAxis::Vertical,
                       QSizeF(ruler->size()), state, inputs);
    painter.end();
    // A strip painted over a ruler whose look changed since its strips were
    // asked for leaves the rest stale: the whole ruler follows.
    RulerPainted& painted = FRulerPainted[ruler == FRulerX ? 0 : 1];
    const std::uint64_t look = rulerLook(*ruler, state, inputs);
    const auto* paint = static_cast<QPaintEvent*>(event);
    if (painted.look && *painted.look != look && !QRegion(ruler->rect()).subtracted(paint->region()).isEmpty())
        ruler->update();
    painted = RulerPainted{look, rulerMarker(state)};
    return true;
}

void TCanvasController::giveIdentifiers(const std::vector<std::uint64_t>& keys) {
    // The painter found shapes without an identifier; they get one here,
    // outside the paint, since painting changes nothing.
    // No step of their own: the next one holds them.
    auto change = FWindow.FCore.change();
    const TShapeList& doc = FWindow.FCore.document();
    for (std::uint64_t key : keys) {
        const int index = doc.indexOfKey(key);
        if (index >= 0 && doc.at(index).ID() < 0)
            change.edit(index).updateId(change.ids().newShapeID());
    }
    change.commitWithoutStep();
}

void TCanvasController::takePaintOutcome(const TPaintOutcome& outcome) {
    // The snap-target highlight moved the sticky point onto a key point.
    if (outcome.stickyMoved) {
        TPointerToolState& tool = FWindow.FCore.pointer();
        tool.FStickyExists = true;
        tool.FStickyPoint = outcome.stickyPoint;
        tool.FLastMousePos = outcome.lastMousePos;
    }
}

void TCanvasController::fitViewToDocument() {
    // A canvas without a size yet fits once it has one.
    FCanvas->fitAll(FWindow.FCore.documentState().PathList);
    refresh();
}

void TCanvasController::applyColourScheme(bool dark) {
    TfrmTesvano& w = FWindow;
    w.FView.FScheme = applyBackgroundColorScheme(dark, w.FCore.style().FPalletList);
    w.FCore.toolOptions().get<TDrawingOptions>().dotRadius = w.FView.FScheme.FStrokeDefs.DotRadius;
    w.FView.FIsBlackBackgroundMode = dark;
    if (w.FPalletPanel)
        w.FPalletPanel->setBlackBackgroundMode(dark);
    refresh();
}

void TCanvasController::wheelAction(TWheelAction action, int delta) {
    // The shapes turn or grow at once; the history step is owed and taken
    // at the next key release, press, tool change, undo or redo. Rotation
    // counts the other way round: up turns by -1 degree.
    TEditorCore& core = FWindow.FCore;
    switch (action) {
    case TWheelAction::ScaleSelection:
        wheelScaleStep(core, delta > 0 ? 1 : -1);
        break;
    case TWheelAction::RotateSelection:
        wheelRotateStep(core, delta > 0 ? -1 : 1);
        break;
    case TWheelAction::SelectionThickness:
        changeSelectionThickness(core, float(delta));
        break;
    default:
        // The arc-tool row comes with its tool.
        break;
    }
    refresh();
}

void TCanvasController::connectControls() {
    TfrmTesvano& w = FWindow;
    Prompts& prompts = w.FPrompts;
    connect(FCanvas, &TCanvasWidget::wheelAction, this, [this, &prompts](TWheelAction action, int delta) {
        guarded(prompts, [&] { wheelAction(action, delta); });
    });
    // The canvas widget holds the one view transform.
    connect(FCanvas, &TCanvasWidget::viewChanged, this, [this] {
        refreshRulers();
        FWindow.showStatusLabels();
    });
    connect(FCanvas, &TCanvasWidget::painted, this, [this](const TPaintOutcome& outcome) {
        if (!outcome.shapesNeedingId.empty())
            QTimer::singleShot(0, this, [this, keys = outcome.shapesNeedingId] { giveIdentifiers(keys); });
        takePaintOutcome(outcome);
        // The snap search offers the grid step the grid was last painted with.
        if (FWindow.FView.FShowGrid)
            FWindow.FView.FGridTick = gridTick(FCanvas->view().FScale.x, FWindow.FServices.FOptions.UnitMode());
    });
    // The pointer goes to the editor core as it comes.
    TEditorCore& core = w.FCore;
    connect(FCanvas, &TCanvasWidget::pointerPressed, this,
            [this, &prompts, &core](TPointF position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                guarded(prompts, [&] { core.pboxMouseDown(pointerEvent(position, button, modifiers)); });
            });
    connect(FCanvas, &TCanvasWidget::pointerMoved, this,
            [this, &prompts, &core](TPointF position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
                guarded(prompts, [&] {
                    TPointerEvent event = pointerEvent(position, Qt::NoButton, modifiers);
                    if (buttons & Qt::LeftButton)
                        event.shift |= 8u;
                    core.pboxMouseMove(event);
                });
            });
    connect(FCanvas, &TCanvasWidget::pointerReleased, this,
            [this, &prompts, &core](TPointF position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                guarded(prompts, [&] { core.pboxMouseUp(pointerEvent(position, button, modifiers)); });
            });
    connect(FCanvas, &TCanvasWidget::pointerDoubleClicked, this, [this, &prompts, &core](TPointF position) {
        guarded(prompts, [&] {
            FWindow.FCore.pointer().FLastMousePos = position;
            core.pboxDblClick();
        });
    });

    FRulerX->installEventFilter(this);
    FRulerY->installEventFilter(this);
    auto background = [this, &prompts](bool dark) {
        return [this, &prompts, dark](bool checked) {
            if (checked)
                guarded(prompts, [this, dark] { applyColourScheme(dark); });
        };
    };
    connect(w.FBuilt.blackBackground, &QRadioButton::toggled, this, background(true));
    connect(w.FBuilt.whiteBackground, &QRadioButton::toggled, this, background(false));
}

TPointerView TCanvasController::pointerView() const {
    TPointerView view;
    const TViewTransform& v = FCanvas->view();
    view.FScale = v.FScale;
    view.FOffset = v.FOffset;
    view.FShowGrid = FWindow.FView.FShowGrid;
    view.FGridTick = FWindow.FView.FGridTick;
    view.FLengthFormat = FWindow.FServices.FOptions.LengthFormatSettings();
    return view;
}

TPointerEvent TCanvasController::pointerEvent(TPointF position, Qt::MouseButton button,
                                              Qt::KeyboardModifiers modifiers) const {
    TPointerEvent event;
    event.screen = position;
    event.model = FCanvas->view().screenToReal(position);
    event.button = button == Qt::LeftButton    ? TPointerButton::Left
                   : button == Qt::RightButton  ? TPointerButton::Right
                   : button == Qt::MiddleButton ? TPointerButton::Middle
                                                : TPointerButton::None;
    event.shift = (modifiers & Qt::ShiftModifier ? 1u : 0u) | (modifiers & Qt::AltModifier ? 2u : 0u) |
                  (modifiers & Qt::ControlModifier ? 4u : 0u) | (button == Qt::LeftButton ? 8u : 0u);
    return event;
}

void TCanvasController::startViewDrag() { FWindow.FView.FOriginalOffset = FCanvas->view().FOffset; }

void TCanvasController::dragView(TPointF screenDistance) {
    TViewTransform view = FCanvas->view();
    view.FOffset = FWindow.FView.FOriginalOffset + screenDistance;
    FCanvas->setView(view);  // repaints the canvas; its viewChanged the rulers
}
