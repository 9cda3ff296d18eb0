/*
 * Decides which texts the canvas shows and where they go, and paints nothing itself.
 * layoutCanvasTexts puts the symmetry caption first and then each text canvasMessages yields,
 * stacked from the top edge downwards and wrapped or lowered to stay clear of the covered areas.
 * One running height is shared by all these placements, so the order of the calls is the order on
 * the canvas. canvasTextsBottom tells how far down such a stack reaches, and placeClear is a
 * separate search for a free spot for a box of known size.
 */
#include "canvas/canvas_texts.h"

#include "model/draw_pallet.h"
#include "model/shape_list.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

constexpr TAlphaColor kTextRed = 0xFFFF0000;
constexpr TAlphaColor kTextOrange = 0xFFFFA500;
constexpr TAlphaColor kTextDarkGreen = 0xFF008000;
constexpr int kMessageFontSize = 15;
constexpr int kCaptionFontSize = 16;
// Rows left between neighbouring boxes, and the least width a text is
// wrapped to before it moves below a panel instead.
constexpr double kSpacing = 1.0;
constexpr double kLeastWidth = 160.0;

// Works on a copy, so the caller's font keeps its size. The size is set in pixels because the
// layout is measured in canvas pixels.
QFont sized(const QFont& base, int pixels) {
    QFont font = base;
    font.setPixelSize(pixels);
    return font;
}

// The size of the text wrapped to the width (never wider than it, unless
// a single word is).
QSizeF wrappedSize(const QFontMetricsF& fm, const QString& text, double width) {
    // The floor of 1 keeps the rectangle valid when a panel leaves no width or a negative one. The
    // huge height leaves the wrap limited by width alone.
    return fm.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), Qt::TextWordWrap, text).size();
}

bool overlapsBand(const QRectF& r, double top, double bottom) { return r.top() < bottom && r.bottom() > top; }

}  // namespace

// An empty translation means the key is unknown, which is also what the default layers answer, so
// the English text is used then.
QString phrase(const TCanvasState& st, const char* key, const char* english) {
    if (const QString t = st.layers->translate(QString::fromLatin1(key)); !t.isEmpty())
        return t;
    return QString::fromUtf8(english);
}

// The order of the add calls is the order from top to bottom on the canvas, as layoutCanvasTexts
// stacks the list as it comes.
std::vector<TCanvasMessage> canvasMessages(const TCanvasState& st) {
    std::vector<TCanvasMessage> out;
    // The text is passed as a callable and built only when its condition holds, so translations
    // are looked up just for messages that are shown.
    const auto add = [&](bool when, auto&& make, TAlphaColor colour) {
        if (when)
            out.push_back({make(), colour});
    };
    const TDrawPallet* selected = st.palette ? st.palette->getSelectedPallet() : nullptr;
    const TShapeList* doc = st.document;
    add(st.selectNextStitchingHoleMode,
        [&] { return phrase(st, "selectNextStitchingHoleMode",
                            "Please click the next stitching hole. (Press ESC key to exit)"); }, kTextRed);
    add(selected && !selected->FIsVisible && st.tool != TCanvasTool::Select,
        [&] { return phrase(st, "palletIsNotVisible", "Warning: The selected line palette is set as invisible."); },
        kTextRed);
    add(st.showDblClickWarning,
        [&] { return phrase(st, "DblClickLineTypeChangeDisabled",
                            "Please use CTRL + Click instead of double-click to show/hide the shapes with a "
                            "specific line type"); }, kTextRed);
    add(!st.busyMessage.isEmpty(), [&] { return st.busyMessage; }, kTextRed);
    // hasLayer is tested first, so visibility is asked only for a layer the document has.
    add(doc && doc->hasLayer(st.activeLayer) && !doc->GetlayerVisible(st.activeLayer),
        [&] { return phrase(st, "LayerIsNotVisible",
                            "Warning: The selected layer is set as invisible. Nothing will be shown even if you "
                            "draw something."); }, kTextRed);
    add(st.ignoreLayer,
        [&] { return phrase(st, "LayerIgnored", "Warning: Layer ignore mode") + QStringLiteral("(") +
                     phrase(st, "Cancel_LayerIgnored_win", "Press Ctrl + Alt + i to cancel") + QStringLiteral(")"); },
        kTextRed);
    add(st.tangentCircleMode,
        [&] { return phrase(st, "TangentOperationGuide",
                            "Press and hold CTRL key, then select 2 or 3 lines or circles."); }, kTextRed);
    add(st.tangentCircleMode && !st.geomMessage.isEmpty(), [&] { return st.geomMessage; }, kTextRed);
    add(st.isLayerMoveMode,
        [&] { return phrase(st, "LayerMoveModeOn",
                            "Select the shapes you want to move to other layer, then click the destination layer in "
                            "the layer list (Press ESC to cancel)"); }, kTextOrange);
    add(doc && doc->GetIsIndependentLayer(st.activeLayer),
        [&] { return QStringLiteral("** ") + phrase(st, "IndependentLayer", "Independent Layer") +
                     QStringLiteral(" **"); }, kTextDarkGreen);
    return out;
}

