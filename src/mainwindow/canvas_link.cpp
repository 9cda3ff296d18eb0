/*
 * Answers what the canvas asks while it paints, mostly by passing the call to free functions of
 * the canvas and tool parts together with the state they need. The canvas state comes from st_,
 * the rest from the pointers and inputs in parts_, and the methods keep no results of their own.
 * Only the leather lookup for fills and the geometry of print pages are worked out here. The
 * corner marks build on the page rectangle, which is computed afresh at each call.
 */
#include "mainwindow/canvas_link.h"

#include "canvas/drag_painting.h"
#include "canvas/fill_painter.h"
#include "canvas/overlays.h"
#include "canvas/shape_painter.h"
#include "canvas/stitch_simulation.h"
#include "i18n/multi_lang.h"
#include "library/catalog_model.h"
#include "model/shape_list.h"
#include "tools/editor_core.h"
#include "tools/hit_testing.h"
#include "tools/mandala_commands.h"
#include "tools/notch_tool.h"
#include "tools/stitch_options.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

// The leading :: is needed here and in the other methods that share a name with a free function.
// Inside the class the plain name finds the member first, and the free function would not be
// considered.
void TCanvasPainterLink::drawBackdrops(QPainter& p) const {
    ::drawBackdrops(p, parts_.tracing->FBackdrops, parts_.backdropView, parts_.backdropStyle);
}

void TCanvasPainterLink::toolPreviews(QPainter& p) const {
    TShapePainter sp(p, st_);
    drawToolPreviews(sp, parts_.previews);
}

void TCanvasPainterLink::textInsertionMark(QPainter& p) const {
    TShapePainter sp(p, st_);
    drawTextInsertionMark(sp, parts_.previews);
}

// The notch options are read from the core at each call, so a changed option shows with the next
// paint.
void TCanvasPainterLink::notchToolStep(QPainter& p, TPointF modelPoint) const {
    const TEditorCore& core = *parts_.core;
    paintNotchPreview(core, core.toolOptions().get<TNotchOptions>(), p, modelPoint);
}

void TCanvasPainterLink::drawStitchSimulation(QPainter& p) const {
    // The document is dereferenced below on both paths, with and without a kept picture, so its
    // absence has to end the method here.
    if (!st_.document)
        return;
    const TEditorCore& core = *parts_.core;
    const TStitchOptions& stitch = core.toolOptions().get<TStitchOptions>();
    const TVek_Options& options = parts_.services->FOptions;
    TThreadSimulationSettings settings;
    settings.showStitchPattern = st_.showStitchPattern;
    settings.showOdd = stitch.showOddStitches;
    settings.showEven = stitch.showEvenStitches;
    settings.arrowHeads = st_.selectNextStitchingHoleMode;
    settings.thickness = options.FStitchThickness;
    settings.opacity = options.FStitchOpacity;
    // A callable instead of a finished list: the segments are computed only when it is called.
    // Without a kept picture that happens at once, with one it is left to the picture's paint. It
    // captures the settings by reference, so it must not be kept beyond this call.
    const auto segments = [&] { return ::drawStitchSimulation(*st_.document, settings); };
    if (parts_.threadPicture)
        parts_.threadPicture->paint(p, st_.view, st_.canvasSize, threadSourceOf(*st_.document, settings), segments);
    else
        paintThreadSegments(p, st_.view, segments());
}

namespace {

// The leather catalog as the fill asks it, one shape at a time: the leather
// of that GUID when it has a picture (decoded at its first use), at the
// resolution of the picture as shown, so that one scaled down keeps its true
// size.
class TCatalogLeathers : public TLeatherSource {
public:
    explicit TCatalogLeathers(const TVek_CatalogDict* catalog) : catalog_(catalog) {}
    // The result points into item_, which the next successful find overwrites. A caller has to
    // finish with one leather before asking for another, and one source cannot serve two threads
    // at once.
    const TLeatherItem* find(const QUuid& guid) const override {
        // Without a catalog each GUID counts as not found, the same answer as for a leather
        // without a picture.
        const TVek_Catalog* leather = catalog_ ? catalog_->findCatalogItem(guid) : nullptr;
        if (!leather || leather->picture().isNull())
            return nullptr;
        const QImage& shown = leather->picture();
        const QSize stored = leather->storedSize();
        // The resolution shrinks with the picture. A leather stored 2000 pixels wide at 300 DPI
        // and shown 1000 wide gets 300 * 1000 / 2000 = 150 DPI, so it still covers the same 6.67
        // inches. A stored width of zero or less would spoil the division, so ImageDPI is then
        // taken as it is.
        item_ = TLeatherItem{shown, stored.width() > 0 ? float(double(leather->ImageDPI) * shown.width() / stored.width())
                                                       : leather->ImageDPI};
        return &item_;
    }

private:
    const TVek_CatalogDict* catalog_;
    // Mutable because find is const but has to keep the item its returned pointer refers to.
    mutable TLeatherItem item_;
};

}  // namespace

bool TCanvasPainterLink::paintShapeFill(QPainter& p, const TVek_Path& shape, bool selected,
                                        const QPainterPath& outline, float opacity) const {
    // Lives on the stack for this one fill, so the pointer handed on below must not be kept after
    // it returns.
    const TCatalogLeathers leathers(parts_.services->FCatalogDict.get());
    ::paintShapeFill(p, shape, selected, outline, opacity, st_, &leathers);
    return true;
}

