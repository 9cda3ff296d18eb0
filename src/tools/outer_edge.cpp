/*
 * Adds a four-line frame grown by a typed margin, places a moved or turned copy of a template, and
 * finds a point set off square from a segment. The frame's bounds and margin are settled before a
 * change is opened, so an early return leaves the document as it was. Canvas pixels go through
 * screenToReal before they are combined with model coordinates.
 */
#include "tools/outer_edge.h"

#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/construction.h"
#include "model/groups.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/prompts.h"
#include "tools/selection_commands.h"

#include <cmath>
#include <numbers>

float parseOuterEdgeMargin(const QString& text) {
    bool ok = false;
    const double m = text.trimmed().toDouble(&ok);
    // The last finiteness test catches a number that fits a double but not a float: 1e39 is finite
    // as a double, overflows when narrowed and gives 0.
    return ok && std::isfinite(m) && std::isfinite(float(m)) ? float(m) : 0.0f;
}

bool drawOuterOffsetEdge(TEditorCore& core) {
    const TShapeList& doc = core.document();
    TRectF r;
    if (countSelectedShapes(doc, core.selection(), false, false) > 0) {
        int count = 0;
        r = getBoundaryOfPaths(doc, getSelectedPaths(doc, core.selection(), false, false, count));
    } else {
        if (doc.isEmpty()) {
            core.window().prompts().showError(i18n::text(QStringLiteral("Require1Shape")));
            return false;
        }
        r = getBoundaryOfAllPaths(doc);
    }
    QString answer = QStringLiteral("5");
    if (!core.window().prompts().inputText(i18n::text(QStringLiteral("MarginCaption")),
                                           i18n::text(QStringLiteral("MarginPrompt")),
                                           answer))
        return false;
    const float m = parseOuterEdgeMargin(answer);
    const float x1 = r.left - m, y1 = r.top - m, x2 = r.right + m, y2 = r.bottom + m;

    const TDrawPallet& entry = core.style().FPalletList.at(TPalletList::kBoundary);
    const TPointF corners[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    auto change = core.change();
    for (int i = 0; i < 4; ++i) {
        TVek_Path line(TPalletList::kBoundary, entry.GetColor(), entry.FThickness, entry.FDash, -1);
        line.drawLinePath(corners[i], corners[(i + 1) % 4]);
        change.add(std::move(line));
    }
    change.commit();
    return true;
}

TShapeId placeTemplateCopy(TEditorCore& core, const TVek_Path& templ, TPointF pt, TPointF direction) {
    auto change = core.change();
    TVek_Path copy = templ.createCopy();
    copy.updateId(change.ids().newShapeID());
    const TRectF b = copy.getBoundary(false);
    if (pt == TPointF(-1.0f, -1.0f)) {
        const TPointF target = core.view().screenToReal(TPointF(50.0f, 50.0f));
        copy.mutableData().translate(target.x - b.left, target.y - b.top);
    } else {
        const float a = getDirectionAndAngle(TPointF(0.0f, 0.0f), direction).angle;
        const TPointF c = b.center();
        // The factors apply from left to right: the box centre goes to the origin, the copy turns
        // there, and the origin then goes to pt. In another order the turn would swing the centre
        // away from pt.
        const TMatrix m = TMatrix::translation(-c.x, -c.y) *
                          TMatrix::rotation((double(a) + 90.0) * std::numbers::pi / 180.0) *
                          TMatrix::translation(pt.x, pt.y);
        copy.mutableData().applyMatrix(m);
    }
    copy.resetBoundary();
    copy.getBoundary(true);
    const TShapeId id = copy.ID();
    change.add(std::move(copy));
    change.commit();
    return id;
}

TPointF getOffsetPointTowardMouse(const TPointerView& view, TPointF basePt, TPointF segStart, TPointF segEnd,
                                  TPointF mouseScreen, float distance) {
    const TPointF m = view.screenToReal(mouseScreen);
    // Upright segments must leave here, because the slope below divides by the x difference. The
    // test for level ones keeps the reciprocal from dividing by zero.
    if (roundTo2Decimals(segStart.x) == roundTo2Decimals(segEnd.x))
        return m.x >= segStart.x ? TPointF(basePt.x + distance, basePt.y) : TPointF(basePt.x - distance, basePt.y);
    if (roundTo2Decimals(segStart.y) == roundTo2Decimals(segEnd.y))
        return m.y >= segStart.y ? TPointF(basePt.x, basePt.y + distance) : TPointF(basePt.x, basePt.y - distance);
    // The normal's slope is the negative reciprocal of the segment's, and (1, k) is scaled to unit
    // length. A segment from (0, 0) to (3, 4) gives k = -0.75, len = 1.25 and n = (0.8, -0.6).
    const double k = -1.0 / ((double(segEnd.y) - segStart.y) / (double(segEnd.x) - segStart.x));
    const double len = std::sqrt(k * k + 1.0);
    const TPointF n(float(1.0 / len), float(k / len));
    const TPointF c1 = basePt + n * distance;
    const TPointF c2 = basePt - n * distance;
    return distanceBetween(c1, m) < distanceBetween(c2, m) ? c1 : c2;
}
