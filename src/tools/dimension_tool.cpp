#include "tools/dimension_tool.h"

#include "core/function_ref.h"
#include "geometry/geometry_routines.h"
#include "model/construction.h"
#include "model/vek_path.h"
#include "tools/drawing_steps.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/key_commands.h"
#include "tools/preview_strokes.h"
#include "tools/selection_commands.h"
#include "tools/text_tool.h"
#include "tools/tool_preview.h"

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
// dash given, no identifier yet.
TVek_Path dimensionShape(const TEditorCore& core, const TDimensionOptions& options, TStrokeDash dash) {
    const TDrawPallet& entry = entryOf(core, options);
    TVek_Path shape(paletteIndexOf(options), entry.GetColor(), entry.FThickness, dash, -1);
    shape.setIsDimensionLine(true);
    return shape;
}

bool allFinite(std::initializer_list<TPointF> points) {
    for (TPointF p : points)
        if (!isFinite(p))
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

namespace {

// The linear dimension the clicks so far and the pointer (or third click)
// at q make: the measured ends E1, E2 on the dimension line, where the
// extension lines start, the ends of the two halves of a split line, and
// the value text (without identifier). Nothing when the ends coincide or a
// point is not finite.
struct TLinearFigure {
    bool twoPoints = false;
    TPointF e1, e2, ext1, ext2, g1, g2, u;
    TVek_Path text;
};

std::optional<TLinearFigure> linearFigure(const TEditorCore& core, const TDimensionOptions& options, TPointF q) {
    const QList<TPointF>& clicks = core.pointer().Clicked_Points;
    if (clicks.isEmpty())
        return std::nullopt;
    const TPointF p1 = clicks.at(0);
    const bool twoPoints = clicks.size() >= 2;
    TPointF e1 = p1, e2 = q, ext1 = p1, ext2 = q;
    if (twoPoints) {
        const TPointF p2 = clicks.at(1);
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
        return std::nullopt;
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
    TVek_Path text = dimensionShape(core, options, TStrokeDash::Solid);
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
        return std::nullopt;
    const TPointF shift = target - builtCentre;
    text.mutableData().translate(shift.x, shift.y);
    text.setStartPt(anchor + shift);
    text.setEndPt(anchor + shift + textDir * textWidth);
    text.setCenter(target);
    text.resetBoundary();
    return TLinearFigure{twoPoints, e1, e2, ext1, ext2, g1, g2, u, std::move(text)};
}

// The pen of the dimension's palette entry, with the clicked points ringed.
void ringClicks(TPreviewStrokes& pen, const TEditorCore& core, const TDimensionOptions& options) {
    const QList<TPointF>& clicks = core.pointer().Clicked_Points;
    const TDrawPallet& entry = entryOf(core, options);
    pen.setPen(entry.GetColor(), entry.FThickness, entry.FDash);
    pen.circleAround(clicks.at(0), 3.0f);
    if (clicks.size() >= 2)
        pen.circleAround(clicks.at(1), 3.0f);
}

void paintLinear(const TEditorCore& core, const TDimensionOptions& options, QPainter& canvas, TPointF q) {
    TPreviewStrokes pen(canvas, core.view());
    ringClicks(pen, core, options);
    const std::optional<TLinearFigure> f = linearFigure(core, options, q);
    if (!f)
        return;
    if (options.singleLine) {
        pen.line(f->e1, f->e2);
    } else {
        pen.line(f->g1, f->e1);
        pen.line(f->g2, f->e2);
    }
    pen.arrowHead(f->e1, f->u, 30.0f, 1.0f);
    pen.arrowHead(f->e2, -f->u, 30.0f, 1.0f);
    if (f->twoPoints && !options.arrowOnly) {
        pen.line(f->ext1, f->e1);
        pen.line(f->ext2, f->e2);
    }
    pen.setDash(TStrokeDash::Solid);
    pen.outline(f->text.Data());
}

// The shapes of a linear dimension: the text, then its lines in a group of
// their own, each with a new identifier in that order.
std::vector<TVek_Path> linearShapes(TLinearFigure f, const TDimensionOptions& options, TShapeIdCounter& ids,
                                    const TEditorCore& core) {
    f.text.updateId(ids.newShapeID());
    // The text stays out of the lines' group.
    const int group = ids.newShapeID();
    auto lineOf = [&](TPointF from, TPointF to) {
        TVek_Path line = dimensionShape(core, options, entryOf(core, options).FDash);
        line.updateId(ids.newShapeID());
        line.drawLinePath(from, to);
        line.setGroupID(group);
        return line;
    };
    std::vector<TVek_Path> made;
    made.push_back(std::move(f.text));
    if (options.singleLine) {
        TVek_Path line = lineOf(f.e1, f.e2);
        line.setShowArrowSt(true);
        line.setShowArrowEd(true);
        made.push_back(std::move(line));
    } else {
        for (const auto& [from, to] : {std::pair{f.g1, f.e1}, std::pair{f.g2, f.e2}}) {
            TVek_Path half = lineOf(from, to);
            half.setShowArrowEd(true);
            made.push_back(std::move(half));
        }
    }
    if (f.twoPoints && !options.arrowOnly) {
        made.push_back(lineOf(f.ext1, f.e1));
        made.push_back(lineOf(f.ext2, f.e2));
    }
    return made;
}

// The radius dimension of the held arc from the first click toward the
// second (or the pointer): the arrow line from s to t and the text centred
// on the second point. Nothing without a held arc in the document, for
// coinciding points or a point that is not finite.
struct TRadiusFigure {
    TPointF c, p, s, t, u;
    TVek_Path text;
};

std::optional<TRadiusFigure> radiusFigure(const TEditorCore& core, const TDimensionOptions& options,
                                          TPointF modelPt) {
    const QList<TPointF>& clicks = core.pointer().Clicked_Points;
    const TVek_Path* arc = core.document().findPathByKey(core.pointer().FDimensionShape);
    if (clicks.isEmpty() || !arc)
        return std::nullopt;
    const TPointF c = clicks.at(0);
    const TPointF p = clicks.size() >= 2 ? clicks.at(1) : modelPt;
    if (!(distanceBetween(c, p) >= kMinMeasured) || !allFinite({c, p}))
        return std::nullopt;
    const TPointF u = unitVector(c, p);
    const TPointF s = c + u * (2.0f * options.gapMm);
    const TPointF t = s + u * (distanceBetween(s, p) * 0.85f);

    TVek_Path text = dimensionShape(core, options, TStrokeDash::Solid);
    const QString value = QStringLiteral("R=") + dimensionValueText(arc->Width(), options);
    text.drawTextPath(value, p, options.fontSize, 0.0f, kRadiusFont, 0.0f, 1.0f);
    const TPointF shift = p - text.getMinMaxRect().center();
    if (!allFinite({s, t, shift}))
        return std::nullopt;
    text.mutableData().translate(shift.x, shift.y);
    text.setStartPt(p + shift);
    text.setEndPt(p + shift + TPointF(text.Width(), 0.0f));
    text.setCenter(p);
    text.resetBoundary();
    return TRadiusFigure{c, p, s, t, u, std::move(text)};
}

void paintRadius(const TEditorCore& core, const TDimensionOptions& options, QPainter& canvas, TPointF modelPt) {
    TPreviewStrokes pen(canvas, core.view());
    ringClicks(pen, core, options);
    const std::optional<TRadiusFigure> f = radiusFigure(core, options, modelPt);
    if (!f)
        return;
    pen.line(f->s, f->t);
    pen.arrowHead(f->s, f->u, 30.0f, 1.0f);
    pen.setDash(TStrokeDash::Solid);
    pen.outline(f->text.Data());
}

std::vector<TVek_Path> radiusShapes(TRadiusFigure f, const TDimensionOptions& options, TShapeIdCounter& ids,
                                    const TEditorCore& core) {
    f.text.updateId(ids.newShapeID());
    TVek_Path line = dimensionShape(core, options, TStrokeDash::Solid);
    line.updateId(ids.newShapeID());
    line.drawLinePath(f.s, f.t);
    line.setShowArrowSt(true);
    std::vector<TVek_Path> made;
    made.push_back(std::move(f.text));
    made.push_back(std::move(line));
    return made;
}

// Adds the shapes in one change (their intersections are not renewed, as
// dimension shapes stay out of them), one undo step.
void commitShapes(TEditorCore& core, TFunctionRef<std::vector<TVek_Path>(TShapeIdCounter&)> make) {
    TChange change = core.change();
    for (TVek_Path& shape : make(change.ids()))
        change.add(std::move(shape));
    change.commit();
}

}  // namespace

bool drawOrAddDimensionLine(TEditorCore& core, const TDimensionOptions& options, QPainter* canvas, TPointF modelPt) {
    if (core.pointer().Clicked_Points.isEmpty())
        return false;
    if (canvas) {
        paintLinear(core, options, *canvas, modelPt);
        return true;
    }
    const std::optional<TLinearFigure> f = linearFigure(core, options, modelPt);
    if (!f)
        return false;
    commitShapes(core, [&](TShapeIdCounter& ids) { return linearShapes(*f, options, ids, core); });
    return true;
}

bool drawOrAddRadiusDimension(TEditorCore& core, const TDimensionOptions& options, QPainter* canvas,
                              TPointF modelPt) {
    if (core.pointer().Clicked_Points.isEmpty() || !core.document().findPathByKey(core.pointer().FDimensionShape))
        return false;
    if (canvas) {
        paintRadius(core, options, *canvas, modelPt);
        return true;
    }
    const std::optional<TRadiusFigure> f = radiusFigure(core, options, modelPt);
    if (!f)
        return false;
    commitShapes(core, [&](TShapeIdCounter& ids) { return radiusShapes(*f, options, ids, core); });
    return true;
}

void paintDimensionPreview(const TEditorCore& core, const TDimensionOptions& options, QPainter& canvas,
                           TPointF pointer) {
    if (core.pointer().Clicked_Points.isEmpty())
        return;
    if (core.pointer().FDimensionShape != 0) {
        if (core.document().findPathByKey(core.pointer().FDimensionShape))
            paintRadius(core, options, canvas, pointer);
        return;
    }
    paintLinear(core, options, canvas, pointer);
}

bool addDimensionByClick(TEditorCore& core, const TDimensionOptions& options, TPointF modelPt, TShiftState shift) {
    (void)shift;
    TPointerToolState& pointer = core.pointer();
    QList<TPointF>& clicks = pointer.Clicked_Points;
    clicks.append(modelPt);
    const TShapeList& doc = core.document();
    auto finish = [&](bool) {
        clicks.clear();
        pointer.FDimensionShape = 0;
        core.requestRefresh();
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

namespace {

// The dimension panel's options in the unit and format the pointer's view
// writes lengths in.
TDimensionOptions dimensionOptions(const TEditorCore& core) {
    TDimensionOptions options = core.toolOptions().get<TDimensionOptions>();
    options.lengthFormat = core.view().FLengthFormat;
    return options;
}

// The layout switches and the letters that flip them (the panel's tooltips
// name them).
struct TLayoutKey {
    char letter;
    bool TDimensionOptions::*flag;
};
constexpr TLayoutKey kLayoutKeys[] = {
    {'S', &TDimensionOptions::singleLine},
    {'I', &TDimensionOptions::textInside},
    {'W', &TDimensionOptions::arrowOnly},
    {'R', &TDimensionOptions::textReverse},
};

}  // namespace

bool TDimensionTool::click(TEditorCore& core, const TToolClick& click) {
    // Only the left-button flag may be set.
    if ((click.shift & ~8u) != 0)
        return false;
    core.notify(TWindowEvent::ShowToolOptions);
    const bool used = addDimensionByClick(core, dimensionOptions(core), click.point, click.shift);
    core.selectionCommands().updateSelectionActions();
    core.requestRefresh();
    return used;
}

void TDimensionTool::paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const {
    if (core.pointer().Clicked_Points.isEmpty())
        return;
    const TDimensionOptions options = dimensionOptions(core);
    const TPointF pointer = canvas.pointer();
    canvas.onPainter([&](QPainter& painter) { paintDimensionPreview(core, options, painter, pointer); });
}

bool TDimensionTool::keyPress(TEditorCore& core, const TKeyEvent& event) {
    // By the typed character, whatever the modifiers, as the key table's rows.
    const char typed = event.keyChar.toLatin1();
    for (const TLayoutKey& key : kLayoutKeys) {
        if (typed != key.letter && typed != key.letter - 'A' + 'a')
            continue;
        TDimensionOptions& options = core.toolOptions().get<TDimensionOptions>();
        options.*key.flag = !(options.*key.flag);
        core.toolOptionsChanged(TToolKind::DimensionLine);
        core.requestRefresh();
        return true;
    }
    return false;
}
