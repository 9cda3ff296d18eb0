#include "tools/dimension_tool.h"

#include "geometry/geometry_routines.h"
#include "model/construction.h"
#include "model/vek_path.h"
#include "tools/drawing_steps.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/preview_strokes.h"
#include "tools/text_tool.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kLinearFont = QStringLiteral("Yu Gothic UI");
const QString kRadiusFont = QStringLiteral("Arial");
// Measured points closer than this make no dimension.
constexpr float kMinMeasured = 0.001f;

bool finite(TPointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

const TDrawPallet& entryOf(const TEditorCore& core, const TDimensionOptions& options) {
    const TPalletList& palette = core.style().FPalletList;
    const TDrawPallet* entry = palette.find(options.paletteIndex);
    return entry ? *entry : palette.at(0);
}

int paletteIndexOf(const TDimensionOptions& options) {
    return TPalletList::isValidIndex(options.paletteIndex) ? options.paletteIndex : 0;
}

// The foot of q on the line through a in direction dir; q itself when the
// direction is none.
TPointF footOn(TPointF a, TPointF dir, TPointF q) {
    if (dir == TPointF())
        return q;
    return intersectLines(a, dir, perpendicularVector(dir, false), q).value_or(q);
}

// A new dimension shape of the tab's entry: its colour and thickness, the
// dash given, a new identifier (or -1 for a preview).
TVek_Path dimensionShape(TEditorCore& core, const TDimensionOptions& options, TStrokeDash dash, bool preview) {
    const TDrawPallet& entry = entryOf(core, options);
    TVek_Path shape(paletteIndexOf(options), entry.GetColor(), entry.FThickness, dash,
                    preview ? -1 : core.ids().newShapeID());
    shape.setIsDimensionLine(true);
    return shape;
}

TVek_Path dimensionLine(TEditorCore& core, const TDimensionOptions& options, TPointF from, TPointF to, int group) {
    TVek_Path line = dimensionShape(core, options, entryOf(core, options).FDash, false);
    line.drawLinePath(from, to);
    line.setGroupID(group);
    return line;
}

void addToDocument(TEditorCore& core, std::vector<TVek_Path>& shapes) {
    for (TVek_Path& shape : shapes)
        core.document().add(std::move(shape), core.layers().FActiveLayer);
}

bool allFinite(std::initializer_list<TPointF> points) {
    for (TPointF p : points)
        if (!finite(p))
            return false;
    return true;
}

}  // namespace

QString dimensionValueText(double lengthMm, const TDimensionOptions& options) {
    TLengthFormatSettings format = options.lengthFormat;
    const int digits = std::clamp(options.precision, 0, 6);
    if (format.UnitMode == TUnitMode::umIN)
        format.InchDecimalDigits = digits;
    else
        format.MmDecimalDigits = digits;
    format.InchDisplayMode = TInchDisplayMode::idmHybrid;
    return formatLength(lengthMm, format, true, true);
}

