/*
 * Builds a panel's controls and carries their changes to the core. A control registered with
 * writeOnChange calls changed(), which has the derived panel write its options and then requests a
 * repaint. Enter in a number box is caught earlier, by an event filter that evaluates the text,
 * sets the value and emits the panel's expressionEntered. Boxes outside a panel get the same
 * filter from setBoxEntry, with no panel to notify.
 */
#include "widgets/tool_panel.h"

#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "widgets/flow_row.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

namespace {

// Enter in a box: its text evaluated as arithmetic becomes its value, and
// the box's panel (when it has one) tells its listeners. The key is eaten,
// so it never reaches the window's key commands.
class TExpressionEntry : public QObject {
public:
    // The box is the filter's parent, so Qt deletes the filter with it and nobody else has to keep
    // it.
    TExpressionEntry(TNumberBox* box, Prompts& prompts, TToolPanel* panel)
        : QObject(box), FPrompts(prompts), FPanel(panel) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // The cast holds because setUpEntry installs this filter on number boxes only.
        auto* box = static_cast<TNumberBox*>(watched);
        guarded(FPrompts, [&] {
            // A malformed expression throws before anything changes.
            box->setValue(box->typedValue());
            // Reached only if the expression was good; panel is null for boxes set up through
            // setBoxEntry.
            if (FPanel)
                Q_EMIT FPanel->expressionEntered(box);
        });
        // Also after a malformed expression. The box does not see the key either, so QLineEdit
        // emits no editingFinished for it.
        return true;
    }

private:
    Prompts& FPrompts;
    TToolPanel* FPanel;
};

// The flags are tested separately: kExpressionEntry is 1 | 2 = 3 and turns on both behaviours,
// kPlainEntry is 0 and turns on neither.
void setUpEntry(TNumberBox* box, unsigned entry, Prompts& prompts, TToolPanel* panel) {
    if (entry & kEvaluateOnEnter)
        box->installEventFilter(new TExpressionEntry(box, prompts, panel));
    if (entry & kSelectAllOnClick)
        QObject::connect(box, &TNumberBox::clicked, box, &QLineEdit::selectAll);
}

}  // namespace

void setBoxEntry(TNumberBox* box, unsigned entry, TEditorCore& core) {
    setUpEntry(box, entry, core.window().prompts(), nullptr);
}

void setBoxEntry(TNumberBox* box, unsigned entry, Prompts& prompts) { setUpEntry(box, entry, prompts, nullptr); }

TToolPanel::TToolPanel(QWidget* parent, const char* pageName, TEditorCore& core)
    : QWidget(parent), FCore(core), FRow(new TFlowRow(this)) {
    setObjectName(QString::fromLatin1(pageName));
    FRow->setContentsMargins(4, 2, 4, 2);
}

// Asks the core for the unit at each call, so a value read after a unit switch is converted from
// the new unit.
float TToolPanel::mm(const TNumberBox& box) const {
    return float(getNumberBoxValueInMm(box, FCore.unitMode()));
}

void TToolPanel::refresh() const { FCore.requestRefresh(); }

TNumberBox* TToolPanel::addNumberBox(const char* name, int decimals, double min, double max, double value,
                                     unsigned entry) {
    TNumberBox* box = TNumberBox::create(this, name, decimals, min, max, value);
    setUpEntry(box, entry, FCore.window().prompts(), this);
    add(box);
    return box;
}

// An ordinary number box that is also listed in FLengthBoxes; one made with addNumberBox instead
// would not be in lengthBoxes().
TNumberBox* TToolPanel::addLengthBox(const char* name, int decimals, double min, double max, double value,
                                     unsigned entry) {
    TNumberBox* box = addNumberBox(name, decimals, min, max, value, entry);
    FLengthBoxes.push_back(box);
    return box;
}

QCheckBox* TToolPanel::addCheck(const char* name, const QString& text) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::fromLatin1(name));
    add(box);
    return box;
}

QRadioButton* TToolPanel::addRadio(const char* name, const QString& text) {
    auto* radio = new QRadioButton(text, this);
    radio->setObjectName(QString::fromLatin1(name));
    add(radio);
    return radio;
}

QLabel* TToolPanel::addLabel(const QString& text, const char* name) {
    auto* label = new QLabel(text, this);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    add(label);
    return label;
}

void TToolPanel::add(QWidget* w) { FRow->addWidget(w); }

void TToolPanel::finishRow() { FRow->addStretch(1); }

void TToolPanel::writeOnChange(TNumberBox* box) {
    // A typed text counts while the box has the focus, as a committed value does.
    connect(box, &TNumberBox::valueChanged, this, &TToolPanel::changed);
    // One edit can raise several of these signals. Each run writes the whole set of options from
    // the controls, so a repeat only writes the same values again.
    connect(box, &QLineEdit::textChanged, this, &TToolPanel::changed);
    connect(box, &QLineEdit::editingFinished, this, &TToolPanel::changed);
}

void TToolPanel::writeOnChange(QAbstractButton* button) {
    // toggled also fires when code or a radio group flips the button: choosing another radio runs
    // changed() once for the one going off and once for the one going on, if both are registered.
    connect(button, &QAbstractButton::toggled, this, &TToolPanel::changed);
}

void TToolPanel::writeOnChange(QComboBox* combo) {
    connect(combo, &QComboBox::currentIndexChanged, this, &TToolPanel::changed);
}

void TToolPanel::changed() {
    // Options first: the preview is drawn from the core's options, so a repaint must find them
    // already written.
    writeOptions();
    refresh();
}
