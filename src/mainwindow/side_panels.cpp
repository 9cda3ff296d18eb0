#include "mainwindow/side_panels.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

namespace {

constexpr int kFadeMs = 200;

void fadeIn(QWidget* panel) {
    if (!panel)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(panel->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(panel);
        panel->setGraphicsEffect(effect);
    }
    effect->setOpacity(0);
    panel->show();
    auto* animation = new QPropertyAnimation(effect, "opacity", panel);
    animation->setDuration(kFadeMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void setShown(QWidget* w, bool shown) {
    if (w)
        w->setVisible(shown);
}

}  // namespace

void CalloutPanel1MouseEnter(const SideBar& bar) {
    if (!bar.right || !bar.right->isHidden())
        return;
    setShown(bar.callout, false);
    fadeIn(bar.right);
    fadeIn(bar.right2);
}

void foldSideBarOnPointerMove(const SideBar& bar, bool pinned) {
    if (pinned) {
        if (bar.right2 && bar.right2->isHidden()) {
            setShown(bar.right2, true);
            setShown(bar.right, true);
            setShown(bar.callout, false);
        }
    } else if (bar.callout && bar.callout->isHidden()) {
        setShown(bar.right, false);
        setShown(bar.right2, false);
        setShown(bar.callout, true);
    }
}

void chkPinSideBarEnter(QAbstractButton* box) {
    if (box && box->toolTip() != box->text())
        box->setToolTip(box->text());
}

void Expander1Click(QWidget* memoBody) {
    if (memoBody)
        memoBody->setVisible(memoBody->isHidden());
}

void sbCloseTutorialPanelClick(QWidget* pnlTutorial) {
    setShown(pnlTutorial, false);
}

void sbCloseDemoPanelClick(QWidget* pnlOpenDemoAtStartup) {
    setShown(pnlOpenDemoAtStartup, false);
}
