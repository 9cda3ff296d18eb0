// The drags of shapes, their ends and the Bézier handles (the editor core's
// steps, tools/shape_drag.h), and the commands of the handle menu that keep
// a joint between two curves smooth.
#include "mainwindow/main_window.h"
#include "mainwindow/canvas_controller.h"

#include "tools/bezier_handles.h"
#include "tools/shape_drag.h"

#include <QAction>
#include <QMenu>

void TfrmTesvano::createDragCommands() {
    // Each repaints only when it moved a handle.
    FActions.makeOn("actBezierCp_makeOpponentFlat",
                    tr("Move the control point of the jointed Bezier curve to diagonal position"), [this] {
        if (makeOpponentFlat(FCore))
            FCanvasPart->refresh();
    });
    FActions.makeOn("actBezierCp_makeOpponentSameLength",
                    tr("Make the length of the control line of the jointed Bezier curve the same"), [this] {
        if (makeOpponentSameLength(FCore))
            FCanvasPart->refresh();
    });
    FActions.makeOn("actBezierCp_makeOpponentSymmetric",
                    tr("Make the control point of the jointed Bezier curve symmetrical"), [this] {
        if (makeOpponentSymmetric(FCore))
            FCanvasPart->refresh();
    });

    // The handle menu: "Bezier curve" holds the three commands.
    auto* bezier = new QMenu(tr("Bezier curve"), FBuilt.pmForBezierControlPoints);
    bezier->setObjectName(QStringLiteral("actBezierMenu"));
    bezier->menuAction()->setObjectName(QStringLiteral("actBezierMenu"));
    for (const char* name : {"actBezierCp_makeOpponentFlat", "actBezierCp_makeOpponentSameLength",
                             "actBezierCp_makeOpponentSymmetric"})
        bezier->addAction(FActions.find(name));
    FBuilt.pmForBezierControlPoints->addMenu(bezier);
}
