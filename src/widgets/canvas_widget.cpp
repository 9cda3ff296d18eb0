#include "widgets/canvas_widget.h"

#include "model/groups.h"
#include "model/shape_list.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <vector>

namespace {

TPointF toPoint(QPointF p) { return {float(p.x()), float(p.y())}; }

}  // namespace

TCanvasWidget::TCanvasWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCanvasWidget::setView(const TViewTransform& v) {
    view_ = v;
    update();
    Q_EMIT viewChanged();
}

void TCanvasWidget::resetViewTransform() {
    TViewTransform v;
    v.resetViewTransform();
    setView(v);
}

void TCanvasWidget::fitAll(const TShapeList& document) {
    std::optional<TRectF> box;
    if (!document.isEmpty()) {
        box = getBoundaryOfAllPaths(document);
    }
    TViewTransform v = view_;
    if (!fitRect(v, box, QSizeF(size()))) {
        pendingFit_ = box;
        return;
    }
    pendingFit_.reset();
    setView(v);
}

void TCanvasWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (pendingFit_) {
        TViewTransform v = view_;
        if (fitRect(v, *pendingFit_, QSizeF(size()))) {
            pendingFit_.reset();
            setView(v);
        }
    }
}

void TCanvasWidget::fillState(TCanvasState& st) {
    if (source_)
        source_->fillCanvasState(st);
    st.view = view_;
    st.canvasSize = QSizeF(size());
    st.lastMousePos = lastMousePos_;
}

std::optional<QRegion> TCanvasWidget::liveRegion(const TCanvasState& st) const {
    const std::optional<std::vector<QRect>> boxes = frames_.liveBandBoxes(*this, st);
    if (!boxes)
        return std::nullopt;
    const qreal dpr = devicePixelRatioF();
    QRegion region;
    for (const QRect& box : *boxes)
        region += dpr == 1.0 ? box : QRectF(box.x() / dpr, box.y() / dpr, box.width() / dpr, box.height() / dpr)
                                         .toAlignedRect();
    return region;
}

TCanvasWidget::LiveMeasure TCanvasWidget::liveMeasureOf(const TCanvasState& st, QRegion region) const {
    return {std::move(region), st.lastMousePos,  st.stickyExists,   st.stickyPoint,
            st.clickedPoints,  st.mouseDown,     st.shiftHeld,      st.ctrlHeld,
            st.tool,           st.selectionCount, frames_.groundPaints() + frames_.drawingPaints()};
}

void TCanvasWidget::refresh() {
    ++refreshCount_;
    // Copying the whole kept frame to the screen costs more than the rest
    // of a pointer move: where only the live band changes, the old band is
    // erased and the new one painted, and nothing else is copied.
    // While the band on screen is not known the whole canvas is painted,
    // and the paint finds out where its band went.
    const QRegion whole(rect());
    QRegion asked = whole;
    liveMeasured_.reset();
    if (liveShown_ && isVisible()) {
        TCanvasState st;
        fillState(st);
        if (const std::optional<QRegion> live = liveRegion(st)) {
            liveMeasured_ = liveMeasureOf(st, *live);
            asked = *liveShown_ | *live;
            // A band over most of the canvas (a simulation over the whole
            // drawing) is painted as cheaply whole.
            long long area = 0;
            for (const QRect& r : asked)
                area += 1LL * r.width() * r.height();
            if (2 * area > 1LL * width() * height())
                asked = whole;
        }
    }
    liveAsked_ += asked;
    if (asked == whole)
        update();
    else
        update(asked);
}

void TCanvasWidget::paintEvent(QPaintEvent* event) {
    TCanvasState st;
    fillState(st);
    QPainter p(this);
    const TPaintOutcome outcome = frames_.paint(p, st, event->region());
    p.end();

    // The live band on screen: the one just painted, and what is left of
    // the one before outside the region painted. Known only after paints
    // that refresh asked for: any other (an expose, a resize, a view
    // change) may have left pieces of bands this widget never measured.
    const QRegion region = event->region();
    const bool asked = !liveAsked_.isEmpty() && region.subtracted(liveAsked_).isEmpty();
    // Where panels cover the canvas Qt leaves the region short of what was asked.
    const bool wholeAsked = QRegion(rect()).subtracted(liveAsked_).isEmpty();
    const std::optional<QRegion> before = liveShown_;
    std::optional<LiveMeasure> measured;
    measured.swap(liveMeasured_);
    liveAsked_ = QRegion();
    liveShown_.reset();
    if (asked && (before || wholeAsked)) {
        // The band refresh measured is the one just painted while nothing
        // it was measured from moved since.
        std::optional<QRegion> live;
        if (measured && *measured == liveMeasureOf(st, measured->region))
            live = measured->region;
        else
            live = liveRegion(st);
        if (live) {
            liveShown_ = *live + (before ? before->subtracted(region) : QRegion());
            // The state changed since refresh measured it: the band's
            // pieces outside the region were clipped off and follow.
            const QRegion missed = live->subtracted(region).intersected(visibleRegion());
            if (!missed.isEmpty()) {
                liveAsked_ += missed;
                update(missed);
            }
        }
    }
    if (outcome.stickyMoved)
        lastMousePos_ = outcome.lastMousePos;
    Q_EMIT painted(outcome);
}

void TCanvasWidget::wheelStep(int delta, Qt::KeyboardModifiers modifiers) {
    const int d = reverseWheel_ ? -delta : delta;
    if (source_ && source_->preemptWheel(d, modifiers))
        return;
    const TWheelAction action = wheelActionFor(modifiers.testFlag(Qt::ShiftModifier),
                                               modifiers.testFlag(Qt::ControlModifier),
                                               modifiers.testFlag(Qt::AltModifier), arcToolDown_);
    if (applyWheelToView(view_, action, d, lastMousePos_)) {
        update();
        Q_EMIT viewChanged();
    } else {
        Q_EMIT wheelAction(action, d);
    }
}

void TCanvasWidget::wheelEvent(QWheelEvent* event) {
    lastMousePos_ = toPoint(event->position());
    // Alt turns the vertical wheel into a horizontal one on some platforms.
    const QPoint a = event->angleDelta();
    const int delta = a.y() != 0 ? a.y() : a.x();
    if (delta != 0)
        wheelStep(delta, event->modifiers());
    event->accept();
}

void TCanvasWidget::mousePressEvent(QMouseEvent* event) {
    lastMousePos_ = toPoint(event->position());
    Q_EMIT pointerPressed(lastMousePos_, event->button(), event->modifiers());
}

void TCanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    lastMousePos_ = toPoint(event->position());
    Q_EMIT pointerMoved(lastMousePos_, event->buttons(), event->modifiers());
}

void TCanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
    lastMousePos_ = toPoint(event->position());
    Q_EMIT pointerReleased(lastMousePos_, event->button(), event->modifiers());
}

void TCanvasWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    lastMousePos_ = toPoint(event->position());
    Q_EMIT pointerDoubleClicked(lastMousePos_);
}