bool drawOrAddDimensionLine(TEditorCore& core, const TDimensionOptions& options, QPainter* canvas, TPointF modelPt) {
    const QList<TPointF>& clicks = core.pointer().Clicked_Points;
    if (clicks.isEmpty())
        return false;
    const TDrawPallet& entry = entryOf(core, options);
    std::optional<TPreviewStrokes> pen;
    if (canvas) {
        pen.emplace(*canvas, core.view());
        pen->setPen(entry.GetColor(), entry.FThickness, entry.FDash);
    }
    const TPointF p1 = clicks.at(0);
    const TPointF q = modelPt;
    if (pen)
        pen->circleAround(p1, 3.0f);

    // The measured ends E1, E2 on the dimension line, and where the
    // extension lines start.
    const bool twoPoints = clicks.size() >= 2;
    TPointF e1 = p1, e2 = q, ext1 = p1, ext2 = q;
    if (twoPoints) {
        const TPointF p2 = clicks.at(1);
        if (pen)
            pen->circleAround(p2, 3.0f);
        const TPointF foot = footOn(p1, unitVector(p1, p2), q);
        const TPointF w = unitVector(foot, q);
        const float d = distanceBetween(foot, q);
        e1 = p1 + w * d;
        e2 = p2 + w * d;
        ext1 = p1 + w * options.gapMm;
        ext2 = p2 + w * options.gapMm;
    }
    const float length = distanceBetween(e1, e2);
    if (!(length >= kMinMeasured) || !allFinite({e1, e2, ext1, ext2}))
        return bool(pen);
    const TPointF u = unitVector(e1, e2);
    const TPointF foot2 = footOn(e1, u, q);
    TPointF w2 = unitVector(foot2, q);
    const float d2 = distanceBetween(foot2, q);

    // The value text, turned along the dimension line.
    const QString value = dimensionValueText(length, options);
    TPointF textDir = u;
    if (options.textReverse) {
        textDir = -u;
        w2 = -w2;
    }
    const float rotation = float(vectorAngle(textDir) * 180.0 / std::numbers::pi);
    TVek_Path text = dimensionShape(core, options, TStrokeDash::Solid, bool(pen));
    const TPointF anchor = q + w2 * d2;
    text.drawTextPath(value, anchor, options.fontSize, rotation, kLinearFont, 0.0f, 1.0f);
    const TPointF builtCentre = text.StoredCenter();
    const float textWidth = text.Width();
    const float k = length / 2.0f - textWidth / 2.0f - 0.5f;
    const TPointF g1 = e1 + u * k, g2 = e2 - u * k;

    const float h = measureText(kLinearFont, options.fontSize, value).y;
    const float side = options.textInside ? -1.05f : 1.0f;
    const TPointF v = unitVector(p1, e1);
    TPointF target = (e1 + e2) / 2.0f;
    if (options.singleLine)
        target += v * (h * side);
    if (!allFinite({g1, g2, target, builtCentre}))
        return bool(pen);
    const TPointF shift = target - builtCentre;
    text.mutableData().translate(shift.x, shift.y);
    text.setStartPt(anchor + shift);
    text.setEndPt(anchor + shift + textDir * textWidth);
    text.setCenter(target);
    text.resetBoundary();

    if (pen) {
        if (options.singleLine) {
            pen->line(e1, e2);
        } else {
            pen->line(g1, e1);
            pen->line(g2, e2);
        }
        pen->arrowHead(e1, u, 30.0f, 1.0f);
        pen->arrowHead(e2, -u, 30.0f, 1.0f);
        if (twoPoints && !options.arrowOnly) {
            pen->line(ext1, e1);
            pen->line(ext2, e2);
        }
        pen->setDash(TStrokeDash::Solid);
        pen->outline(text.Data());
        return true;
    }

    // The text stays out of the lines' group.
    const int group = core.ids().newShapeID();
    std::vector<TVek_Path> made;
    made.push_back(std::move(text));
    if (options.singleLine) {
        TVek_Path line = dimensionLine(core, options, e1, e2, group);
        line.setShowArrowSt(true);
        line.setShowArrowEd(true);
        made.push_back(std::move(line));
    } else {
        for (const auto& [from, to] : {std::pair{g1, e1}, std::pair{g2, e2}}) {
            TVek_Path half = dimensionLine(core, options, from, to, group);
            half.setShowArrowEd(true);
            made.push_back(std::move(half));
        }
    }
    if (twoPoints && !options.arrowOnly) {
        made.push_back(dimensionLine(core, options, ext1, e1, group));
        made.push_back(dimensionLine(core, options, ext2, e2, group));
    }
    addToDocument(core, made);
    return true;
}

