#include "canvas/frame_cache.h"

#include "canvas/colour_scheme.h"
#include "canvas/paint_bounds.h"
#include "model/shape_list.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRegion>

#include <bit>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {

constexpr int kMaxSide = 16384;

// The image size for an area on a device, or an empty size when the area
// cannot be kept as an image.
QSize devicePixels(QSizeF area, qreal dpr) {
    const double w = std::ceil(area.width() * dpr), h = std::ceil(area.height() * dpr);
    if (!(w >= 1.0 && h >= 1.0 && w <= kMaxSide && h <= kMaxSide))
        return {};
    return QSize(int(w), int(h));
}

// Retained images are kept in the format of the image painted on when that
// is one of the fast ones, so the copy is a plain copy.
QImage::Format imageFormatFor(const QPaintDevice* device) {
    if (device && device->devType() == QInternal::Image) {
        const QImage::Format f = static_cast<const QImage*>(device)->format();
        if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied)
            return f;
    }
    return QImage::Format_ARGB32_Premultiplied;
}

TCanvasFrameCache::PainterStart painterStart(const QPainter& p) {
    return {p.font(), p.pen(), p.brush(), p.opacity(), int(p.renderHints())};
}

// A painter on a retained image that starts as the target painter would.
void startLike(QPainter& ip, const TCanvasFrameCache::PainterStart& start) {
    ip.setFont(start.font);
    ip.setPen(start.pen);
    ip.setBrush(start.brush);
    ip.setOpacity(start.opacity);
    ip.setRenderHints(QPainter::RenderHints(start.hints));
}

// Draws an image at the painter's origin pixel for pixel.
void blit(QPainter& painter, const QImage& image, QPainter::CompositionMode mode) {
    painter.save();
    painter.setOpacity(1.0);
    painter.setCompositionMode(mode);
    painter.drawImage(QPointF(0, 0), image);
    painter.restore();
}

// The parts of an image under a region, each pixel for pixel: a copy of
// the whole image that the clip then cuts is split over Qt's threads, while
// small rects are copied at once on this one.
void blitParts(QPainter& painter, const QImage& image, const QRegion& area) {
    const qreal dpr = image.devicePixelRatio();
    painter.save();
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : area)
        painter.drawImage(QRectF(r), image, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
    painter.restore();
}

// Copies src into dst, reusing dst's memory when the two match.
void copyInto(QImage& dst, const QImage& src) {
    if (dst.size() != src.size() || dst.format() != src.format() || !dst.isDetached()) {
        dst = src.copy();
        return;
    }
    std::memcpy(dst.bits(), src.constBits(), std::size_t(src.sizeInBytes()));
    dst.setDevicePixelRatio(src.devicePixelRatio());
}

bool paintsPointerIntoShapes(const TCanvasState& st) {
    // While edges, a Bézier handle or the selection are dragged, shapes
    // are painted where the pointer takes them.
    return st.isEdgeDragging || st.isShapeDragging || (st.bezierDrag.editing && st.mouseDown);
}

}  // namespace

// ---- Key hash ---------------------------------------------------------------------

TKeyHash& TKeyHash::mix(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        h_ ^= (v >> (8 * i)) & 0xFFu;
        h_ *= 0x100000001b3ull;
    }
    return *this;
}

TKeyHash& TKeyHash::add(double v) {
    if (v == 0.0)
        v = 0.0;  // -0 and 0 paint alike
    return mix(std::bit_cast<std::uint64_t>(v));
}

// ---- Canvas ------------------------------------------------------------------------

void TCanvasFrameCache::paintGround(QImage& image, const TCanvasState& st, const GroundKey& gk,
                                    TCanvasBandEnd& end) {
    if (image.size() != gk.pixels || image.format() != gk.format || !image.isDetached())
        image = QImage(gk.pixels, gk.format);
    image.setDevicePixelRatio(gk.dpr);
    // An opaque background over whole pixels leaves nothing of the last picture.
    const TAlphaColor clear = canvasClearColour(false, gk.dark, gk.whiteBGColor);
    if (QSizeF(gk.pixels) != st.canvasSize * gk.dpr || (clear >> 24) != 0xFF)
        image.fill(Qt::transparent);
    TCanvasBandEnd carry;
    {
        QPainter ip(&image);
        startLike(ip, gk.start);
        paintCanvasBand(ip, st, TCanvasBand::Ground, carry);
    }
    end = std::move(carry);
}

