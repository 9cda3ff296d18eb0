// The mandala mode in the window: its panel in the right-hand side bar and
// what the mode switch changes of the view and the tool buttons, the mirror
// action (Ctrl+Y), the view on the centre, and the guides and section images
// the canvas paints.
#include "mainwindow/main_window.h"
#include "mainwindow/canvas_controller.h"
#include "widgets/canvas_widget.h"

#include "canvas/frame_cache.h"
#include "canvas/mandala_guides.h"
#include "i18n/messages.h"
#include "widgets/mandala_panel.h"
#include "widgets/prompts.h"
#include "geometry/mandala_geometry.h"
#include "io/clipboard.h"
#include "tools/mandala_commands.h"
#include "tools/style_steps.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QTabWidget>
#include <QToolButton>

void TfrmTesvano::createMandalaControls() {
    // The page lives in the side bar, beside the pricking irons, so that it
    // stays in view while another tool draws in the mode.
    FMandalaPanel = new TMandalaPanel(FBuilt.tabRight, FCore);
    FBuilt.tabRight->addTab(FMandalaPanel, i18n::text(QStringLiteral("tabTop_Mandara")));
    connect(FMandalaPanel->modeSwitch(), &QCheckBox::toggled, this,
            [this] { guarded(FPrompts, [this] { chkMandalaModeChange(); }); });

    FActions.make("actMirrorMandalaItem", tr("Mirror Mandala Shapes"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    FActions.on("actMirrorMandalaItem", [this] {
        FCore.mandalaCommands().actMirrorMandalaItemExecute();
        updateSelectionActions();
    });
    addAction(FActions.find("actMirrorMandalaItem"));
}

void TfrmTesvano::enterMandalaTool() {
    QCheckBox* sw = FMandalaPanel->modeSwitch();
    if (!sw->isChecked())
        sw->setChecked(true);
    else
        FCore.mandala().FIsMandalaMode = true;
    // The first press of the tool looks at the centre.
    if (FBuilt.sbMandala->property("Tag").toInt() == 0)
        centerViewOnMandala();
    FBuilt.sbMandala->setProperty("Tag", 1);
    FSelection->deselectAllShapes();
}

void TfrmTesvano::chkMandalaModeChange() {
    const bool on = FMandalaPanel->modeSwitch()->isChecked();
    FCore.mandala().FIsMandalaMode = on;
    if (on) {
        const TViewTransform view = FCanvasPart->canvas().view();
        const TRectF visible = view.getVisibleWorldRect(QSizeF(FBuilt.pbox->size()));
        const TPointF c = FCore.mandala().FLastMandalaCenter;
        if (c.x < visible.left || c.x > visible.right || c.y < visible.top || c.y > visible.bottom)
            centerViewOnMandala();
    }
    const std::vector<TToolRow>& rows = FCore.tools().rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].offInMandalaMode)
            FBuilt.toolGroup->button(int(i))->setEnabled(!on);
    if (on) {
        FBuilt.tabRight->setVisible(true);
    } else {
        FBuilt.sbSelect->setChecked(true);
    }
    FMandalaPanel->writeGuides();
    FCanvasPart->refresh();
}

void TfrmTesvano::centerViewOnMandala() {
    TViewTransform view = FCanvasPart->canvas().view();
    const TMandalaView placed = ::centerViewOnMandala({float(FBuilt.pbox->width()), float(FBuilt.pbox->height())},
                                                      FCore.mandala().FLastMandalaCenter);
    view.FScale = placed.scale;
    view.FOffset = placed.offset;
    FCanvasPart->canvas().setView(view);
}

void TfrmTesvano::installMandalaCanvasHooks(TCanvasState& state) {
    const TMandalaSettings& s = FCore.mandalaCommands().settings();
    TMandalaGuides guides;
    guides.centre = FCore.mandala().FLastMandalaCenter;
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
    options.mandala.sections = FCore.mandalaCommands().settings().sections;
    options.mandala.rotation = FCore.mandalaCommands().settings().rotation;
    hooks.updateMandalaCopies = [this](TShapeList& doc, TIntersections& intersections, int index,
                                       bool withIntersections) {
        // Inside the paste's change: the identifiers come from it.
        auto change = FCore.change();
        TMandalaTarget target{doc, intersections, change.ids(), FCore.layers().FActiveLayer,
                              FCore.mandala().FSkipMandalaIntersections};
        ::updateMandalaCopies(target, index, withIntersections);
        change.commitWithoutStep();
    };
}
