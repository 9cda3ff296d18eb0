#pragma once

// Paints the stitch simulator's thread lines (stitching/thread_simulation.h)
// on any painter through the view: screen, test image and paper alike.

#include "core/function_ref.h"
#include "canvas/view_transform.h"
#include "stitching/thread_simulation.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class QPainter;
class TShapeList;

// Each line in its colour, width and opacity, solid, with its arrow head's
// arms at full opacity. Leaves the painter's state as it found it.
void paintThreadSegments(QPainter& p, const TViewTransform& view, std::span<const TThreadSegment> segments);

// What the thread lines of a document are drawn from besides the view: the
// document's shapes as of a revision, its layers' visibility and the
// simulator's settings.
struct TThreadSource {
    const TShapeList* document = nullptr;
    std::uint64_t revision = 0;
    std::vector<std::pair<int, bool>> layers;  // identifier, visible
    TThreadSimulationSettings settings;
    bool operator==(const TThreadSource&) const = default;
};

// The source of doc's thread lines under settings.
TThreadSource threadSourceOf(const TShapeList& doc, const TThreadSimulationSettings& settings);

// The canvas's thread lines kept as an image between paints, for a screen
// that is painted again while neither the lines nor the view change (a
// pointer move, a repaint of the window): the image is drawn in place of
// ten thousand lines. The first paint after a change paints the lines
// directly, so a view that changes on every frame (a pan, a zoom) costs
// what it cost without the image; the paint after it keeps the image.
// Lines drawn on a transparent image and that image drawn over the canvas
// give the canvas's pixels to within rounding of one level. A painter with
// a world transform of its own or another composition is painted directly.
class TThreadPicture {
public:
    // Paints the lines of source through view as paintThreadSegments does,
    // on a canvas of that size (the painter's pixels, which nothing outside
    // shows); segments() gives them when they must be drawn.
    void paint(QPainter& p, const TViewTransform& view, QSizeF canvas, const TThreadSource& source,
               TFunctionRef<std::vector<TThreadSegment>()> segments);

    // How often the lines were drawn (directly or into the image).
    int linePaints() const { return linePaints_; }

private:
    struct Key {
        TThreadSource source;
        TViewTransform view;
        QSizeF canvas;
        QTransform device;
        int hints = 0;
        bool operator==(const Key&) const = default;
    };

    // Draws segments into image_, cut to the device pixels of the canvas they touch.
    void keep(const Key& key, const QPainter& p, std::span<const TThreadSegment> segments);

    std::optional<Key> key_;
    bool kept_ = false;  // image_ holds the lines of key_
    QImage image_;
    QPoint at_;          // of image_'s top left corner, in device pixels
    int linePaints_ = 0;
};
