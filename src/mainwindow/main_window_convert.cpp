// Path conversion (F8, F9, F10 and arcs to curves), the outer edge round the
// work and the common tangent command.
#include "mainwindow/main_window.h"

#include "widgets/prompts.h"
#include "tools/outer_edge.h"
#include "tools/path_convert.h"

#include <QAction>
#include <QCheckBox>

void TfrmTesvano::createConvertActions() {
    makeAction("actConvertArcToBezier", tr("Convert an arc (180 degree or less) to a Bezier curve"));
    onAction("actConvertArcToBezier", [this] { actConvertArcToBezierExecute(); });
    makeAction("actDrawBoundary", tr("Draw Boundary"));
    onAction("actDrawBoundary", [this] { btnDrawOuterOffsetEdgeClick(); });
    makeAction("actDrawCommonTangent", tr("Draw Common Tangent Circle / Line"), QKeySequence(Qt::CTRL | Qt::Key_E));
    onAction("actDrawCommonTangent", [this] { actDrawCommonTangentExecute(); });
}

void TfrmTesvano::actSeparateTemplateIntoShapesExecute() {
    if (isRepeatedWithin(QStringLiteral("F8"), kFunctionKeyDebounceMs))
        return;
    separateSelectedTemplates(FCore);
    updateSelectionActions();
}

// F9, the menu and the context menu replace the sources: a Shift left over
// from an earlier click or key never turns the command into a copy.
void TfrmTesvano::actConvertToPathExecute() {
    if (isRepeatedWithin(QStringLiteral("F9"), kFunctionKeyDebounceMs))
        return;
    convertSelectionToPath(FCore, false);
    updateSelectionActions();
}

// F10: a converted copy; the sources stay. It shares F9's debounce.
void TfrmTesvano::actConvertACopyToPathExecute() {
    if (isRepeatedWithin(QStringLiteral("F9"), kFunctionKeyDebounceMs))
        return;
    convertSelectionToPath(FCore, true);
    updateSelectionActions();
}

void TfrmTesvano::actConvertArcToBezierExecute() {
    convertSelectedArcsToBezier(FCore);
    updateSelectionActions();
}

void TfrmTesvano::btnDrawOuterOffsetEdgeClick() { drawOuterOffsetEdge(FCore); }

void TfrmTesvano::actDrawCommonTangentExecute() {
    // The circle tool with its tangent mode; the mode's own handler starts
    // the construction from the selection.
    FLink.pressToolButton(TToolKind::Circle, false);
    if (chkTangentCircleMode)
        chkTangentCircleMode->setChecked(true);
}
