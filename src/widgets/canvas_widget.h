#pragma once

#include "canvas/canvas_state.h"
#include "canvas/frame_cache.h"
#include "canvas/view_transform.h"

#include <QRegion>
#include <QWidget>

#include <optional>
#include <vector>

class TShapeList;

// Where the canvas widget gets what it paints and who may take a wheel step
// first. It must outlive the widget's use.
class TCanvasSource {
public:
    virtual ~TCanvasSource() = default;
    // Fills the painter's state (document, palette, scheme, flags, layers)
    // before each paint; the widget then sets the view, the canvas size and
    // the pointer position itself.
    virtual void fillCanvasState(TCanvasState& state) = 0;
    // Asked first on every wheel step with the step's delta (already
    // reversed) and modifiers; true ends the step there.
    virtual bool preemptWheel(int /*delta*/, Qt::KeyboardModifiers) { return false; }
};

// The drawing canvas as a widget: it paints through the canvas painter from
// a state the window fills before every paint (keeping the shapes and the
// grid as retained images, so a paint that only follows the pointer
// repaints little more than the pointer), keeps the view transform and
// the last pointer position, and turns wheel steps into zoom and pan. Wheel
// steps that act on the selection or a tool, the pointer events and what a
// paint reports are handed to the window through signals; the widget never
// touches the document.
class TCanvasWidget : public QWidget {
    Q_OBJECT
public:
    explicit TCanvasWidget(QWidget* parent = nullptr);

    // None: an empty canvas whose wheel only zooms and pans.
    void setSource(TCanvasSource* source) { source_ = source; }

    const TViewTransform& view() const { return view_; }
    void setView(const TViewTransform& v);
    void resetViewTransform();
    // Fit all; on a canvas without a size yet the fit waits for the first
    // resize, so the scale never becomes zero.
    void fitAll(const TShapeList& document);
    bool isFitPending() const { return pendingFit_.has_value(); }

    void setReverseWheel(bool reverse) { reverseWheel_ = reverse; }
    void setArcToolDown(bool down) { arcToolDown_ = down; }

    TPointF lastMousePos() const { return lastMousePos_; }
    void setLastMousePos(TPointF p) { lastMousePos_ = p; }

    // Repaints what a change of the state shows. When only the live band
    // changed (the ground and drawing bands would come from their kept
    // images), only where the live band is on screen and where it will be;
    // else, and while the live band on screen is not known, the whole canvas.
    void refresh();
    // How many repaints refresh asked for since the widget was made: one per
    // user action (tests and benchmarks count them).
    long long refreshCount() const { return refreshCount_; }

    // The retained frame, to tell which bands the paints drew afresh.
    const TCanvasFrameCache& frameCache() const { return frames_; }

    // One wheel step as the event would give it (tests and key shortcuts).
    void wheelStep(int delta, Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    // A wheel step for the selection or a tool row of the wheel table; delta
    // already reversed when the option asks for it.
    void wheelAction(TWheelAction action, int delta);
    // The view changed (zoom, pan, fit): repaint the rulers, update the status.
    void viewChanged();
    // After each paint: what the window must change itself.
    void painted(const TPaintOutcome& outcome);
    void pointerPressed(TPointF canvasPos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void pointerMoved(TPointF canvasPos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void pointerReleased(TPointF canvasPos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // Stands in for the second press of a double click (no press is sent for it).
    void pointerDoubleClicked(TPointF canvasPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void fillState(TCanvasState& state);
    // The live band of a paint of state, in widget pixels; none as for
    // TCanvasFrameCache::liveBandBoxes.
    std::optional<QRegion> liveRegion(const TCanvasState& state) const;

    TCanvasSource* source_ = nullptr;
    TCanvasFrameCache frames_;
    TViewTransform view_;
    TPointF lastMousePos_;
    std::optional<std::optional<TRectF>> pendingFit_;  // the box to fit once the canvas has a size
    bool reverseWheel_ = false;
    bool arcToolDown_ = false;
    // Where the live band is on screen; none: not known (after a paint this
    // widget did not ask for, such as an expose, a resize or a view change).
    std::optional<QRegion> liveShown_;
    // What refresh asked to repaint since the last paint, on the way to
    // knowing the live band.
    QRegion liveAsked_;
    // The live band refresh measured for the paint it asked for, and what
    // it was measured from: the paint takes it instead of measuring again
    // while the pointer's state and the kept bands are the same.
    struct LiveMeasure {
        QRegion region;
        TPointF lastMousePos;
        bool stickyExists = false;
        TPointF stickyPoint;
        std::vector<TPointF> clickedPoints;
        bool mouseDown = false, shiftHeld = false, ctrlHeld = false;
        TCanvasTool tool = TCanvasTool::Select;
        int selectionCount = 0;
        int bandPaints = 0;  // of the ground and drawing bands
        bool operator==(const LiveMeasure&) const = default;
    };
    LiveMeasure liveMeasureOf(const TCanvasState& state, QRegion region) const;
    std::optional<LiveMeasure> liveMeasured_;
    long long refreshCount_ = 0;
};
