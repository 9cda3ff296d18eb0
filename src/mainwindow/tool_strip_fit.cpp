/*
 * Recomputes the strip's fixed height from the current page's layout. The page change signal and
 * the filtered resize and layout events all end in fit, which does nothing when the height is
 * already right.
 */
#include "mainwindow/tool_strip_fit.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>

TToolStripFit::TToolStripFit(QScrollArea* strip, QTabWidget* pages, int oneRowHeight)
    : QObject(strip), FStrip(strip), FPages(pages), FOneRowHeight(oneRowHeight) {
    connect(FPages, &QTabWidget::currentChanged, this, &TToolStripFit::showPage);
    showPage(FPages->currentIndex());
    FStrip->viewport()->installEventFilter(this);
    FPages->installEventFilter(this);
}

void TToolStripFit::fit() {
    QWidget* current = FPages->currentWidget();
    if (FFitting || !current || !current->layout())
        return;
    // The page's frame inside the page strip, both sides.
    const int frame = 2 * FPages->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2;
    const int width = FStrip->viewport()->width() - frame;
    // A layout needs a positive width to answer, and the viewport may still be narrower than the
    // frame.
    const int height = std::max(FOneRowHeight, current->layout()->totalHeightForWidth(std::max(width, 1)) + frame);
    if (height == FStrip->height())
        return;
    FFitting = true;
    FStrip->setFixedHeight(height);
    FFitting = false;
}

void TToolStripFit::showPage(int current) {
    for (int i = 0; i < FPages->count(); ++i) {
        // An ignored policy keeps the hidden pages' size hints from holding the tab widget larger
        // than the page shown needs.
        const auto policy = i == current ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        FPages->widget(i)->setSizePolicy(policy, policy);
    }
    FPages->updateGeometry();
    fit();
}

bool TToolStripFit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        fit();
    // The event is only observed; the widget still receives it.
    return QObject::eventFilter(watched, event);
}
