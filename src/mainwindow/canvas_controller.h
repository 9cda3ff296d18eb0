#pragma once

#include "canvas/canvas_state.h"
#include "canvas/frame_cache.h"
#include "canvas/overlays.h"
#include "mainwindow/canvas_link.h"
#include "tools/editor_state.h"
#include "tools/tool_table.h"
#include "widgets/canvas_widget.h"

#include <QFont>
#include <QObject>

#include <array>
#include <cstdint>
#include <optional>

class TfrmTesvano;
class QImage;

// The window's canvas: the canvas widget paints from the window's state on
// every refresh (commands never draw) through the window's layers; wheel
// zoom and wheel panning are the widget's, the wheel rows that act on the
// selection, panning with the right or middle button and the rulers are
// this part's; fit all and the background colours.
class TCanvasController : public QObject, public TCanvasSource {
public:
    // The canvas widget and the two rulers are the window's children, made
    // with its canvas area.
    TCanvasController(TfrmTesvano& window, TCanvasWidget* canvas, QWidget* rulerX, QWidget* rulerY);
    ~TCanvasController() override;

    TCanvasWidget& canvas() const { return *FCanvas; }
    // Wires the canvas's events, the rulers and the background switches.
    void connectControls();

    // Everything the painter reads, for a canvas of that size.
    TCanvasState canvasState(QSizeF size) const;
    // The canvas as the window paints it, onto an image of that size.
    QImage renderCanvas(QSize size);
    // Paints a state (of canvasState) with the window's layers; on paper the
    // tracing images go through the state's view without a selection frame.
    // Shapes the paint found without an identifier get one.
    TPaintOutcome paint(QPainter& painter, const TCanvasState& state, bool paper);

    // Repaints the canvas and both rulers from the state.
    void refresh();
    void refreshRulers();
    // Fit all; waits for the canvas to have a size.
    void fitViewToDocument();
    void applyColourScheme(bool dark);
    void startViewDrag();
    void dragView(TPointF screenDistance);
    TPointerView pointerView() const;

    // TCanvasSource
    void fillCanvasState(TCanvasState& state) override;
    bool preemptWheel(int delta, Qt::KeyboardModifiers modifiers) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TOverlayInputs overlayInputs() const;
    TCanvasLinkInputs linkInputs(const TCanvasState& state, bool paper) const;
    TToolPreviewInputs toolPreviewInputs() const;
    void takePaintOutcome(const TPaintOutcome& outcome);
    void giveIdentifiers(const std::vector<std::uint64_t>& keys);
    void wheelAction(TWheelAction action, int delta);
    TPointerEvent pointerEvent(TPointF position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) const;
    std::optional<TRectF> selectedBoundary() const;
    // What a ruler shows besides the pointer's marker, as a key; and the marker.
    std::uint64_t rulerLook(const QWidget& ruler, const TCanvasState& state, const TOverlayInputs& inputs) const;
    static QPointF rulerMarker(const TCanvasState& state);

    TfrmTesvano& FWindow;
    TCanvasWidget* FCanvas;
    QWidget* FRulerX;
    QWidget* FRulerY;
    // What the widget's paint under way reads: its overlay inputs and layers.
    TOverlayInputs FOverlayInputs;
    std::optional<TCanvasPainterLink> FLink;
    TRulerFrameCache FRulerFrames;  // the rulers' ticks and labels, kept between paints
    // The stitch simulator's thread lines, kept between paints of the screen.
    mutable TThreadPicture FThreadPicture;
    // What each ruler (x, y) last painted: while nothing but the pointer
    // moves, only the strips of the old and the new marker are repainted.
    struct RulerPainted {
        std::optional<std::uint64_t> look;
        QPointF marker;
    };
    std::array<RulerPainted, 2> FRulerPainted;
    // Found while painting and kept while what it comes from stays: the
    // selection's box the rulers band.
    struct SelectionBox {
        const TShapeList* document = nullptr;
        std::uint64_t revision = 0, selectionRevision = 0;
        std::optional<TRectF> box;
    };
    mutable std::optional<SelectionBox> FSelectionBox;
    // The rulers' font and a hash of its key: writing a font's key out costs
    // more than the rest of a look, and the font seldom changes.
    struct FontKey {
        QFont font;
        std::size_t hash = 0;
    };
    mutable std::optional<FontKey> FRulerFont;
};
