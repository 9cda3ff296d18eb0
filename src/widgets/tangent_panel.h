#pragma once

// The tangent tool's floating panel over the canvas: what to construct
// (tangent circles or common tangent lines), which circles (inscribed,
// circumscribed, both), arc and symmetry modes, and the tool's hint. It
// writes TTangentOptions into the core and has the tool rebuild its scene;
// it is dragged by its title bar.

#include "tools/tangent_tool.h"

#include <QFrame>

class QCheckBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TEditorCore;

class TTangentPanel : public QFrame {
    Q_OBJECT
public:
    TTangentPanel(QWidget* parent, TEditorCore& core);

    // The mode was switched on: the options are written and the tool
    // rebuilds from the selection.
    void rebuild();
    // Shows what the tool holds now: its hint and which options count.
    void showState();

    QLabel* message() const { return FMessage; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeOptions();

    TEditorCore& FCore;
    QWidget* FTitle;
    QLabel* FCaption;
    QToolButton* FClose;
    QRadioButton* FTangentCircle;
    QRadioButton* FCommonTangent;
    QWidget* FCircleOptions;
    QRadioButton* FInscribed;
    QRadioButton* FCircumscribed;
    QRadioButton* FBoth;
    QCheckBox* FArcMode;
    QCheckBox* FSymmetryMode;
    QLabel* FMessage;
    bool FDragging = false;
    QPoint FDragOffset;
};

// The words of the tangent tool's hint in the current language (empty: none).
QString tangentHintText(TTangentConstruction::THint hint);
