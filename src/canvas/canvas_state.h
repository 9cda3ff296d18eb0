#pragma once

#include "canvas/colour_scheme.h"
#include "canvas/mandala_guides.h"
#include "canvas/view_transform.h"
#include "core/geometry_types.h"
#include "model/selection.h"
#include "tools/tool_table.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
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

struct TTapeRoute;

// What the canvas pulls from the rest of the program while it paints: the
// drawing steps that belong to other parts, called where the paint order
// puts them, and the questions the painters ask. Every step defaults to
// drawing nothing and every question to finding nothing, so the canvas
// paints on its own. Steps draw on the painter they get, in canvas pixels,
// and leave its state as they found it (save/restore). Nothing here may
// change the program: painting only reads.
class TCanvasLayers {
public:
    virtual ~TCanvasLayers() = default;

    // ---- Drawing steps, in paint order ----
    virtual void drawBackdrops(QPainter&) const {}  // tracing images, under everything
    virtual void paintGrid(QPainter&) const {}
    virtual void paintPrintAreas(QPainter&) const {}
    virtual void drawGroupFrames(QPainter&) const {}
    virtual void toolPreviews(QPainter&) const {}  // line, rectangle, ellipse, arc, Bézier, dimension... previews
    virtual void drawMeasureTape(QPainter&) const {}
    virtual void textInsertionMark(QPainter&) const {}
    virtual void drawStitchSimulation(QPainter&) const {}
    virtual void paintTangentScenes(QPainter&) const {}
    // The notch tool's next step at a model point; asked for only while it has clicked points.
    virtual void notchToolStep(QPainter&, TPointF /*modelPoint*/) const {}
    virtual void drawScaleBar(QPainter&) const {}

    // Free outlines ("OTHER"): filled with their entry's colour or a leather.
    // Given the stored shape and its outline in canvas pixels, with the
    // shape's stroke already on the painter; false: not filled here, the
    // outline is stroked.
    virtual bool paintShapeFill(QPainter&, const TVek_Path&, bool /*selected*/, const QPainterPath&,
                                float /*opacity*/) const {
        return false;
    }

    // ---- Questions ----
    // Snapping: the target within 5 pixels of a canvas point, if any.
    virtual std::optional<TPointF> findSnapPoint(TPointF /*screen*/) const { return std::nullopt; }
    // The key points around a model point for the snap-target highlight.
    virtual THoverPoints hoverControlPoints(TPointF /*model*/) const { return {}; }
    // The sticky point's images in every mandala section, section 0 first.
    virtual std::vector<TPointF> mandalaStickyImages(TPointF /*sticky*/) const { return {}; }
    // Ends (and sweep) of a shape while an edge drag moves it; nothing: at rest.
    virtual std::optional<TEdgeDragGeometry> edgeDragGeometry(const TVek_Path&) const { return std::nullopt; }
    // The offset that makes a dragged circle touch a nearby line, if any; may draw its guide.
    virtual std::optional<TPointF> snapCircleTangentToLines(const TVek_Path&, QPainter&) const {
        return std::nullopt;
    }
    // The other Bézier joined to a shape at an anchor point (for the mirror preview).
    virtual const TVek_Path* findJoinedNeighbour(const TVek_Path&, TPointF /*anchor*/) const { return nullptr; }
    // The phrase of a translation key in the window's language (empty: keep English).
    virtual QString translate(const QString& /*key*/) const { return {}; }
    // The measuring tape's route along the shapes from its start to its end
    // (overlays.h); none by default.
    virtual TTapeRoute findTapeRoute(TPointF start, TPointF end) const;
    // Print page i in model millimetres; drawn only where the overlay inputs say pages are known.
    virtual TRectF printPageRect(int /*page*/) const { return {}; }
    // The corner marks of tiled print page i.
    virtual void drawPrintCornerMarks(QPainter&, TPointF /*calibrationScale*/, int /*page*/) const {}

    // Draws nothing and finds nothing: the state's layers until it is given others.
    static const TCanvasLayers none;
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
    QList<TPointF> snapPoints;  // tangent points offered by the line tool (shared with the tool's list)

    // Tools.
    TCanvasTool tool = TCanvasTool::Select;
    bool isShapeDragging = false;
    bool isEdgeDragging = false;
    int selectionCount = 0;
    bool isRotationCenterSpecified = false;
    TPointF rotationCenter;
    bool showRuler = false;
    bool inLineSymmetryMode = false;
    bool selectNextStitchingHoleMode = false;
    bool isNotchMode = false;
    bool isMandalaMode = false;
    std::optional<TMandalaGuides> mandalaGuides;  // drawn in the mandala mode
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
    const TCanvasLayers* layers = &TCanvasLayers::none;  // never null; must outlive the paint
    // Changes whenever anything changes that the layers of the ground and
    // drawing bands read beyond this state (tracing images, length units,
    // print pages, leathers): the canvas's retained pictures are keyed by it.
    std::uint64_t hookInputs = 0;

    bool printing() const { return print.isPrinting; }
    // The document's shape with this runtime key is selected.
    bool isSelected(std::uint64_t key) const { return selection && selection->contains(key); }
    bool printOrPreview() const { return print.isPrinting || print.isPreviewing; }
};

// The snapped model point under a canvas point: the layers' snap target
// unless Ctrl is held, else the rounded conversion.
inline TPointF screenToRealSnapped(const TCanvasState& st, TPointF screen) {
    return screenToRealSnapped(
        st.view, screen, [&st](TPointF s) { return st.layers->findSnapPoint(s); }, st.ctrlHeld);
}

// What a paint found that the window must do itself, since the painter
// changes nothing: give the listed shapes new identifiers, and take over a
// sticky point moved onto a key point by the snap-target highlight.
struct TPaintOutcome {
    std::vector<std::uint64_t> shapesNeedingId;  // runtime keys of shapes with a negative identifier
    bool stickyMoved = false;
    TPointF stickyPoint;
    TPointF lastMousePos;
};
