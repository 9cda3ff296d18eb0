#pragma once

#include "canvas/colour_scheme.h"
#include "canvas/view_transform.h"
#include "core/geometry_types.h"
#include "model/selection.h"
#include "tools/tool_table.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QPainterPath;
class TIntersections;
class TPalletList;
class TShapeList;
class TVek_Path;

// The current tool, as the editor core holds it.
using TCanvasTool = TToolKind;

// What the print preview and the print job ask of the painters.
struct TPrintState {
    bool isPrinting = false;     // painting a printed page: white ground, no culling, print strokes
    bool isPreviewing = false;   // painting the print preview
    bool selectedShapesOnly = false;
    bool printInColor = true;    // else every line black
    bool showNotForPrintLines = false;  // the preview shows not-for-print lines
    bool holesAsDots = false;    // holes (and dots) printed as 0.5 mm circles
    float lineFactor = 1.0f;     // thickness factor of printed lines
};

// Where a shape's ends are while an edge drag moves them: model end points
// and, for an arc, the sweep.
struct TEdgeDragGeometry {
    TPointF startPt;
    TPointF endPt;
    float sweep = 0.0f;
};

// A Bézier control point being dragged.
struct TBezierDrag {
    bool editing = false;
    int shapeId = -1;
    bool isCP1 = false;
};

// Key points near the pointer that the snap-target highlight rings; single
// when the list holds the one nearest key point of a shape that is neither a
// free outline nor a text.
struct THoverPoints {
    std::vector<TPointF> points;
    bool single = false;
};

// Drawing that belongs to other parts of the program, called where the
// paint order puts it. An empty hook draws nothing, so the canvas works
// before those parts exist. Hooks draw on the painter they get, in canvas
// pixels, and must leave its state as they found it (save/restore).
struct TPainterHooks {
    using Draw = std::function<void(QPainter&)>;
    Draw drawBackdrops;          // tracing images, under everything
    Draw paintGrid;
    Draw paintPrintAreas;
    Draw drawGroupFrames;
    Draw drawMandalaGuides;
    Draw stitchWithPrickingIron; // next-press preview of the pricking iron
    Draw toolPreviews;           // line, rectangle, ellipse, arc, Bézier, dimension... previews
    Draw drawMeasureTape;
    Draw createOffsetShapes;     // offset preview
    Draw textInsertionMark;
    Draw drawStitchSimulation;
    Draw paintTangentScenes;
    std::function<void(QPainter&, TPointF modelPoint)> notchToolStep;
    Draw drawScaleBar;

    // Free outlines ("OTHER"): filled with their entry's colour or a leather.
    // Given the stored shape and its outline in canvas pixels, with the
    // shape's stroke already on the painter. Empty: the outline is stroked.
    std::function<void(QPainter&, const TVek_Path&, bool selected, const QPainterPath&, float opacity)> paintShapeFill;

    // Snapping: the target within 5 pixels of a canvas point, if any.
    std::function<std::optional<TPointF>(TPointF screen)> findSnapPoint;
    // The key points around a model point for the snap-target highlight.
    std::function<THoverPoints(TPointF model)> getHoverControlPoints;
    // The sticky point's images in every mandala section, section 0 first.
    std::function<std::vector<TPointF>(TPointF sticky)> mandalaStickyImages;
    // Ends (and sweep) of a shape while an edge drag moves it; nothing: at rest.
    std::function<std::optional<TEdgeDragGeometry>(const TVek_Path&)> calcEdgeDragGeometry;
    // The offset that makes a dragged circle touch a nearby line, if any; may draw its guide.
    std::function<std::optional<TPointF>(const TVek_Path&, QPainter&)> snapCircleTangentToLines;
    // The other Bézier joined to a shape at an anchor point (for the mirror preview).
    std::function<const TVek_Path*(const TVek_Path&, TPointF anchor)> findJoinedNeighbour;
    // Status labels of a selected ellipse as it is painted.
    std::function<void(const TVek_Path&)> showShapeInfo;
    // The phrase of a translation key in the window's language (empty: keep English).
    std::function<QString(const QString& key)> translate;
};

// Everything the painters read. The painter never changes any of it; the
// few things the paint would change are handed back (TPaintOutcome).
struct TCanvasState {
    const TShapeList* document = nullptr;
    const TIntersections* intersections = nullptr;
    const TSelection* selection = nullptr;  // none: nothing is selected
    const TPalletList* palette = nullptr;
    TColourScheme scheme;
    TViewTransform view;
    QSizeF canvasSize;
    TAlphaColor whiteBGColor = 0xFFF8F8F8;

    // Pointer.
    TPointF lastMousePos;   // canvas pixels
    TPointF firstMousePos;
    bool shiftHeld = false;
    bool ctrlHeld = false;
    bool mouseDown = false;
    bool stickyExists = false;
    TPointF stickyPoint;

    // Document view.
    int activeLayer = 0;
    bool ignoreLayer = false;
    bool isLayerMoveMode = false;
    bool layerHighlighting = false;  // shapes off the active layer drawn faded
    std::vector<TPointF> clickedPoints;
    std::vector<TPointF> snapPoints;  // tangent points offered by the line tool

    // Tools.
    TCanvasTool tool = TCanvasTool::Select;
    bool isStitchTool = false;
    int stitchingCount = 0;
    bool isShapeDragging = false;
    bool isEdgeDragging = false;
    int selectionCount = 0;
    bool isRotationCenterSpecified = false;
    TPointF rotationCenter;
    bool showRuler = false;
    bool isOffsetMode = false;
    bool inLineSymmetryMode = false;
    bool selectNextStitchingHoleMode = false;
    bool isNotchMode = false;
    bool isMandalaMode = false;
    bool tangentCircleMode = false;
    TBezierDrag bezierDrag;
    float bezierOffsetDistMm = 0.0f;  // the offset box's distance, for Bézier offset supports

    // Display switches.
    bool hasBackdrops = false;
    bool showBackdrops = true;
    bool showGrid = false;
    bool showPrintAreas = false;
    bool isPrintAreaAvailable = false;
    bool showIntersections = false;
    bool showDimensionShapes = true;
    bool showPathDirec = false;
    bool simulatorOn = false;
    bool fillOn = false;
    bool highlightSnapTargets = false;
    bool showStitchPattern = false;

    // Messages drawn on the canvas.
    QString busyMessage;
    QString geomMessage;
    bool showDblClickWarning = false;
    // Panels laid over the canvas (canvas pixels): texts keep clear of them.
    std::vector<QRectF> coveredAreas;

    TPrintState print;
    TPainterHooks hooks;
    // Changes whenever anything changes that the hooks of the ground and
    // drawing bands read beyond this state (tracing images, length units,
    // print pages, leathers): the canvas's retained pictures are keyed by it.
    std::uint64_t hookInputs = 0;

    bool printing() const { return print.isPrinting; }
    // The document's shape with this runtime key is selected.
    bool isSelected(std::uint64_t key) const { return selection && selection->contains(key); }
    bool printOrPreview() const { return print.isPrinting || print.isPreviewing; }
};

// What a paint found that the window must do itself, since the painter
// changes nothing: give the listed shapes new identifiers, and take over a
// sticky point moved onto a key point by the snap-target highlight.
struct TPaintOutcome {
    std::vector<std::uint64_t> shapesNeedingId;  // runtime keys of shapes with a negative identifier
    bool stickyMoved = false;
    TPointF stickyPoint;
    TPointF lastMousePos;
};
