/*
 * Connects the view actions and check boxes to the state that decides what the canvas draws.
 * create() must run once the tool pages and the leather panel exist, since it puts a box on one
 * and takes two from the other. Most handlers flip a flag and refresh the canvas, but the state is
 * spread out: flags in FView, ticks in the boxes, the stitch pattern in the tool options. The
 * Bézier support command instead edits the document through a change object.
 */
#include "mainwindow/view_controls.h"

#include "mainwindow/main_window.h"
#include "mainwindow/main_window_leather.h"
#include "mainwindow/stitching_controls.h"
#include "mainwindow/canvas_controller.h"
#include "widgets/canvas_widget.h"
#include "canvas/overlays.h"
#include "model/vek_path.h"
#include "tools/shape_commands.h"
#include "tools/stitch_options.h"
#include "widgets/leather_panel.h"
#include "widgets/prompts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSlider>
#include <QTabWidget>

namespace {

// The page's layout must be a QHBoxLayout, because the cast is not checked. The tick is set before
// the caller connects the box, so it triggers no handler. A negative position appends the box at
// the end.
QCheckBox* insertCheckBox(QWidget* page, const char* name, const QString& text, int at) {
    auto* box = new QCheckBox(text, page);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    static_cast<QHBoxLayout*>(page->layout())->insertWidget(at, box);
    return box;
}

}  // namespace

void TViewControls::create() {
    TfrmTesvano& w = FWindow;
    Prompts& prompts = w.FPrompts;
    // Tracing images are drawn only while their box is ticked; it stands
    // before the opacity slider it goes with.
    QWidget* backdropPage = w.toolPage(TToolKind::Backdrop)->page;
    chkOpacity = insertCheckBox(backdropPage, "chkOpacity", TfrmTesvano::tr("Opacity:"),
                                backdropPage->layout()->indexOf(static_cast<QWidget*>(w.FBuilt.tbOpacity)));
    connect(chkOpacity, &QCheckBox::toggled, this,
            [&w, &prompts] { guarded(prompts, [&w] { w.canvasController().refresh(); }); });

    // The leather page in the side bar holds the fill switches.
    chkFillOn = w.FLeather->panel().fillSwitch();
    chkSimulatorOn = w.FLeather->panel().simulatorSwitch();
    connect(chkFillOn, &QCheckBox::toggled, this, [this, &w, &prompts](bool on) {
        guarded(prompts, [this, &w, on] {
            // Disabling the box keeps its tick, so the choice returns with the fill. simulatorOn()
            // reads just that tick and can be true while the fill is off.
            chkSimulatorOn->setEnabled(on);
            w.canvasController().refresh();
        });
    });
    connect(chkSimulatorOn, &QCheckBox::toggled, this,
            [&w, &prompts] { guarded(prompts, [&w] { w.canvasController().refresh(); }); });

    w.FActions.on("actShowHideGrid", [this] { actShowHideGridExecute(); });
    w.FActions.on("actShowHideScale", [this] { actShowHideScaleExecute(); });
    // Toggling the box rather than a separate flag keeps the menu command and the box on one
    // state.
    w.FActions.on("actShowHideTracings", [this] { chkOpacity->toggle(); });  // its change repaints
    w.FActions.on("actShowHideBeizerOffsetSupportLInes", [this] { actShowHideBeizerOffsetSupportLInesExecute(); });
    w.FActions.on("actShowHideDimensionLines", [this] { actShowHideDimensionLinesExecute(); });
    w.FActions.on("actShowHideStitchingSimulator", [this] { actShowHideStitchingSimulatorExecute(); });
    w.FActions.on("actShowHidePrintAreas", [this] { actShowHidePrintAreasExecute(); });
}

// Before create() the box pointers are null, and these three queries then answer true.
bool TViewControls::showBackdrops() const { return !chkOpacity || chkOpacity->isChecked(); }
bool TViewControls::fillOn() const { return !chkFillOn || chkFillOn->isChecked(); }
bool TViewControls::simulatorOn() const { return !chkSimulatorOn || chkSimulatorOn->isChecked(); }