std::optional<TCanvasFrameCache::GroundKey> TCanvasFrameCache::groundKeyFor(const QPaintDevice* device,
                                                                           const TCanvasState& st,
                                                                           const PainterStart& start) {
    if (st.printOrPreview() || !device)
        return std::nullopt;
    const qreal dpr = device->devicePixelRatioF();
    const QSize pixels = devicePixels(st.canvasSize, dpr);
    if (pixels.isEmpty())
        return std::nullopt;
    GroundKey gk;
    gk.pixels = pixels;
    gk.dpr = dpr;
    gk.format = imageFormatFor(device);
    gk.canvasSize = st.canvasSize;
    gk.view = st.view;
    gk.dark = st.scheme.FIsBlackBackgroundMode;
    gk.whiteBGColor = st.whiteBGColor;
    gk.backdrops = st.hasBackdrops && st.showBackdrops;
    gk.grid = st.showGrid;
    gk.hookInputs = st.hookInputs;
    gk.start = start;
    return gk;
}

TCanvasFrameCache::DrawingKey TCanvasFrameCache::drawingKeyFor(const GroundKey& gk, const TCanvasState& st) {
    DrawingKey dk;
    dk.ground = gk;
    dk.document = st.document;
    if (st.document) {
        dk.revision = st.document->revision();
        dk.selectionRevision = st.selection ? st.selection->revision() : 0;
        for (int id : st.document->Layers())
            dk.layers.emplace_back(id, st.document->GetlayerVisible(id));
    }
    dk.palette = st.palette;
    if (st.palette)
        for (int i = 0; i < TPalletList::kCount; ++i) {
            dk.entries[std::size_t(i)] = st.palette->at(i);
            dk.entries[std::size_t(i)].FIsSelected = false;  // read by the live band only
        }
    dk.intersectionsShown = st.showIntersections && st.intersections;
    if (dk.intersectionsShown)
        dk.intersections = st.intersections->items();
    dk.scheme = st.scheme;
    dk.activeLayer = st.activeLayer;
    dk.ignoreLayer = st.ignoreLayer;
    dk.layerHighlighting = st.layerHighlighting;
    dk.printAreas = st.showPrintAreas && st.isPrintAreaAvailable;
    dk.showDimensionShapes = st.showDimensionShapes;
    dk.showPathDirec = st.showPathDirec;
    dk.simulatorOn = st.simulatorOn;
    dk.fillOn = st.fillOn;
    dk.showStitchPattern = st.showStitchPattern;
    dk.selectNextStitchingHoleMode = st.selectNextStitchingHoleMode;
    dk.isMandalaMode = st.isMandalaMode;
    dk.bezierOffsetDistMm = st.bezierOffsetDistMm;
    dk.snapPoints = st.snapPoints;
    if (paintsPointerIntoShapes(st))
        dk.pointer = PointerKey{st.lastMousePos,        st.shiftHeld,         st.ctrlHeld,
                                st.mouseDown,           st.stickyExists,      st.stickyPoint,
                                st.selectionCount,      st.isShapeDragging,   st.isEdgeDragging,
                                st.bezierDrag.editing,  st.bezierDrag.shapeId, st.bezierDrag.isCP1};
    return dk;
}

std::optional<std::vector<QRect>> TCanvasFrameCache::liveBandBoxes(const QPaintDevice& device,
                                                                   const TCanvasState& st) const {
    // A paint on the device starts as the last one did: the key's start is
    // the kept one (a changed font or palette repaints the device whole).
    if (!groundKey_ || !drawingKey_)
        return std::nullopt;
    const std::optional<GroundKey> gk = groundKeyFor(&device, st, groundKey_->start);
    if (!gk || !(*gk == *groundKey_) || !(drawingKeyFor(*gk, st) == *drawingKey_))
        return std::nullopt;
    TPaintBoundsDevice bounds(device);
    {
        QPainter p(&bounds);
        startLike(p, gk->start);
        TCanvasBandEnd carry = drawingEnd_;
        paintCanvasBand(p, st, TCanvasBand::Live, carry);
    }
    return bounds.mergedBoxes(kLiveBoxes);
}

