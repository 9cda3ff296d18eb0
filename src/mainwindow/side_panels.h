#pragma once

class Prompts;
class QAbstractButton;
class QObject;
class QWidget;

// The right side bar and the panels that lie over the canvas. The side bar is
// two panels (pnlRight and pnlRight2) that fold away to a thin callout strip
// when the bar is not pinned.
struct SideBar {
    QWidget* callout = nullptr;   // CalloutPanel1
    QWidget* right = nullptr;     // pnlRight
    QWidget* right2 = nullptr;    // pnlRight2
    // pnlRightBase, which holds both panels: it folds away with them, so the
    // canvas takes the space instead of an empty strip.
    QWidget* base = nullptr;
    // The canvas: it takes the keyboard focus from a folded panel, so keys
    // never act on a list that cannot be seen.
    QWidget* focusTarget = nullptr;
};

// CalloutPanel1MouseEnter: when the bar is folded away, hide the strip and
// fade both panels in over 0.2 s.
void CalloutPanel1MouseEnter(const SideBar& bar);

// The canvas's pointer-move step: a pinned bar whose panels are hidden comes
// back; an unpinned one folds away to the strip.
void foldSideBarOnPointerMove(const SideBar& bar, bool pinned);

// chkPinSideBarEnter: a caption cut off by a translation can still be read in
// the tool tip.
void chkPinSideBarEnter(QAbstractButton* box);

// Expander1Click: folds the project memo open or shut.
void Expander1Click(QWidget* memoBody);

// sbCloseTutorialPanelClick and sbCloseDemoPanelClick: the panels over the
// canvas close until the next start.
void sbCloseTutorialPanelClick(QWidget* pnlTutorial);
void sbCloseDemoPanelClick(QWidget* pnlOpenDemoAtStartup);

// The side bar's controls and the panels over the canvas: the Enter events of
// the callout strip and the pin box go to filter, the panels get their close
// buttons, and the pin folds the bar at once. Every handler runs guarded.
void connectSideBarControls(QObject& filter, Prompts& prompts, const SideBar& bar, QAbstractButton* pin,
                            QWidget* pnlTutorial, QWidget* pnlOpenDemoAtStartup);

// Up to 1080 pixels of window height the palette and layers (right2) stand in
// a column of their own beside the base, whose buttons (right) keep to its
// top, so neither column runs out of height on a small screen; on taller
// windows right2 fills the base above the buttons, which go to the bottom.
// The base's parent lays the columns out in a row. Nothing moves while the
// height stays on the same side of the limit.
void arrangeSideBar(const SideBar& bar, int windowHeight);
