#pragma once

// The running state that the editing commands and tools change, grouped by
// role. The editor core owns one of each; nothing here paints or asks the
// user.

#include "core/geometry_types.h"
#include "io/clipboard.h"
#include "io/project_file.h"
#include "model/draw_pallet.h"
#include "model/groups.h"
#include "model/intersection_upkeep.h"
#include "model/shape_ids.h"
#include "model/shape_list.h"
#include "model/stroke_dash.h"
#include "model/undo_history.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class TVek_Path;

// Modifier keys and buttons of a pointer or key event, as bits: 1 Shift,
// 2 Alt, 4 Ctrl, 8 left button, 512 the platform's Command key.
using TShiftState = std::uint32_t;

// Identifier of a document shape; -1 is none. The window refers to document
// shapes by identifier, never by pointer, since undo, load and paste replace
// the shapes.
using TShapeId = int;
inline constexpr TShapeId kNoShape = -1;

// The Bezier control point being dragged.
struct TBezierEditingInfo {
    bool IsBezierEditing = false;
    TShapeId p = kNoShape;  // the Bezier shape whose control point is dragged
    bool IsCP1 = false;     // the first control point (next to the start); else the second
};

struct TDocumentState {
    QString FFilename;                  // empty for an unsaved drawing
    TShapeIdCounter FIds;               // last issued shape, group or mandala identifier
    TShapeList PathList;                // the document
    TIntersectionUpkeep FIntersections; // the document's intersections and their markers
    TGroupBoundaries FGroupBoundary;    // cache: group identifier -> bounds
};

struct TClipboardState {
    TCopyBuffer FCopyBuffer;           // copies of the copied or cut shapes
    bool FUseMousePasteMode = true;    // pasted shapes follow the pointer until a click
};

struct TUndoState {
    TUndoHistory FHistory;  // snapshots (newest is the current state) and owed wheel snapshots
};

struct TPointerToolState {
    TShapeId FFirstSelection = kNoShape;
    QList<TPointF> Clicked_Points;      // clicks of the shape under construction
    bool FIsNotchMode = false;
    TPointF FFirstMousePos;
    TPointF FLastMousePos;
    TShiftState FLastShiftState = 0;
    bool FIsMouseDown = false;
    bool FIsScreenDragging = false;      // the right or middle button drags the view
    int FSelectionCount = 0;
    bool FStickyExists = false;
    TPointF FStickyPoint;
    TBezierEditingInfo FBezierEditInfo;
    bool FIsEdgeDragging = false;
    bool FIsShapeDragging = false;
    bool FIsOffsetMode = false;
    bool FInLineSymmetryMode = false;
    bool FIsRotationCenterSpecified = false;
    TPointF FRotationCenter;
    QList<TPointF> FSnapPoints;                   // tangent points offered by the line tool
};

struct TDrawingStyle {
    TAlphaColor FCurrentColor = 0;
    float FCurrentThickness = 0.0f;
    TStrokeDash FCurrentDash = TStrokeDash::Solid;
    TPalletList FPalletList;
    int FSelectedPalette = -1;  // entry last selected or whose context menu opened; -1 none
};

struct TTracingImageState {
    TBackdropList FBackdrops;
    float FBackdropAlpha = 0.8f;
    bool FBackdropSelectionChanging = false;
    int FDraggingBackdrop = -1;  // index into FBackdrops; -1 none
    TPointF FBackDropOrgTopLeft;
};

struct TLayerState {
    int FActiveLayer = 0;
    int FOldActiveLayer = 0;
    bool FLayerItemClicked = false;
    bool FIgnoreLayer = false;
    bool FIsLayerMoveMode = false;
};
