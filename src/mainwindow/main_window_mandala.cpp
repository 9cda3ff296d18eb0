// The mandala mode in the window (mandala_controls.h).
#include "mainwindow/mandala_controls.h"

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

// Switches the window in and out of mandala drawing and hands the mode's settings to the canvas
// and the paste. The panel's check box is the centre of it: enterTool() checks it, and its toggled
// signal brings modeSwitched(), which writes the mode flag, enables or disables tools and
// repaints. The centre kept in FLastMandalaCenter is shared by the view placement and the guides.
// create() has to run first, because the switching methods use the panel it makes.
void TMandalaControls::create() {
    TfrmTesvano& w = FWindow;
    // The page lives in the side bar, beside the pricking irons, so that it
    // stays in view while another tool draws in the mode.
    FPanel = new TMandalaPanel(w.FBuilt.tabRight, w.FCore);
    w.FBuilt.tabRight->addTab(FPanel, i18n::text(QStringLiteral("tabTop_Mandara")));
    connect(FPanel->modeSwitch(), &QCheckBox::toggled, this,
            [this] { guarded(FWindow.FPrompts, [this] { modeSwitched(); }); });

    w.FActions.make("actMirrorMandalaItem", TfrmTesvano::tr("Mirror Mandala Shapes"),
                    QKeySequence(Qt::CTRL | Qt::Key_Y));
    w.FActions.on("actMirrorMandalaItem", [&w] {
        w.FCore.mandalaCommands().actMirrorMandalaItemExecute();
        w.updateSelectionActions();
    });
    w.addAction(w.FActions.find("actMirrorMandalaItem"));
}

void TMandalaControls::enterTool() {
    TfrmTesvano& w = FWindow;
    QCheckBox* sw = FPanel->modeSwitch();
    // Checking the box emits toggled, so modeSwitched() has already run in full when setChecked()
    // returns. A box that is checked already emits nothing, which is why the other branch sets the
    // flag directly.
    if (!sw->isChecked())
        sw->setChecked(true);
    else
        w.FCore.mandala().FIsMandalaMode = true;
    // The first press of the tool looks at the centre.
    if (w.FBuilt.sbMandala->property("Tag").toInt() == 0)
        centreViewOnMandala();
    // A property never set reads as 0, so the first press centres the view. From then on the 1
    // keeps the user's own scrolling and zoom.
    w.FBuilt.sbMandala->setProperty("Tag", 1);
    w.FSelection->deselectAllShapes();
}

void TMandalaControls::modeSwitched() {
    TfrmTesvano& w = FWindow;
    const bool on = FPanel->modeSwitch()->isChecked();
    w.FCore.mandala().FIsMandalaMode = on;
    if (on) {
        // The view moves only if the centre is out of sight. With x visible from 0 to 200, a
        // centre at 250 brings it back, while one at exactly 200 leaves the view alone.
        const TViewTransform view = w.FCanvasPart->canvas().view();
        const TRectF visible = view.getVisibleWorldRect(QSizeF(w.FBuilt.pbox->size()));
        const TPointF c = w.FCore.mandala().FLastMandalaCenter;
        if (c.x < visible.left || c.x > visible.right || c.y < visible.top || c.y > visible.bottom)
            centreViewOnMandala();
    }
    const std::vector<TToolRow>& rows = w.FCore.tools().rows();
    // The row index doubles as the button id in toolGroup, so rows and buttons must keep the same
    // numbering. button() gives null for an unknown id.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].offInMandalaMode)
            w.FBuilt.toolGroup->button(int(i))->setEnabled(!on);
    if (on) {
        w.FBuilt.tabRight->setVisible(true);
    } else {
        w.FBuilt.sbSelect->setChecked(true);
    }
    FPanel->writeGuides();
    w.FCanvasPart->refresh();
}

void TMandalaControls::centreViewOnMandala() {
    TfrmTesvano& w = FWindow;
    TViewTransform view = w.FCanvasPart->canvas().view();
    const TMandalaView placed = centerViewOnMandala({float(w.FBuilt.pbox->width()), float(w.FBuilt.pbox->height())},
                                                    w.FCore.mandala().FLastMandalaCenter);
    // Only scale and offset are replaced in the copy of the view; its other fields go back
    // unchanged.
    view.FScale = placed.scale;
    view.FOffset = placed.offset;
    w.FCanvasPart->canvas().setView(view);
}

void TMandalaControls::addCanvasGuides(TCanvasState& state) const {
    const TfrmTesvano& w = FWindow;
    const TMandalaSettings& s = w.FCore.mandalaCommands().settings();
    TMandalaGuides guides;
    guides.centre = w.FCore.mandala().FLastMandalaCenter;
    guides.sections = s.sections;
    guides.rotation = s.rotation;
    guides.rayLength = s.sectionLength;
    // Circle guides are stored as multiples of one factor: guides 1 and 2 with a factor of 10 give
    // radii 10 and 20.
    for (float g : s.circleGuides)
        guides.radii.push_back(g * s.circleFactor);
    guides.colour = w.FView.FScheme.FMandalaSectionColor;
    guides.colour2 = w.FView.FScheme.FMandalaSectionColor2;
    // The guides are part of the kept picture: it is painted again when they change.
    TKeyHash inputs;
    // The value already in hookInputs goes in first, so what was noted there before still counts
    // in the new key.
    inputs.add(state.hookInputs).add(guides.centre).add(guides.sections).add(guides.rotation).add(guides.rayLength);
    for (float r : guides.radii)
        inputs.add(r);
    state.hookInputs = inputs.value();
    state.mandalaGuides = guides;
}

void TMandalaControls::fillPaste(TPasteOptions& options, TPasteHooks& hooks) {
    TEditorCore& core = FWindow.FCore;
    // Sections and rotation are copied now, whereas the hook below reads the active layer and the
    // skip flag when it is called. It holds the core by reference, so the core must outlive the
    // hooks.
    options.mandala.sections = core.mandalaCommands().settings().sections;
    options.mandala.rotation = core.mandalaCommands().settings().rotation;
    hooks.updateMandalaCopies = [&core](TShapeList& doc, TIntersections& intersections, int index,
                                        bool withIntersections) {
        // Inside the paste's change: the identifiers come from it.
        auto change = core.change();
        // The copies are made in the list and intersections the paste passes in, which need not be
        // the core's own.
        TMandalaTarget target{doc, intersections, change.ids(), core.layers().FActiveLayer,
                              core.mandala().FSkipMandalaIntersections};
        ::updateMandalaCopies(target, index, withIntersections);
        change.commitWithoutStep();
    };
}
