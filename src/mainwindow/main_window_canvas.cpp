// What the rest of the window and the editor core ask of the canvas, passed
// to the canvas part; and what a pointer on the canvas does to the panels
// around it.
#include "mainwindow/main_window.h"
#include "mainwindow/mandala_controls.h"

#include "mainwindow/canvas_controller.h"
#include "mainwindow/side_panels.h"
#include "mainwindow/window_link.h"
#include "widgets/mandala_panel.h"
#include "widgets/number_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

void TWindowLink::refreshRulers() { FWindow.FCanvasPart->refreshRulers(); }

void TWindowLink::startViewDrag() { FWindow.FCanvasPart->startViewDrag(); }

void TWindowLink::dragView(TPointF screenDistance) { FWindow.FCanvasPart->dragView(screenDistance); }

void TWindowLink::placeView(TPointF scale, TPointF offset) {
    TViewTransform view = FWindow.FCanvasPart->canvas().view();
    view.FScale = scale;
    view.FOffset = offset;
    FWindow.FCanvasPart->canvas().setView(view);  // repaints the canvas; its viewChanged the rulers
}

TPointerView TWindowLink::pointerView() const { return FWindow.FCanvasPart->pointerView(); }

void TWindowLink::pointerMoving() {
    TfrmTesvano& w = FWindow;
    // Typed values are committed before the pointer acts on them.
    if (QWidget* focus = QApplication::focusWidget()) {
        bool committed = false;
        for (QWidget* w = focus; w && !committed; w = w->parentWidget())
            if (qobject_cast<TNumberBox*>(w) || w->objectName() == QLatin1String("btnAddLayer") ||
                w->objectName() == QLatin1String("btnDeleteLayer")) {
                focus->clearFocus();
                committed = true;
            }
        if (!committed && (focus->inherits("TGlobalEditOverlay") || focus == w.FBuilt.tbOpacity))
            focus->clearFocus();
    }
    foldSideBarOnPointerMove(
        {w.FBuilt.CalloutPanel1, w.FBuilt.pnlRight, w.FBuilt.pnlRight2, w.FBuilt.pnlRightBase, w.FBuilt.pbox},
        w.FBuilt.chkPinSideBar->isChecked());
}

void TWindowLink::pointerPressed() {
    if (FWindow.FMandala->panel() && FWindow.FMandala->panel()->guideTemplate()->hasFocus())
        FWindow.FMandala->panel()->guideTemplate()->clearFocus();
}

void TWindowLink::showRangeText(const QString& text) { FWindow.FStatusBar.lblRange->setText(text); }
