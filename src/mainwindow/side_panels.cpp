/*
 * Folds and unfolds the side bar and closes the small panels. Entering the callout swaps it for
 * the base and fades both side panels in; foldSideBarOnPointerMove() folds them away again unless
 * the bar is pinned, in which case it brings back a folded bar. No variable holds the folded
 * state: it is read from which widgets are hidden, so callout, base and panels have to be switched
 * together. arrangeSideBar() moves the palette panel beside or above the buttons to suit the
 * window's height.
 */
#include "mainwindow/side_panels.h"

#include "widgets/prompts.h"

#include <QAbstractButton>
#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

namespace {

constexpr int kFadeMs = 200;
// Up to this window height the palette panel stands beside the buttons.
constexpr int kSideBarStackedHeight = 1080;

void fadeIn(QWidget* panel) {
    if (!panel)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(panel->graphicsEffect());
    // The effect is made once per panel and then reused; between fades it stays on the panel,
    // disabled.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(panel);
        panel->setGraphicsEffect(effect);
    }
    // Made transparent before show(), or the panel would flash up at full opacity first.
    effect->setOpacity(0);
    effect->setEnabled(true);
    panel->show();
    auto* animation = new QPropertyAnimation(effect, "opacity", panel);
    animation->setDuration(kFadeMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::Linear);
    // Painted through the effect, the panel's lists and scroll areas do not
    // show their items: once faded in, the panel and everything in it paint
    // themselves again.
    QObject::connect(animation, &QAbstractAnimation::finished, effect, [effect, panel] {
        // The effect is the connection's context object, so this does not run once the effect has
        // been deleted.
        effect->setEnabled(false);
        panel->update();
        for (QWidget* child : panel->findChildren<QWidget*>())
            child->update();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void setShown(QWidget* w, bool shown) {
    if (w)
        w->setVisible(shown);
}

bool holdsFocus(const QWidget* panel) {
    const QWidget* focus = QApplication::focusWidget();
    return panel && focus && (focus == panel || panel->isAncestorOf(focus));
}

void foldAway(const SideBar& bar) {
    // The focus moves before the panels are hidden; otherwise Qt itself would pass it on to the
    // next widget in the focus chain.
    if (bar.focusTarget && (holdsFocus(bar.right) || holdsFocus(bar.right2)))
        bar.focusTarget->setFocus(Qt::OtherFocusReason);
    setShown(bar.right, false);
    setShown(bar.right2, false);
    setShown(bar.base, false);
    setShown(bar.callout, true);
}

}  // namespace

void CalloutPanel1MouseEnter(const SideBar& bar) {
    // isHidden() reads the panel's own state, whereas isVisible() would also be false while the
    // window around it is not shown.
    if (!bar.right || !bar.right->isHidden())
        return;
    setShown(bar.callout, false);
    setShown(bar.base, true);
    fadeIn(bar.right);
    fadeIn(bar.right2);
}

void foldSideBarOnPointerMove(const SideBar& bar, bool pinned) {
    if (pinned) {
        // Each branch first checks whether the bar is already as wanted, so repeated calls change
        // nothing. Pinning shows the panels at once, without the fade.
        if (bar.right2 && bar.right2->isHidden()) {
            setShown(bar.base, true);
            setShown(bar.right2, true);
            setShown(bar.right, true);
            setShown(bar.callout, false);
        }
    } else if (bar.callout && bar.callout->isHidden()) {
        foldAway(bar);
    }
}

void chkPinSideBarEnter(QAbstractButton* box) {
    // Copied when the pointer enters, so the tip follows a caption that has changed since.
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

void connectSideBarControls(QObject& filter, Prompts& prompts, const SideBar& bar, QAbstractButton* pin,
                            QWidget* pnlTutorial, QWidget* pnlOpenDemoAtStartup) {
    // The memo expander and the close buttons are plain clicks.
    bar.callout->installEventFilter(&filter);
    // Buttons have no signal for the pointer entering them, so the filter object has to watch for
    // that event.
    pin->installEventFilter(&filter);
    // The connections end with the filter object, so prompts, held by reference, has to live as
    // long as it does.
    auto addCloseButton = [&filter, &prompts](QWidget* panel, const char* name, void (*close)(QWidget*)) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QStringLiteral("x"));
        button->setAutoRaise(true);
        if (panel->layout())
            panel->layout()->addWidget(button);
        QObject::connect(button, &QToolButton::clicked, &filter,
                         [&prompts, panel, close] { guarded(prompts, [panel, close] { close(panel); }); });
    };
    addCloseButton(pnlOpenDemoAtStartup, "sbCloseDemoPanel", sbCloseDemoPanelClick);
    addCloseButton(pnlTutorial, "sbCloseTutorialPanel", sbCloseTutorialPanelClick);
    // The bar is captured by value, since the caller's object may be gone when the pin is toggled.
    // Unpinning an open bar folds it at once.
    QObject::connect(pin, &QAbstractButton::toggled, &filter, [&prompts, bar](bool pinned) {
        guarded(prompts, [&bar, pinned] { foldSideBarOnPointerMove(bar, pinned); });
    });
}

void arrangeSideBar(const SideBar& bar, int windowHeight) {
    // The base must already have a QVBoxLayout, because this cast is not checked.
    auto* base = static_cast<QVBoxLayout*>(bar.base->layout());
    auto* row = qobject_cast<QBoxLayout*>(bar.base->parentWidget()->layout());
    // A height of 1080 still puts the panel beside the buttons; from 1081 on it is stacked above
    // them.
    const bool beside = windowHeight <= kSideBarStackedHeight;
    // Beside is recognised by the parent, stacked by the first place in the base's layout. A panel
    // that is a child of the base but not yet in its layout has index -1 and is therefore
    // arranged.
    const bool arranged =
        beside ? bar.right2->parentWidget() != bar.base : base->indexOf(bar.right2) == 0;
    if (arranged)
        return;
    // The base's layout is built afresh: the buttons, a stretch and the
    // palette panel in the order the height asks for.
    while (QLayoutItem* item = base->takeAt(0))
        delete item;
    // Deleting the layout items left their widgets alone. The panel's old place in the row goes
    // too, before it is put anywhere else.
    if (row)
        row->removeWidget(bar.right2);
    auto* right2Layout = bar.right2->layout();
    if (beside) {
        // A column of its own beside the buttons, as wide as theirs.
        const QMargins margins = base->contentsMargins();
        bar.right2->setParent(bar.base->parentWidget());
        bar.right2->setFixedWidth(bar.base->maximumWidth());
        if (right2Layout)
            right2Layout->setContentsMargins(margins);
        if (row)
            row->insertWidget(row->indexOf(bar.base) + 1, bar.right2);
        base->addWidget(bar.right);
        // The stretch takes the spare height, so the buttons stay at the top.
        base->addStretch(1);
    } else {
        bar.right2->setParent(bar.base);
        // Takes back the fixed width of the other arrangement, which had set both minimum and
        // maximum.
        bar.right2->setMinimumWidth(0);
        bar.right2->setMaximumWidth(QWIDGETSIZE_MAX);
        if (right2Layout)
            right2Layout->setContentsMargins(0, 0, 0, 0);
        // With a stretch of 1 the palette panel takes the spare height, and the buttons sit below
        // it.
        base->addWidget(bar.right2, 1);
        base->addWidget(bar.right);
    }
    // Reparenting hides a widget: it shows again unless the bar is folded.
    bar.right2->setVisible(!bar.right->isHidden());
}
