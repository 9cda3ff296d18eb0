// The mandala mode in the window: its tab in the right-hand side bar (the
// section count and rotation, the guide circles, the mode switch, the centre
// and intersection buttons), the mirror action (Ctrl+Y), the view on the
// centre, and the guides and section images the canvas paints.
#include "mainwindow/main_window.h"

#include "canvas/frame_cache.h"
#include "canvas/mandala_guides.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"
#include "geometry/mandala_geometry.h"
#include "io/clipboard.h"
#include "tools/mandala_commands.h"
#include "tools/style_steps.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template <typename W>
W* named(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The tools that do not work in the mode.
const char* const kToolsOffInMandalaMode[] = {"sbStitch", "sbMentori", "sbCenterLine",
                                              "sbDistMarkLine", "sbText", "sbDimensionLine"};

}  // namespace

void TfrmTesvano::createMandalaControls() {
    FMandalaCommands = &FCore.mandalaCommands();

    // The page lives in the side bar, beside the pricking irons, so that it
    // stays in view while another tool draws in the mode.
    if (QWidget* top = tabConTop->findChild<QWidget*>(QStringLiteral("tabTop_Mandara"))) {
        tabConTop->removeTab(tabConTop->indexOf(top));
        delete top;
    }
    auto* page = named<QWidget>(tabRight, "tabTop_Mandara");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(4, 4, 4, 4);
    auto label = [&](const char* name, const QString& text) {
        auto* l = named<QLabel>(page, name);
        l->setText(text);
        column->addWidget(l);
    };
    label("lblMandalaMode", tr("Mandala Mode:"));
    // A switch: the label above says what it turns on.
    auto* sw = named<QCheckBox>(page, "swMandalaMode");
    column->addWidget(sw);
    label("lblMandala_Num_Sections", tr("Sections:"));
    column->addWidget(makeNumberBox(page, "nbMandala_NumSections", 0, kMinMandalaSections, kMaxMandalaSections, 6));
    label("lblMandala_rotation", tr("Rotation:"));
    column->addWidget(makeNumberBox(page, "nbMandala_Rotation", 1, -180, 180, 0));
    label("lblMandala_ratio", tr("Guide Circles:"));
    auto* guides = named<QLineEdit>(page, "edMandala_circle_template");
    guides->setText(QStringLiteral("5 10 10 15 20 30"));
    column->addWidget(guides);
    label("lblMandala_Circle_factor", tr("Circle Factor:"));
    TNumberBox* factor = makeNumberBox(page, "nbMandala_circle_factor", 1, 0.1, 1000, 1.0);
    factor->setStep(0.1);
    column->addWidget(factor);
    auto* relative = named<QCheckBox>(page, "chkMandala_RelativeDiameter");
    relative->setText(tr("Relative Diameter"));
    relative->setChecked(true);
    column->addWidget(relative);
    auto* centre = named<QPushButton>(page, "btnSetNewMandalaCenter");
    centre->setText(tr("Set New Center"));
    column->addWidget(centre);
    auto* skip = named<QCheckBox>(page, "chkMandala_NoIntersectionCalc");
    skip->setText(tr("Ignore Intersections"));
    column->addWidget(skip);
    auto* calc = named<QPushButton>(page, "btnMandala_CalcIntersections");
    calc->setText(tr("Calc Intersections"));
    column->addWidget(calc);
    auto* clear = named<QPushButton>(page, "btnMandala_ClearIntersections");
    clear->setText(tr("Clear Intersections"));
    column->addWidget(clear);
    column->addStretch(1);
    tabRight->addTab(page, tr("Mandala"));

    TMandalaCommands& m = *FMandalaCommands;
    auto refreshing = [this](std::function<void()> work) {
        return [this, work] { guarded(FPrompts, [&] { work(); refreshCanvas(); }); };
    };
    connect(sw, &QCheckBox::toggled, this, [this] { guarded(FPrompts, [this] { chkMandalaModeChange(); }); });
    auto* sections = page->findChild<TNumberBox*>(QStringLiteral("nbMandala_NumSections"));
    auto* rotation = page->findChild<TNumberBox*>(QStringLiteral("nbMandala_Rotation"));
    connect(sections, &TNumberBox::valueChanged, this, refreshing([&m, sections] { m.setSections(sections->value()); }));
    connect(rotation, &TNumberBox::valueChanged, this,
            refreshing([&m, rotation] { m.settings().rotation = float(rotation->value()); }));
    const auto templateChange = [this] { guarded(FPrompts, [this] { edMandala_circle_templateChange(); }); };
    connect(guides, &QLineEdit::editingFinished, this, templateChange);
    connect(factor, &TNumberBox::valueChanged, this, templateChange);
    connect(relative, &QCheckBox::toggled, this, templateChange);
    connect(skip, &QCheckBox::toggled, this,
            [this, skip] { FMandala.FSkipMandalaIntersections = skip->isChecked(); });
    connect(centre, &QPushButton::clicked, this, refreshing([&m] { m.btnSetNewMandalaCenterClick(); }));
    connect(calc, &QPushButton::clicked, this, refreshing([&m] { m.btnMandala_CalcIntersectionsClick(); }));
    connect(clear, &QPushButton::clicked, this, refreshing([&m] { m.btnMandala_ClearIntersectionsClick(); }));

    makeAction("actMirrorMandalaItem", tr("Mirror Mandala Shapes"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    onAction("actMirrorMandalaItem", [this] { actMirrorMandalaItemExecute(); });
    addAction(action("actMirrorMandalaItem"));
}

void TfrmTesvano::enterMandalaTool() {
    auto* sw = findChild<QCheckBox*>(QStringLiteral("swMandalaMode"));
    if (sw && !sw->isChecked())
        sw->setChecked(true);
    else
        FMandala.FIsMandalaMode = true;
    // The first press of the tool looks at the centre.
    if (sbMandala->property("Tag").toInt() == 0)
        centerViewOnMandala();
    sbMandala->setProperty("Tag", 1);
    deselectAllShapes();
    if (QWidget* page = tabRight->findChild<QWidget*>(QStringLiteral("tabTop_Mandara")))
        tabRight->setCurrentWidget(page);
}

void TfrmTesvano::chkMandalaModeChange() {
    auto* sw = findChild<QCheckBox*>(QStringLiteral("swMandalaMode"));
    const bool on = sw && sw->isChecked();
    FMandala.FIsMandalaMode = on;
    if (on) {
        const TViewTransform view = viewTransform();
        const TRectF visible = view.getVisibleWorldRect(QSizeF(pbox->size()));
        const TPointF c = FMandala.FLastMandalaCenter;
        if (c.x < visible.left || c.x > visible.right || c.y < visible.top || c.y > visible.bottom)
            centerViewOnMandala();
    }
    for (const char* name : kToolsOffInMandalaMode)
        if (auto* tool = findChild<QToolButton*>(QString::fromLatin1(name)))
            tool->setEnabled(!on);
    if (on) {
        tabRight->setVisible(true);
    } else {
        sbSelect->setChecked(true);
    }
    edMandala_circle_templateChange();
    refreshCanvas();
}

void TfrmTesvano::edMandala_circle_templateChange() {
    auto* guides = findChild<QLineEdit*>(QStringLiteral("edMandala_circle_template"));
    auto* relative = findChild<QCheckBox*>(QStringLiteral("chkMandala_RelativeDiameter"));
    auto* factor = findChild<TNumberBox*>(QStringLiteral("nbMandala_circle_factor"));
    if (!guides || !relative || !factor)
        return;
    FMandalaCommands->setCircleGuides(guides->text(), relative->isChecked(), float(factor->value()));
}

void TfrmTesvano::actMirrorMandalaItemExecute() {
    FMandalaCommands->actMirrorMandalaItemExecute();
    updateSelectionActions();
}

void TfrmTesvano::centerViewOnMandala() {
    TViewTransform view = viewTransform();
    const TMandalaView placed =
        ::centerViewOnMandala({float(pbox->width()), float(pbox->height())}, FMandala.FLastMandalaCenter);
    view.FScale = placed.scale;
    view.FOffset = placed.offset;
    setViewTransform(view);
}

void TfrmTesvano::installMandalaCanvasHooks(TCanvasState& state) {
    if (!FMandalaCommands)
        return;
    const TMandalaSettings& s = FMandalaCommands->settings();
    TMandalaGuides guides;
    guides.centre = FMandala.FLastMandalaCenter;
    guides.sections = s.sections;
    guides.rotation = s.rotation;
    guides.rayLength = s.sectionLength;
    for (float g : s.circleGuides)
        guides.radii.push_back(g * s.circleFactor);
    guides.colour = FView.FScheme.FMandalaSectionColor;
    guides.colour2 = FView.FScheme.FMandalaSectionColor2;
    // The guides are part of the kept picture: it is painted again when they change.
    TKeyHash inputs;
    inputs.add(state.hookInputs).add(guides.centre).add(guides.sections).add(guides.rotation).add(guides.rayLength);
    for (float r : guides.radii)
        inputs.add(r);
    state.hookInputs = inputs.value();
    state.mandalaGuides = guides;
}

void TfrmTesvano::fillMandalaPaste(TPasteOptions& options, TPasteHooks& hooks) {
    options.mandala.sections = FMandalaCommands->settings().sections;
    options.mandala.rotation = FMandalaCommands->settings().rotation;
    hooks.updateMandalaCopies = [this](TShapeList& doc, TIntersections& intersections, int index,
                                       bool withIntersections) {
        TMandalaTarget target{doc, intersections, FDocument.FIds, FLayers.FActiveLayer,
                              FMandala.FSkipMandalaIntersections};
        ::updateMandalaCopies(target, index, withIntersections);
    };
}
