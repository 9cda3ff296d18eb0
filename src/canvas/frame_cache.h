#pragma once

#include "canvas/canvas_painter.h"
#include "canvas/overlays.h"
#include "model/draw_pallet.h"
#include "model/intersections.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QPaintDevice;
class QPainter;
class QRegion;
class TShapeList;

// Retained pictures of the canvas and its rulers. A picture is an image
// derived from the state and kept with the key of everything it was painted
// from; a paint whose key equals the kept one draws the image again instead
// of painting it. Nothing here is state the painters change: a cache can be
// thrown away at any time, and a fresh one paints the same frame.

// Folds values into one 64-bit key, for what the layers read outside the
// canvas state (TCanvasState::hookInputs).
class TKeyHash {
public:
    template <std::integral T>
    TKeyHash& add(T v) {
        return mix(std::uint64_t(v));
    }
    TKeyHash& add(double v);
    TKeyHash& add(float v) { return add(double(v)); }
    TKeyHash& add(TPointF p) { return add(p.x).add(p.y); }
    TKeyHash& add(const TRectF& r) { return add(r.left).add(r.top).add(r.right).add(r.bottom); }
    std::uint64_t value() const { return h_; }

private:
    TKeyHash& mix(std::uint64_t v);
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// The canvas frame as two retained images and the live band on top: the
// ground (background, tracing images, grid) and the drawing over it (print
// areas, shapes, group frames, intersections, tangent snap points). A paint that changes only
// the pointer, the sticky point, hover rings or a tool preview copies the
// drawing image and paints the live band over it; a shape edit paints the
// drawing band over a copy of the ground image; a view change paints both
// (and while the view keeps changing, the ground straight under the shapes).
// The frame equals the one paintCanvas paints at once. Printing and print
// previews, and painters with a transform of their own, are painted
// directly, never from an image.
class TCanvasFrameCache {
public:
    // area: the part of the device the paint must get right, in the
    // painter's pixels (the region of a paint event); none: all of it.
    TPaintOutcome paint(QPainter& painter, const TCanvasState& state, const QRegion& area = {});

    // Where the live band of the next paint of state on device would draw,
    // as a few boxes of device pixels that hold all of it; none when that
    // paint would paint the ground or the drawing band afresh (or paint
    // directly), so more than the live band would change. The paint is
    // taken to start as the last one did.
    std::optional<std::vector<QRect>> liveBandBoxes(const QPaintDevice& device, const TCanvasState& state) const;

    // How often each band was painted afresh.
    int groundPaints() const { return groundPaints_; }
    int drawingPaints() const { return drawingPaints_; }

    // What a painter hands the first band: it is part of every key.
    struct PainterStart {
        QFont font;
        QPen pen;
        QBrush brush;
        qreal opacity = 1.0;
        int hints = 0;
        bool operator==(const PainterStart&) const = default;
    };

private:
    struct GroundKey {
        QSize pixels;
        qreal dpr = 1.0;
        QImage::Format format = QImage::Format_ARGB32_Premultiplied;
        QSizeF canvasSize;
        TViewTransform view;
        bool dark = true;
        TAlphaColor whiteBGColor = 0;
        bool backdrops = false;
        bool grid = false;
        std::uint64_t hookInputs = 0;
        PainterStart start;
        bool operator==(const GroundKey&) const = default;
    };
    // Pointer, keys and drags: part of the drawing key only while a drag
    // moves shapes under the pointer.
    struct PointerKey {
        TPointF lastMousePos;
        bool shiftHeld = false;
        bool ctrlHeld = false;
        bool mouseDown = false;
        bool stickyExists = false;
        TPointF stickyPoint;
        int selectionCount = 0;
        bool isShapeDragging = false;
        bool isEdgeDragging = false;
        bool bezierEditing = false;
        int bezierShapeId = -1;
        bool bezierCP1 = false;
        bool operator==(const PointerKey&) const = default;
    };
    struct DrawingKey {
        GroundKey ground;
        const TShapeList* document = nullptr;
        std::uint64_t revision = 0;
        std::uint64_t selectionRevision = 0;
        std::vector<std::pair<int, bool>> layers;  // identifier, visible
        const TPalletList* palette = nullptr;
        std::array<TDrawPallet, TPalletList::kCount> entries{};  // selection mark cleared
        bool intersectionsShown = false;
        QList<TIntersection> intersections;  // shared with the document's list
        TColourScheme scheme;
        int activeLayer = 0;
        bool ignoreLayer = false;
        bool layerHighlighting = false;
        bool printAreas = false;
        bool showDimensionShapes = true;
        bool showPathDirec = false;
        bool simulatorOn = false;
        bool fillOn = false;
        bool showStitchPattern = false;
        bool selectNextStitchingHoleMode = false;
        bool isMandalaMode = false;
        float bezierOffsetDistMm = 0.0f;
        QList<TPointF> snapPoints;  // shared with the state's: compared cheaply while unchanged
        std::optional<PointerKey> pointer;
        bool operator==(const DrawingKey&) const = default;
    };

    // The keys of a paint of st on device whose painter starts as start;
    // none: such a paint is painted directly, never from an image.
    static std::optional<GroundKey> groundKeyFor(const QPaintDevice* device, const TCanvasState& st,
                                                 const PainterStart& start);
    static DrawingKey drawingKeyFor(const GroundKey& gk, const TCanvasState& st);

    // A live band's boxes are joined down to this many.
    static constexpr int kLiveBoxes = 8;

    // Paints the ground band for gk into image (made to fit).
    static void paintGround(QImage& image, const TCanvasState& st, const GroundKey& gk, TCanvasBandEnd& end);

    QImage ground_;
    std::optional<GroundKey> groundKey_;
    bool groundPainted_ = false;           // ground_ holds the picture of groundKey_
    bool groundChangedLastPaint_ = false;  // the last paint found the ground stale
    TCanvasBandEnd groundEnd_;
    QImage drawing_;
    std::optional<DrawingKey> drawingKey_;
    TCanvasBandEnd drawingEnd_;
    int groundPaints_ = 0;
    int drawingPaints_ = 0;
};

// Both rulers' ticks and labels as retained images, one per axis; the ground
// and the pointer's marker under them are painted on every paint, so a
// pointer move repaints a ruler without laying out a label.
class TRulerFrameCache {
public:
    void paint(QPainter& painter, TRulerAxis axis, QSizeF size, const TCanvasState& state,
               const TOverlayInputs& inputs);
    int scalePaints() const { return scalePaints_; }

private:
    struct ScaleKey {
        QSizeF size;
        QSize pixels;
        qreal dpr = 1.0;
        TViewTransform view;
        bool dark = true;
        TLengthFormatSettings format;
        float origin = 0.0f;  // where the labels count from
        bool band = false;    // the selection's band is shown
        TCanvasFrameCache::PainterStart start;
        bool operator==(const ScaleKey&) const;
    };
    struct Slot {
        QImage image;
        std::optional<ScaleKey> key;
    };
    std::array<Slot, 2> slots_;
    int scalePaints_ = 0;
};
