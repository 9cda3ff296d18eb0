// What the rest of the window and the editor core ask of the canvas, passed
// to the canvas part; and what a pointer on the canvas does to the panels
// around it.
#include "mainwindow/main_window.h"

#include "mainwindow/canvas_controller.h"
#include "mainwindow/side_panels.h"
#include "widgets/mandala_panel.h"
#include "widgets/number_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QSlider>

TViewTransform TfrmTesvano::viewTransform() const { return FCanvasPart->canvas().view(); }

void TfrmTesvano::setViewTransform(const TViewTransform& view) {
    FCanvasPart->canvas().setView(view);  // repaints the canvas; its viewChanged the rulers
}

void TfrmTesvano::refreshCanvas() { FCanvasPart->refresh(); }

QImage TfrmTesvano::renderCanvas(QSize size) { return FCanvasPart->renderCanvas(size); }

void TfrmTesvano::refreshRulers() { FCanvasPart->refreshRulers(); }

void TfrmTesvano::startViewDrag() { FCanvasPart->startViewDrag(); }

void TfrmTesvano::dragView(TPointF screenDistance) { FCanvasPart->dragView(screenDistance); }

TPointerView TfrmTesvano::pointerView() const { return FCanvasPart->pointerView(); }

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
    if (FMandalaPanel && FMandalaPanel->guideTemplate()->hasFocus())
        FMandalaPanel->guideTemplate()->clearFocus();
}

void TfrmTesvano::showRangeText(const QString& text) { FStatusBar.lblRange->setText(text); }
