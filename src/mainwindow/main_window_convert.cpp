// Arcs to curves, the outer edge round the work, two lines met at their
// crossing and the common tangent command; F8, F9 and F10 are made with the
// other menu actions.
#include "mainwindow/main_window.h"

#include "widgets/prompts.h"
#include "tools/outer_edge.h"
#include "tools/path_convert.h"
#include "tools/trim_shapes.h"

#include <QAction>
#include <QCheckBox>

void TfrmTesvano::createConvertActions() {
    FActions.makeOn("actConvertArcToBezier", tr("Convert an arc (180 degree or less) to a Bezier curve"), [this] {
        convertSelectedArcsToBezier(FCore);
        updateSelectionActions();
    });
    FActions.makeOn("actDrawBoundary", tr("Draw Boundary Rectangle"), [this] { drawOuterOffsetEdge(FCore); });
    // Z reaches it through the key table.
    FActions.makeOn("actExtendOrTrimLines", tr("Extend or trim two lines to their intersection"),
                    [this] { actExtendOrTrimLinesExecute(FCore); });
    // The selected-items menu's split at the right-clicked point.
    FActions.makeOn("actSplitHere", tr("Split here"), [this] { actSplitHereExecute(FCore); });
    FActions.makeOn("actDrawCommonTangent", tr("Draw Common Tangent Circle / Line"), [this] {
        // The circle tool with its tangent mode; the mode's own handler starts
        // the construction from the selection.
        FLink.pressToolButton(TToolKind::Circle, false);
        if (FBuilt.chkTangentCircleMode)
            FBuilt.chkTangentCircleMode->setChecked(true);
    }, QKeySequence(Qt::CTRL | Qt::Key_E));
}
