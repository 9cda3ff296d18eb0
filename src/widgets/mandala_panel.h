#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class TEditorCore;
class TNumberBox;

// The mandala tool's page in the side bar, where it stays in view while
// another tool draws in the mode: the mode switch, the section count and
// rotation, the guide circles (a template of diameters, relative or not,
// times a factor), the centre and the intersection commands. Its controls
// call the core's mandala commands; the window answers the mode switch.
class TMandalaPanel : public QWidget {
public:
    TMandalaPanel(QWidget* parent, TEditorCore& core);

    QCheckBox* modeSwitch() const { return FSwitch; }
    QLineEdit* guideTemplate() const { return FTemplate; }
    // The section count and rotation of a mandala set shown again (a copy picked on the canvas).
    void showSections(int sections, double rotation);
    // The guide circles of the template, the tick and the factor into the commands.
    void writeGuides();

private:
    TEditorCore& FCore;
    QCheckBox* FSwitch;
    QLineEdit* FTemplate;
    TNumberBox* FSections;
    TNumberBox* FRotation;
    QCheckBox* FRelative;
    TNumberBox* FFactor;
};
