/*
 * Covers an owner widget with a dimmed layer that takes its mouse input and shows a message under
 * a ring of turning dots. The static functions share a single widget through gOverlay: Show
 * creates or reuses it by way of ensureHUD, and Hide leaves it in place for the next Show. Show
 * and hide events start and stop the timer, whose ticks advance spinStep_ and repaint the panel,
 * where paintEvent turns the step into dot brightness.
 */
#include "mainwindow/launch_hud.h"

#include <QEvent>
#include <cmath>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

namespace {

// Becomes null by itself when the owner deletes the overlay as its child, so the static functions
// need only a null test.
QPointer<TLaunchHUD> gOverlay;   // the one overlay, owned by its owner window

constexpr QSize kPanelSize(340, 120);
constexpr qreal kPanelRadius = 16;
constexpr int kIndicatorTop = 16;
constexpr int kIndicatorHeight = 40;
constexpr QMargins kTextMargins(12, 8, 12, 12);
constexpr int kSpinSteps = 12;

}  // namespace

TLaunchHUD::TLaunchHUD(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("LaunchHUD"));
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(owner->rect());
    // Qt does not resize a child along with its parent; eventFilter does it from the owner's
    // resize events.
    owner->installEventFilter(this);
    // Twelve steps of 80 ms make one turn last 960 ms.
    spin_.setInterval(80);
    connect(&spin_, &QTimer::timeout, this, [this] {
        spinStep_ = (spinStep_ + 1) % kSpinSteps;
        update(panelRect());
    });
    // Without an explicit hide, showing the owner later would show this child as well.
    QWidget::hide();   // a new overlay starts hidden
}

TLaunchHUD* TLaunchHUD::ensureHUD(QWidget* owner) {
    if (gOverlay && gOverlay->parentWidget() == owner)
        return gOverlay;
    // The overlay sits on another owner: its filter comes off and it is deleted before the new one
    // is made, so two never exist together.
    if (gOverlay) {
        gOverlay->parentWidget()->removeEventFilter(gOverlay);
        delete gOverlay.data();
    }
    gOverlay = new TLaunchHUD(owner);
    return gOverlay;
}

void TLaunchHUD::Show(QWidget* owner, const QString& message) {
    if (!owner)
        return;
    TLaunchHUD* hud = ensureHUD(owner);
    hud->message_ = message;
    hud->setGeometry(owner->rect());
    hud->QWidget::show();
    hud->raise();
    hud->update();
}

void TLaunchHUD::Hide() {
    if (gOverlay)
        gOverlay->QWidget::hide();
}

bool TLaunchHUD::IsShown() {
    // Asks about the overlay's own hidden flag, not visibility on screen, so the answer stays true
    // while the owner itself is not showing.
    return gOverlay && !gOverlay->isHidden();
}

TLaunchHUD* TLaunchHUD::instance() {
    return gOverlay;
}

QRect TLaunchHUD::panelRect() const {
    QRect panel(QPoint(0, 0), kPanelSize);
    // In an 800 by 600 overlay the panel's top left corner lands at (230, 240). An overlay smaller
    // than the panel gives negative offsets, and the edges are cut off.
    panel.moveCenter(rect().center());
    return panel;
}

bool TLaunchHUD::eventFilter(QObject* watched, QEvent* event) {
    // Keep covering the owner's whole area when it is resized.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void TLaunchHUD::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor::fromRgba(0x66000000));

    const QRect panel = panelRect();
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(panel), kPanelRadius, kPanelRadius);
    painter.fillPath(rounded, QColor::fromRgba(0xEE222222));

    // The activity indicator: a ring of dots whose brightest one turns.
    const QRectF indicator(panel.left(), panel.top() + kIndicatorTop, panel.width(), kIndicatorHeight);
    const QPointF centre = indicator.center();
    // The radius is 16; with dots of radius 3 the ring reaches 19 from the centre, inside the
    // indicator's half height of 20.
    const qreal ring = kIndicatorHeight / 2.0 - 4;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kSpinSteps; ++i) {
        // Steps since the bright spot passed this dot; adding kSpinSteps keeps the remainder from
        // going negative. At spinStep_ 2, dot 2 has age 0 and alpha 1.0, dot 1 has age 1 and 0.93,
        // and dot 3 has age 11 and 0.23.
        const int age = (spinStep_ - i + kSpinSteps) % kSpinSteps;
        QColor dot(Qt::white);
        dot.setAlphaF(1.0 - 0.07 * age);
        painter.setBrush(dot);
        const qreal angle = 2 * M_PI * i / kSpinSteps;
        painter.drawEllipse(centre + QPointF(std::cos(angle), std::sin(angle)) * ring, 3.0, 3.0);
    }

    // The text gets what is left below the indicator: 340 by 63, or 316 by 43 once the margins are
    // off.
    QRect textArea(panel.left(), int(indicator.bottom()), panel.width(), panel.bottom() - int(indicator.bottom()));
    textArea = textArea.marginsRemoved(kTextMargins);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextWordWrap, message_);
}

// The overlay blocks the window: every pointer event stops here.
void TLaunchHUD::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TLaunchHUD::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void TLaunchHUD::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void TLaunchHUD::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void TLaunchHUD::wheelEvent(QWheelEvent* event) { event->accept(); }

void TLaunchHUD::showEvent(QShowEvent* event) {
    spin_.start();
    QWidget::showEvent(event);
}

void TLaunchHUD::hideEvent(QHideEvent* event) {
    spin_.stop();
    QWidget::hideEvent(event);
}
