#include "widgets/canvas_widget.h"

#include "model/groups.h"
#include "model/shape_list.h"

#include <QMouseEvent>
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
        std::vector<int> all(document.count());
        for (int i = 0; i < document.count(); ++i)
            all[i] = i;
        box = getBoundaryOfPaths(document, all);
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

void TCanvasWidget::paintEvent(QPaintEvent*) {
    TCanvasState st;
    if (source_)
        source_->fillCanvasState(st);
    st.view = view_;
    st.canvasSize = QSizeF(size());
    st.lastMousePos = lastMousePos_;
    QPainter p(this);
    const TPaintOutcome outcome = frames_.paint(p, st);
    p.end();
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
