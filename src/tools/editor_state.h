#pragma once

// The running state that the editing commands and tools change, grouped by
// role. The editor core owns one of each; nothing here paints or asks the
// user.

#include "core/geometry_types.h"
#include "core/length_format.h"
#include "io/clipboard.h"
#include "io/project_file.h"
#include "model/draw_pallet.h"
#include "model/groups.h"
#include "model/intersection_upkeep.h"
#include "model/shape_ids.h"
#include "model/shape_list.h"
#include "model/stroke_dash.h"
#include "model/undo_history.h"
#include "tools/tool_table.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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

// One grab candidate of the pointer: an end of a shape, or an
// intersection. It names its shape by runtime key (0: none) and holds a copy
// of the intersection it grabbed.
struct TEdgeDraggingInfo {
    bool FDraggingStartPt = false;  // the start (an ellipse's centre, a dot's position) is grabbed
    bool FDraggingEndPt = false;    // the end (an ellipse's corner) is grabbed
    std::optional<TIntersection> FIntersection;
    std::uint64_t FVekPath = 0;
    float FDistance = 0.0f;         // millimetres from the pointer
};

// What the pointer sees of the canvas: the view's map from canvas pixels to
// millimetres (identity until the window says otherwise) and the grid.
struct TPointerView {
    TPointF FScale{1.0f, 1.0f};  // pixels per millimetre
    TPointF FOffset;             // canvas pixels of the model origin
    bool FShowGrid = false;
    float FGridTick = 0.0f;      // the grid step last painted, mm; 0 before the first paint
    TLengthFormatSettings FLengthFormat;  // how the status line writes positions

    // Canvas pixels to millimetres, rounded to 0.001 mm (ties to even).
    TPointF screenToReal(TPointF screen) const;
    TPointF realToScreen(TPointF model) const;
};

// The outline piece of the shape a pick found nearest: the shape's runtime
// key (0: none) and the index of the outline point that ends the piece.
struct TClickedPiece {
    std::uint64_t key = 0;
    int pathIndex = 0;
};

struct TPointerToolState {
    TShapeId FFirstSelection = kNoShape;
    QList<TPointF> Clicked_Points;      // clicks of the shape under construction
    // Shapes a tool holds between clicks, by runtime key (0: none): the arc
    // a radius dimension measures and the distance marks' red start mark.
    // A key that no longer names a document shape counts as none; a
    // replaced document drops both.
    std::uint64_t FDimensionShape = 0;
    std::uint64_t FTempDistMarkLine = 0;
    bool FIsNotchMode = false;
    TPointF FFirstMousePos;              // canvas pixels of the last press
    TPointF FLastMousePos;               // canvas pixels of the last press or move
    TPointF FCummulativeShiftDistance;   // mm moved since the press (shape drag)
    TShiftState FLastShiftState = 0;
    bool FIsMouseDown = false;           // set by a left press only
    bool FDoubleClicked = false;         // the next release is swallowed
    bool FShapeCreated = false;          // the release's tool step consumed the click
    bool FIsScreenDragging = false;      // the right or middle button drags the view
    bool FIsRangeSelecting = false;      // the rubber band is open from FFirstMousePos
    int FSelectionCount = 0;
    bool FStickyExists = false;
    TPointF FStickyPoint;                // model mm
    TBezierEditingInfo FBezierEditInfo;
    bool FIsEdgeDragging = false;
    std::vector<TEdgeDraggingInfo> FDraggingEdges;
    bool FIsShapeDragging = false;
    bool FIsOffsetMode = false;
    bool FIsMentoriMode = false;
    bool FIsStitchTool = false;
    bool FInLineSymmetryMode = false;
    bool FIsRotationCenterSpecified = false;
    bool FIsSnapPointManuallySet = false;  // the rotation centre was set by command; survives releases
    TPointF FRotationCenter;
    QList<TPointF> FSnapPoints;            // tangent points offered by the line tool
    // Left by the last click's pick; the trimming step reads it. A key that
    // names no shape any more counts as none.
    TClickedPiece FClickedPiece;
    // The last tool chosen by its button other than the select tool; a
    // keyboard switch clears it.
    std::optional<TToolKind> FLastUsedTool;
};

struct TMandalaState {
    TPointF FLastMandalaCenter;
    bool FIsMandalaMode = false;
    bool FIsMandalaCenterChangeMode = false;  // the centre follows the pointer until the next left release
    bool FSkipMandalaIntersections = false;
    TAlphaColor FMandalaSectionColor2 = 0xFFFF0000;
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
