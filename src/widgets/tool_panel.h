#pragma once

// A tool's page of options above the canvas: a panel that builds its boxes
// and writes what they hold into the editor core's tool options whenever
// the user edits one (and when the window asks, after a unit switch), then
// has the canvas repainted, as the preview shows the options. The tools
// read their options from the core, never from the panel; a tool that
// changes them itself has the window show them in its panel again. Length
// boxes show their values in the user's unit (TEditorCore::unitMode).

#include "core/length_format.h"
#include "tools/tool_table.h"

#include <QWidget>

#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class Prompts;
class TEditorCore;
class TNumberBox;

// What a number box does beside taking a plain number: Enter evaluates its
// text as arithmetic ("2*12.5"), a click selects its whole text for typing over.
enum TBoxEntry : unsigned {
    kPlainEntry = 0,
    kEvaluateOnEnter = 1,
    kSelectAllOnClick = 2,
    kExpressionEntry = kEvaluateOnEnter | kSelectAllOnClick,
};

// Gives a box the behaviours of entry; for boxes made outside the panels
// (the panels' own boxes get theirs from addNumberBox). A malformed
// expression shows its error through the core's prompts and changes nothing.
void setBoxEntry(TNumberBox* box, unsigned entry, TEditorCore& core);
// The same for a box of a dialog that has no core: errors go to prompts.
void setBoxEntry(TNumberBox* box, unsigned entry, Prompts& prompts);

class TToolPanel : public QWidget {
    Q_OBJECT
public:
    // pageName: the page's object name (the tool table's row names it).
    TToolPanel(QWidget* parent, const char* pageName, TEditorCore& core);

    // Reads every box of the panel into the core's options.
    virtual void writeOptions() = 0;
    // The tool changed its options in the core (by its keys): the boxes
    // show them again, writing nothing back.
    virtual void showOptions() {}
    // The panel's tool was chosen.
    virtual void toolChosen() {}
    // The boxes whose values are lengths: they follow the unit.
    const std::vector<TNumberBox*>& lengthBoxes() const { return FLengthBoxes; }

Q_SIGNALS:
    // Enter put the value of a typed expression into one of the panel's boxes.
    void expressionEntered(TNumberBox* box);

protected:
    TEditorCore& core() const { return FCore; }
    // A length box's value in millimetres (its typed text while it has the focus).
    float mm(const TNumberBox& box) const;
    void refresh() const;

    // Controls in the panel's row, left to right, named for translations and
    // tests. entry: TBoxEntry flags.
    TNumberBox* addNumberBox(const char* name, int decimals, double min, double max, double value,
                             unsigned entry = kExpressionEntry);
    // A box whose value is a length (lengthBoxes).
    TNumberBox* addLengthBox(const char* name, int decimals, double min, double max, double value,
                             unsigned entry = kExpressionEntry);
    QCheckBox* addCheck(const char* name, const QString& text);
    QRadioButton* addRadio(const char* name, const QString& text);
    QLabel* addLabel(const QString& text, const char* name = nullptr);
    void add(QWidget* w);
    // Ends the row: what follows the controls stretches.
    void finishRow();

    // The options are written again whenever the control changes.
    void writeOnChange(TNumberBox* box);
    void writeOnChange(QAbstractButton* button);
    void writeOnChange(QComboBox* combo);

private:
    // A control changed: the options are written and the preview repainted.
    void changed();

    TEditorCore& FCore;
    QHBoxLayout* FRow;
    std::vector<TNumberBox*> FLengthBoxes;
};

// Makes a tool's panel as a child of the page strip.
using TToolPanelFactory = TToolPanel* (*)(QWidget* parent, TEditorCore& core);

// A tool's panel: the kind of the tool-table row whose page it is.
struct TToolPanelRow {
    TToolKind kind;
    TToolPanelFactory make;
};

// The panels of the program's own tools that need nothing but the core (the
// window makes the text and tracing tools' panels).
std::vector<TToolPanelRow> standardToolPanels();
