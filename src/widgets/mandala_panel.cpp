/*
 * Builds a column of mandala controls and joins them, the mode switch apart, to the editor core.
 * The section count, the rotation and the three buttons each run a command and then ask for a
 * refresh, while the guide controls share one handler that hands over their combined state through
 * writeGuides. First values are set before anything is connected, so building the panel runs no
 * handler. The mode switch is only built here; modeSwitch hands it out for others to connect.
 */
#include "widgets/mandala_panel.h"

#include "geometry/mandala_geometry.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/mandala_commands.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"
#include "widgets/tool_panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

template <typename W>
W* named(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

TMandalaPanel::TMandalaPanel(QWidget* parent, TEditorCore& core) : QWidget(parent), FCore(core) {
    setObjectName(QStringLiteral("tabTop_Mandara"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    // Each caption names the control below it, also for screen readers.
    auto label = [&](const char* name, const QString& text) {
        auto* l = named<QLabel>(this, name);
        l->setText(text);
        column->addWidget(l);
        return l;
    };
    auto numberBox = [&](const char* name, int decimals, double min, double max, double value) {
        TNumberBox* box = TNumberBox::create(this, name, decimals, min, max, value);
        box->setMaximumWidth(90);
        setBoxEntry(box, kExpressionEntry, core);
        column->addWidget(box);
        return box;
    };
    QLabel* mode = label("lblMandalaMode", QStringLiteral("Mandala Mode:"));
    // A switch: the label above says what it turns on.
    FSwitch = named<QCheckBox>(this, "swMandalaMode");
    column->addWidget(FSwitch);
    mode->setBuddy(FSwitch);
    QLabel* sectionsLabel = label("lblMandala_Num_Sections", QStringLiteral("Sections:"));
    // The handlers below outlive this constructor, so they copy this local pointer; the member
    // keeps the same box for showSections.
    TNumberBox* sections = FSections = numberBox("nbMandala_NumSections", 0, kMinMandalaSections, kMaxMandalaSections, 6);
    sectionsLabel->setBuddy(sections);
    QLabel* rotationLabel = label("lblMandala_rotation", QStringLiteral("Rotation:"));
    TNumberBox* rotation = FRotation = numberBox("nbMandala_Rotation", 1, -180, 180, 0);
    rotationLabel->setBuddy(rotation);
    QLabel* guides = label("lblMandala_ratio", QStringLiteral("Guide Circles:"));
    FTemplate = named<QLineEdit>(this, "edMandala_circle_template");
    FTemplate->setText(QStringLiteral("5 10 10 15 20 30"));
    column->addWidget(FTemplate);
    guides->setBuddy(FTemplate);
    QLabel* factor = label("lblMandala_Circle_factor", QStringLiteral("Circle Factor:"));
    FFactor = numberBox("nbMandala_circle_factor", 1, 0.1, 1000, 1.0);
    factor->setBuddy(FFactor);
    // A number box steps by 1 unless told otherwise. With 0.1, Up takes 1.0 to 1.1, and Down at
    // the minimum of 0.1 stays there by the clamp in setValue.
    FFactor->setStep(0.1);
    FRelative = named<QCheckBox>(this, "chkMandala_RelativeDiameter");
    FRelative->setText(QStringLiteral("Relative Diameter"));
    FRelative->setChecked(true);
    column->addWidget(FRelative);
    auto* centre = named<QPushButton>(this, "btnSetNewMandalaCenter");
    centre->setText(QStringLiteral("Set New Center"));
    column->addWidget(centre);
    auto* skip = named<QCheckBox>(this, "chkMandala_NoIntersectionCalc");
    skip->setText(QStringLiteral("Ignore Intersections"));
    column->addWidget(skip);
    auto* calc = named<QPushButton>(this, "btnMandala_CalcIntersections");
    calc->setText(QStringLiteral("Calc Intersections"));
    column->addWidget(calc);
    auto* clear = named<QPushButton>(this, "btnMandala_ClearIntersections");
    clear->setText(QStringLiteral("Clear Intersections"));
    column->addWidget(clear);
    column->addStretch(1);

    // Each command repaints the guides and shapes it changed.
    Prompts& prompts = core.window().prompts();
    TMandalaCommands& m = core.mandalaCommands();
    // Wraps a piece of work as a slot. The work is copied in, because the temporary passed here is
    // gone when the signal comes; core and prompts are held by reference and must outlive the
    // connections. If the work throws, requestRefresh is skipped.
    auto refreshing = [&core, &prompts](auto work) {
        return [&core, &prompts, work] {
            guarded(prompts, [&] {
                work();
                core.requestRefresh();
            });
        };
    };
    // The slot drops the signal's argument and reads the box, which is right because setValue
    // stores the new value before it signals.
    connect(sections, &TNumberBox::valueChanged, this, refreshing([&m, sections] { m.setSections(sections->value()); }));
    connect(rotation, &TNumberBox::valueChanged, this,
            refreshing([&m, rotation] { m.settings().rotation = float(rotation->value()); }));
    const auto guidesChanged = [this, &prompts] { guarded(prompts, [this] { writeGuides(); }); };
    // Waits for the end of the edit, so a half-typed template is not written at each key.
    connect(FTemplate, &QLineEdit::editingFinished, this, guidesChanged);
    connect(FFactor, &TNumberBox::valueChanged, this, guidesChanged);
    connect(FRelative, &QCheckBox::toggled, this, guidesChanged);
    connect(skip, &QCheckBox::toggled, this, [&core](bool on) { core.mandala().FSkipMandalaIntersections = on; });
    connect(centre, &QPushButton::clicked, this, refreshing([&m] { m.btnSetNewMandalaCenterClick(); }));
    connect(calc, &QPushButton::clicked, this, refreshing([&m] { m.btnMandala_CalcIntersectionsClick(); }));
    connect(clear, &QPushButton::clicked, this, refreshing([&m] { m.btnMandala_ClearIntersectionsClick(); }));
}

// Goes through setValue, so both numbers are clamped to their boxes' ranges, and one that differs
// from the box's value also signals and runs its command. Showing 6 and 0 on a fresh panel changes
// nothing.
void TMandalaPanel::showSections(int sections, double rotation) {
    FSections->setValue(sections);
    FRotation->setValue(rotation);
}

void TMandalaPanel::writeGuides() {
    FCore.mandalaCommands().setCircleGuides(FTemplate->text(), FRelative->isChecked(), float(FFactor->value()));
}
