#pragma once

#include "core/length_format.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QLineEdit;
class Prompts;
class TGlobalEditOverlay;
class TNumberBox;
class TVek_Options;

// The one expression editor of the program: a click on a length box lays a
// line edit exactly over it, the user types arithmetic ("120/3+5"), and when
// the editor loses the focus (Enter included) the value is evaluated and
// written into the box. Escape puts the box's text back and writes nothing.
// An emptied editor means what an emptied box means (TNumberBox::emptyEntry).
// A malformed expression is shown through the prompts; the box keeps its
// value and the editor stays open with the typed text for correction.
class TGlobalEdit : public QObject {
    Q_OBJECT

public:
    TGlobalEdit();
    // Destroys an editor that is still open.
    ~TGlobalEdit() override;

    // The program-wide instance every window hooks its boxes to.
    static TGlobalEdit& instance();

    // Where parser messages go; the main window sets it at start-up and
    // clears it before its prompts go away.
    void setPrompts(Prompts* prompts) { FPrompts = prompts; }

    // The box of the open editor, and the editor, both null when none is open.
    TNumberBox* NumberBox() const { return FNumberBox; }
    QLineEdit* Edit() const;

    // Opens a new editor over nb, showing nb's text, and returns it.
    QLineEdit* setNumberBox(TNumberBox* nb);
    // Opens the editor over the box and focuses it once the click is over.
    void NumberBoxOnClick(TNumberBox* box);

    // Hooked to the boxes' clicks; hooking a box twice opens one editor.
    void attach(TNumberBox* box);

private Q_SLOTS:
    void boxClicked();

private:
    friend class TGlobalEditOverlay;
    // Returns true when the key was handled (Enter, Escape).
    bool OnKeyDown(TGlobalEditOverlay* edit, int key);
    void OnExit(TGlobalEditOverlay* edit);

    QPointer<TNumberBox> FNumberBox;
    QPointer<QLineEdit> FEdit;
    Prompts* FPrompts = nullptr;
    bool FExiting = false;
};

// Hooks every box's click to the editor (the program-wide one by default).
void attachGlobalEditToNumberBoxes(const QList<TNumberBox*>& boxes,
                                   TGlobalEdit& editor = TGlobalEdit::instance());

// A dialog's length boxes follow the options' unit: the editor hooked to
// them, and their values restated when the unit is not the one they show
// (`current`, updated). Returns whether they were restated.
bool followUnitMode(const QList<TNumberBox*>& boxes, const TVek_Options& options, TUnitMode& current);
// The options' length format in the unit the boxes show (defaults without
// options).
TLengthFormatSettings lengthFormatIn(const TVek_Options* options, TUnitMode current);