TPaintOutcome TCanvasFrameCache::paint(QPainter& painter, const TCanvasState& st, const QRegion& area) {
    const std::optional<GroundKey> key =
        painter.transform().isIdentity() ? groundKeyFor(painter.device(), st, painterStart(painter)) : std::nullopt;
    if (!key)
        return paintCanvas(painter, st);
    const GroundKey& gk = *key;

    // The ground band goes into its own image, kept for the drawing band's
    // repaints. While the view changes frame after frame (a pan or a zoom
    // under way) both bands are painted anyway: the ground is then painted
    // straight into the drawing image, and into its own only when a later
    // paint needs it again.
    const bool groundStale = !groundKey_ || !(*groundKey_ == gk);
    const bool groundDirect = groundStale && groundChangedLastPaint_;
    groundChangedLastPaint_ = groundStale;
    if (groundStale) {
        groundKey_.reset();
        drawingKey_.reset();
        groundPainted_ = false;
        if (groundDirect) {
            paintGround(drawing_, st, gk, groundEnd_);
        } else {
            paintGround(ground_, st, gk, groundEnd_);
            groundPainted_ = true;
        }
        groundKey_ = gk;
        ++groundPaints_;
    }

    DrawingKey dk = drawingKeyFor(gk, st);
    if (!drawingKey_ || !(*drawingKey_ == dk)) {
        drawingKey_.reset();
        if (!groundDirect) {
            if (!groundPainted_) {
                paintGround(ground_, st, gk, groundEnd_);
                groundPainted_ = true;
                ++groundPaints_;
            }
            copyInto(drawing_, ground_);
        }
        TCanvasBandEnd carry = groundEnd_;
        {
            QPainter ip(&drawing_);
            paintCanvasBand(ip, st, TCanvasBand::Drawing, carry);
        }
        drawingEnd_ = std::move(carry);
        drawingKey_ = std::move(dk);
        ++drawingPaints_;
    }

    if (area.isEmpty())
        blit(painter, drawing_, QPainter::CompositionMode_Source);
    else
        blitParts(painter, drawing_, area);
    TCanvasBandEnd carry = drawingEnd_;
    paintCanvasBand(painter, st, TCanvasBand::Live, carry);
    return std::move(carry.outcome);
}

// ---- Rulers ------------------------------------------------------------------------

bool TRulerFrameCache::ScaleKey::operator==(const ScaleKey& o) const {
    const auto formatTie = [](const TLengthFormatSettings& f) {
        return std::tie(f.UnitMode, f.InchDisplayMode, f.InchDecimalDigits, f.InchFractionDenom, f.MmDecimalDigits,
                        f.LargeTickInterval, f.SmallTickInterval);
    };
    return size == o.size && pixels == o.pixels && dpr == o.dpr && view == o.view && dark == o.dark &&
           formatTie(format) == formatTie(o.format) && origin == o.origin && band == o.band && start == o.start;
}

void TRulerFrameCache::paint(QPainter& painter, TRulerAxis axis, QSizeF size, const TCanvasState& st,
                             const TOverlayInputs& in) {
    const QPaintDevice* device = painter.device();
    const qreal dpr = device ? device->devicePixelRatioF() : 1.0;
    const QSize pixels = devicePixels(size, dpr);
    if (!device || !painter.transform().isIdentity() || pixels.isEmpty()) {
        paintRuler(painter, axis, size, st, in);
        return;
    }
    const bool horizontal = axis == TRulerAxis::Horizontal;
    ScaleKey key;
    key.size = size;
    key.pixels = pixels;
    key.dpr = dpr;
    key.view = st.view;
    key.dark = st.scheme.FIsBlackBackgroundMode;
    key.format = in.lengthFormat;
    if (!st.clickedPoints.empty()) {
        key.origin = horizontal ? st.clickedPoints.front().x : st.clickedPoints.front().y;
    } else if (st.selectionCount > 0 && in.selectedBoundary) {
        key.origin = horizontal ? in.selectedBoundary->left : in.selectedBoundary->top;
        key.band = true;
    }
    key.start = painterStart(painter);

    Slot& slot = slots_[horizontal ? 0 : 1];
    if (!slot.key || !(*slot.key == key)) {
        slot.key.reset();
        if (slot.image.size() != pixels)
            slot.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        slot.image.setDevicePixelRatio(dpr);
        slot.image.fill(Qt::transparent);
        {
            QPainter ip(&slot.image);
            startLike(ip, key.start);
            paintRuler(ip, axis, size, st, in, ruler_part::Scale);
        }
        slot.key = key;
        ++scalePaints_;
    }
    paintRuler(painter, axis, size, st, in, ruler_part::Ground | ruler_part::Marker);
    blit(painter, slot.image, QPainter::CompositionMode_SourceOver);
}