std::vector<TCanvasTextBox> layoutCanvasTexts(const TCanvasState& st, const QFont& base) {
    std::vector<TCanvasTextBox> out;
    const double W = st.canvasSize.width(), H = st.canvasSize.height();
    if (!(W > 0) || !(H > 0))
        return out;
    double y = 0.0;

    // Places a text of the font at the left edge from y down, wrapped to the
    // width the panels leave free beside it; pad is the box's margin.
    const auto place = [&](const QString& text, const QFont& font, double left, double pad) {
        const QFontMetricsF fm(font);
        // Each try either accepts the width at the current y or moves y down. The last try accepts
        // whatever it has, so a text gets a place even when panels fill the canvas.
        for (int tries = 0; tries < 16; ++tries) {
            double right = W;
            QSizeF size = wrappedSize(fm, text, right - left - 2 * pad);
            // The free width depends on the height the wrap gives, and back.
            for (int pass = 0; pass < 3; ++pass) {
                // Starts again from the full width on each pass, since a changed height may meet
                // other panels. With a panel starting at x = 500 beside a message at left 0 with
                // pad 2, right becomes 499 and the text wraps to 495.
                double freeRight = W;
                for (const QRectF& c : st.coveredAreas)
                    if (overlapsBand(c, y, y + size.height() + 2 * pad) && c.right() > left)
                        freeRight = std::min(freeRight, c.left() - kSpacing);
                // Exact comparison is enough here: the same panels give the same value again,
                // which means width and height agree.
                if (freeRight == right)
                    break;
                right = freeRight;
                size = wrappedSize(fm, text, right - left - 2 * pad);
            }
            const double bottom = y + size.height() + 2 * pad;
            // The second limit serves canvases narrower than kLeastWidth: at W = 120 and left 0, a
            // free width of 120 is accepted. Otherwise no position could ever qualify.
            if (right - left >= std::min(kLeastWidth, W - left) || tries == 15) {
                const QRectF ground(left, y, std::min(size.width() + 2 * pad, std::max(right - left, 0.0)),
                                    size.height() + 2 * pad);
                y = bottom + kSpacing;
                return ground;
            }
            // Too narrow beside a panel: go on under it.
            double under = y;
            // For example, a panel over x 100 to 300 and y 0 to 50 leaves a message at y = 0 only
            // 99 pixels, so y becomes 51, where that panel no longer overlaps.
            for (const QRectF& c : st.coveredAreas)
                if (overlapsBand(c, y, bottom) && c.left() < left + kLeastWidth)
                    under = std::max(under, c.bottom() + kSpacing);
            // No panel pushed the text down, so it moves by one line height; without this the next
            // try would repeat the same result.
            if (under <= y)
                under = y + fm.height();
            y = under;
        }
        return QRectF();
    };

    if (st.inLineSymmetryMode && !st.printing()) {
        TCanvasTextBox caption;
        caption.text = phrase(st, "symmetryMode",
                              "Symmetry Mode: Please click the symmetry line (Press ESC key to cancel)");
        caption.font = sized(base, kCaptionFontSize);
        // Only textRect is set for the caption and its ground stays empty, which canvasTextsBottom
        // allows for.
        caption.textRect = place(caption.text, caption.font, 5.0, 0.0);
        caption.colour = st.scheme.FColor_Centerline;
        out.push_back(caption);
    }
    const std::vector<TCanvasMessage> messages = canvasMessages(st);
    if (messages.empty())
        return out;
    const QFont font = sized(base, kMessageFontSize);
    for (const TCanvasMessage& m : messages) {
        TCanvasTextBox box;
        box.text = m.text;
        box.font = font;
        box.ground = place(m.text, font, 0.0, 2.0);
        // Takes off the same margin of 2 that was passed to place as pad; the two must change
        // together, or the text would no longer fit its wrapped width.
        box.textRect = box.ground.adjusted(2, 2, -2, -2);
        box.colour = m.colour;
        out.push_back(box);
    }
    return out;
}

// Tries the candidates in order of preference exactly as given, then each one pulled into the area
// and slid downwards. If nothing is free, the first candidate is returned pulled into the area,
// even though it may cover something.
QPointF placeClear(QSizeF size, const std::vector<QPointF>& candidates, const QRectF& area,
                   const std::vector<QRectF>& blocked) {
    const auto clear = [&](const QRectF& r) {
        if (!area.contains(r))
            return false;
        return std::none_of(blocked.begin(), blocked.end(), [&](const QRectF& b) { return b.intersects(r); });
    };
    const auto intoArea = [&](QPointF p) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. A box wider than the area therefore ends up at its left edge.
        p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
        return p;
    };
    for (QPointF c : candidates)
        if (clear(QRectF(c, size)))
            return c;
    for (QPointF c : candidates) {
        QRectF r(intoArea(c), size);
        // Down past whatever it meets, as long as it stays in the area.
        for (std::size_t i = 0; i <= blocked.size() && r.bottom() <= area.bottom(); ++i) {
            if (clear(r))
                return r.topLeft();
            double below = r.top();
            for (const QRectF& b : blocked)
                if (b.intersects(r))
                    below = std::max(below, b.bottom() + 1.0);
            r.moveTop(below);
        }
    }
    return candidates.empty() ? area.topLeft() : intoArea(candidates.front());
}

// Returns 0 for an empty list, so the result can be used as a top limit without a special case.
double canvasTextsBottom(const std::vector<TCanvasTextBox>& texts) {
    double bottom = 0.0;
    for (const TCanvasTextBox& t : texts)
        bottom = std::max(bottom, (t.ground.isEmpty() ? t.textRect : t.ground).bottom());
    return bottom;
}