std::optional<TPointF> TCanvasPainterLink::findSnapPoint(TPointF screen) const {
    return parts_.core->findSnapPoint(screen, 5.0f, false, false);
}

THoverPoints TCanvasPainterLink::hoverControlPoints(TPointF model) const {
    const TEditorCore& core = *parts_.core;
    const TPointerToolState& pointer = core.pointer();
    // Dragging an edge and dragging a whole shape count alike for the hover points.
    const bool dragging = pointer.FIsEdgeDragging || pointer.FIsShapeDragging;
    const THoverControlPoints hover = core.hoverControlPoints(model, dragging);
    // A missing singlePoint counts as false.
    return THoverPoints{hover.points, hover.singlePoint.value_or(false)};
}

std::vector<TPointF> TCanvasPainterLink::mandalaStickyImages(TPointF sticky) const {
    return parts_.core->mandalaCommands().sectionImages(sticky);
}

std::optional<TEdgeDragGeometry> TCanvasPainterLink::edgeDragGeometry(const TVek_Path& shape) const {
    return ::edgeDragGeometry(*parts_.core, shape);
}

std::optional<TPointF> TCanvasPainterLink::snapCircleTangentToLines(const TVek_Path& circle, QPainter& p) const {
    return snapDraggedCircle(*parts_.core, circle, p);
}

const TVek_Path* TCanvasPainterLink::findJoinedNeighbour(const TVek_Path& shape, TPointF anchor) const {
    return joinedNeighbourOf(*parts_.core, shape, anchor);
}

QString TCanvasPainterLink::translate(const QString& key) const {
    const TServicesState& services = *parts_.services;
    // Without a language table the answer is an empty string, not the key, so a caller cannot take
    // the result for a usable text unchecked.
    return services.FMultiLang ? services.FMultiLang->getTranslation(services.FLangID, key) : QString();
}

TTapeRoute TCanvasPainterLink::findTapeRoute(TPointF start, TPointF end) const {
    const TEditorCore& core = *parts_.core;
    return ::findTapeRoute(core.document(), core.intersections().intersections(), start, end);
}

TRectF TCanvasPainterLink::printPageRect(int page) const {
    return st_.document ? ::printPageRect(parts_.printing->FPageGeometry, *st_.document, page) : TRectF();
}

// Draws two short lines near each corner, eight in all. With an overlap of 10 and the corner at
// (0, 0), b is 5 and e is 10: one line runs from (-10, 5) to (10, 5), the other from (5, -10) to
// (5, 10), and they cross at (5, 5). A page ending at x = 200 and its neighbour starting at 190
// both put their upright line at 195.
void TCanvasPainterLink::drawPrintCornerMarks(QPainter& painter, TPointF, int page) const {
    // Marks of neighbouring tiles, which overlap by the overlap length, fall
    // on the same lines.
    const TRectF r = printPageRect(page);
    const float v = parts_.printing->FPageGeometry.FTileOverlapLen;
    const float b = v / 2.0f;
    // Half the length of a line: the overlap itself, but at least 8 and at most 16. An overlap of
    // 4 gives 8, one of 20 gives 16.
    const float e = std::clamp(v, 8.0f, 16.0f);
    const TViewTransform& view = st_.view;
    painter.save();
    // Starts from the painter's current pen, so its width and other properties carry over and only
    // colour and style change. The save and restore around the drawing keep the red pen from what
    // is painted next.
    QPen pen = painter.pen();
    pen.setColor(QColor(255, 0, 0));
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    // Both ends are given in model coordinates and converted one by one, so the marks follow the
    // view's zoom and position.
    auto stroke = [&](TPointF from, TPointF to) {
        const TPointF a = view.realToScreen(from);
        const TPointF z = view.realToScreen(to);
        painter.drawLine(QPointF(a.x, a.y), QPointF(z.x, z.y));
    };
    for (float y : {r.top + b, r.bottom - b})
        for (float x : {r.left, r.right})
            stroke({x - e, y}, {x + e, y});
    for (float x : {r.left + b, r.right - b})
        for (float y : {r.top, r.bottom})
            stroke({x, y - e}, {x, y + e});
    painter.restore();
}

TRectF printPageRect(const TPrintPageGeometry& g, const TShapeList& document, int page) {
    const auto& pages = document.printPages();
    // Rules out the division by a zero resolution below and checks the page before it is used as
    // an index. A negative page would otherwise turn into a huge unsigned one.
    if (g.FDPI <= 0.0f || page < 0 || page >= int(pages.size()))
        return {};
    // Offsets are kept in preview pixels; they turn into millimetres with
    // the preview's current resolution at every use.
    const float mmPerPixel = 25.4f / g.FDPI;
    // Offset and print area are scaled from pixels, while the boundary is added unscaled and so
    // has to be in millimetres already. At 96 DPI a pixel is about 0.2646 mm: an offset of 192
    // pixels with a left boundary of 10 gives 50.8 + 10 = 60.8 mm.
    const TPointF tl{pages[std::size_t(page)].offset.x * mmPerPixel + g.FBoundary.left,
                     pages[std::size_t(page)].offset.y * mmPerPixel + g.FBoundary.top};
    return TRectF(tl, tl + TPointF(g.FPrintAreaSize.x * mmPerPixel, g.FPrintAreaSize.y * mmPerPixel));
}