void TViewControls::actShowHideGridExecute() {
    FWindow.FView.FShowGrid = !FWindow.FView.FShowGrid;
    FWindow.canvasController().refresh();
}

// The ruler fields are copied into TOverlayFlags, changed by actShowHideScale and copied back, so
// a new ruler field must be added in both directions.
void TViewControls::actShowHideScaleExecute() {
    TViewState& view = FWindow.FView;
    const TPointerToolState& tool = FWindow.FCore.pointer();
    TOverlayFlags flags;
    flags.FShowRuler = view.FShowRuler;
    flags.FRulerFixed = view.FRulerFixed;
    flags.FRulerRealSt = view.FRulerRealSt;
    // A sticky point, when there is one, takes precedence over the last mouse position, which must
    // first be converted from screen to real coordinates.
    const TPointF pointer = tool.FStickyExists
                                ? tool.FStickyPoint
                                : FWindow.canvasController().canvas().view().screenToReal(tool.FLastMousePos);
    actShowHideScale(flags, pointer);
    view.FShowRuler = flags.FShowRuler;
    // This second copy of the shown flag must change together with the one in FView.
    FWindow.FCore.windowFacts().measuringTapeShown = flags.FShowRuler;
    view.FRulerFixed = flags.FRulerFixed;
    view.FRulerRealSt = flags.FRulerRealSt;
    FWindow.canvasController().refresh();
}

void TViewControls::actShowHideDimensionLinesExecute() {
    // The test comes before the flip; otherwise a held key would switch the lines on and off
    // repeatedly.
    if (FWindow.FActions.isRepeatedWithin(QStringLiteral("F5"), kFunctionKeyDebounceMs))
        return;
    FWindow.FView.FShowDimensionShapes = !FWindow.FView.FShowDimensionShapes;
    FWindow.canvasController().refresh();
}

void TViewControls::actShowHideStitchingSimulatorExecute() {
    const bool shown = FWindow.FCore.toolOptions().get<TStitchOptions>().FShowStitchPattern;
    if (FWindow.FActions.isRepeatedWithin(QStringLiteral("F6"), kFunctionKeyDebounceMs)) {
        FWindow.FStitchingControls->showStitchPattern(shown);  // a checkable menu entry flipped itself
        return;
    }
    // Goes through FStitchingControls, as the repeat branch does, instead of writing the option
    // here.
    FWindow.FStitchingControls->showStitchPattern(!shown);
    FWindow.canvasController().refresh();
}

void TViewControls::actShowHidePrintAreasExecute() {
    if (FWindow.FActions.isRepeatedWithin(QStringLiteral("F7"), kFunctionKeyDebounceMs))
        return;
    FWindow.FView.FShowPrintAreas = !FWindow.FView.FShowPrintAreas;
    FWindow.canvasController().refresh();
}

// Dots and holes are left out. With a selected path at 0, a selected dot at 1, an unselected path
// at 2 and a selected path at 3, the list is {0, 3}. These are positions in the document, so the
// shapes must not be reordered before the call that uses them.
void TViewControls::actShowHideBeizerOffsetSupportLInesExecute() {
    const TShapeList& doc = FWindow.FCore.document();
    std::vector<int> selected;
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& shape = doc.at(i);
        if (FWindow.FCore.selection().contains(doc.keyAt(i)) && shape.ShapeType() != shape_kind::Dot &&
            shape.ShapeType() != shape_kind::Hole)
            selected.push_back(i);
    }
    // The result of the call chooses between commit and commitWithoutStep, so the change is
    // committed on both branches.
    auto change = FWindow.FCore.change();
    if (actShowHideBezierOffsetSupportLines(change.wholeList(), selected))
        change.commit();
    else
        change.commitWithoutStep();
}
