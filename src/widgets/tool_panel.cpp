#include "widgets/tool_panel.h"

#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "widgets/number_box.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

TToolPanel::TToolPanel(QWidget* parent, const char* pageName, TEditorCore& core)
    : QWidget(parent), FCore(core), FRow(new QHBoxLayout(this)) {
    setObjectName(QString::fromLatin1(pageName));
    FRow->setContentsMargins(4, 2, 4, 2);
}

float TToolPanel::mm(const TNumberBox& box) const {
    return float(getNumberBoxValueInMm(box, FCore.window().unitMode()));
}

void TToolPanel::refresh() const { FCore.window().refresh(); }

TNumberBox* TToolPanel::addNumberBox(const char* name, int decimals, double min, double max, double value) {
    TNumberBox* box = TNumberBox::create(this, name, decimals, min, max, value);
    box->setMaximumWidth(90);
    add(box);
    return box;
}

TNumberBox* TToolPanel::addLengthBox(const char* name, int decimals, double min, double max, double value) {
    TNumberBox* box = addNumberBox(name, decimals, min, max, value);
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
    connect(box, &QLineEdit::textChanged, this, &TToolPanel::changed);
    connect(box, &QLineEdit::editingFinished, this, &TToolPanel::changed);
}

void TToolPanel::writeOnChange(QAbstractButton* button) {
    connect(button, &QAbstractButton::toggled, this, &TToolPanel::changed);
}

void TToolPanel::writeOnChange(QComboBox* combo) {
    connect(combo, &QComboBox::currentIndexChanged, this, &TToolPanel::changed);
}

void TToolPanel::changed() {
    writeOptions();
    refresh();
}