bool drawOrAddRadiusDimension(TEditorCore& core, const TDimensionOptions& options, QPainter* canvas,
                              TPointF modelPt) {
    const QList<TPointF>& clicks = core.pointer().Clicked_Points;
    const TVek_Path* arc = core.document().findPathByKey(core.pointer().FDimensionShape);
    if (clicks.isEmpty() || !arc)
        return false;
    const TDrawPallet& entry = entryOf(core, options);
    std::optional<TPreviewStrokes> pen;
    if (canvas) {
        pen.emplace(*canvas, core.view());
        pen->setPen(entry.GetColor(), entry.FThickness, entry.FDash);
    }
    const TPointF c = clicks.at(0);
    if (pen)
        pen->circleAround(c, 3.0f);
    TPointF p = modelPt;
    if (clicks.size() >= 2) {
        p = clicks.at(1);
        if (pen)
            pen->circleAround(p, 3.0f);
    }
    if (!(distanceBetween(c, p) >= kMinMeasured) || !allFinite({c, p}))
        return bool(pen);
    const TPointF u = unitVector(c, p);
    const TPointF s = c + u * (2.0f * options.gapMm);
    const TPointF t = s + u * (distanceBetween(s, p) * 0.85f);

    // The text centred on the second point.
    TVek_Path text = dimensionShape(core, options, TStrokeDash::Solid, bool(pen));
    const QString value = QStringLiteral("R=") + dimensionValueText(arc->Width(), options);
    text.drawTextPath(value, p, options.fontSize, 0.0f, kRadiusFont, 0.0f, 1.0f);
    const TPointF shift = p - text.getMinMaxRect().center();
    if (!allFinite({s, t, shift}))
        return bool(pen);
    text.mutableData().translate(shift.x, shift.y);
    text.setStartPt(p + shift);
    text.setEndPt(p + shift + TPointF(text.Width(), 0.0f));
    text.setCenter(p);
    text.resetBoundary();

    if (pen) {
        pen->line(s, t);
        pen->arrowHead(s, u, 30.0f, 1.0f);
        pen->setDash(TStrokeDash::Solid);
        pen->outline(text.Data());
        return true;
    }
    TVek_Path line = dimensionShape(core, options, TStrokeDash::Solid, false);
    line.drawLinePath(s, t);
    line.setShowArrowSt(true);
    std::vector<TVek_Path> made;
    made.push_back(std::move(text));
    made.push_back(std::move(line));
    addToDocument(core, made);
    return true;
}

bool addDimensionByClick(TEditorCore& core, const TDimensionOptions& options, TPointF modelPt, TShiftState shift) {
    (void)shift;
    TPointerToolState& pointer = core.pointer();
    QList<TPointF>& clicks = pointer.Clicked_Points;
    clicks.append(modelPt);
    const TShapeList& doc = core.document();
    auto finish = [&](bool made) {
        if (made)
            drawing_steps::takeUndoSnapshot(core);
        clicks.clear();
        pointer.FDimensionShape = 0;
        core.window().refresh();
    };

    if (clicks.size() == 1) {
        // The top-most shape under the first click, on any layer: an arc
        // clicked away from its ends is measured by its radius.
        pointer.FDimensionShape = 0;
        const TPathHits hits = findPathsAtPoint(core.hitScene(), false, modelPt, true, false, true);
        if (!hits.shapes.empty()) {
            const int top = hits.shapes.front();
            const TVek_Path& shape = doc.at(top);
            if (shape.ShapeType() == shape_kind::Arc && !isSamePoint(modelPt, shape.StartPt()) &&
                !isSamePoint(modelPt, shape.EndPt()))
                pointer.FDimensionShape = doc.keyAt(top);
        }
        return true;
    }
    if (clicks.size() == 2 && pointer.FDimensionShape != 0) {
        // The arc may have left the document since the first click.
        finish(drawOrAddRadiusDimension(core, options, nullptr, modelPt));
        return true;
    }
    if (clicks.size() == 2) {
        if (!(distanceBetween(clicks.at(0), clicks.at(1)) >= kMinMeasured))
            finish(false);
        return true;
    }
    finish(drawOrAddDimensionLine(core, options, nullptr, modelPt));
    return true;
}
