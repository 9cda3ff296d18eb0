/*
 * Turns the selected shapes into status texts and into a list of enabled flags for the window's
 * actions. Nothing is kept here between calls: the caller owns the labels and hands them in again,
 * so each function builds on texts an earlier one left. Describing a shape stores its key, from
 * which its range and length can be written again later, and an angle text goes in front of the ID
 * text already there. Working out the action states also sets or clears the total length. When no
 * line, arc, ellipse or Bézier is selected it resets all labels, so texts written before that call
 * are lost.
 */
#include "tools/selection_status.h"

#include "geometry/geometry_routines.h"
#include "i18n/messages.h"
#include "model/intersections.h"
#include "model/selection.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <cmath>
#include <set>

// The first entry for an action decides. An action that was never listed reads as disabled, so
// false alone does not tell the two apart; contains() does.
bool TSelectionActionStates::enabled(TSelectionAction action) const {
    for (const TActionState& s : states)
        if (s.action == action)
            return s.enabled;
    return false;
}

bool TSelectionActionStates::contains(TSelectionAction action) const {
    for (const TActionState& s : states)
        if (s.action == action)
            return true;
    return false;
}

// Walks the keys, not a list merged by mandala set, so every section of a set counts. Keys that no
// longer find a shape are skipped. count is written even when the result is false.
bool countSelectedOfType(const TShapeList& doc, const TSelection& selected, const QString& shapeType, int& count) {
    count = 0;
    for (std::uint64_t key : selected.keys())
        if (const TVek_Path* shape = doc.findPathByKey(key); shape && shape->ShapeType() == shapeType)
            ++count;
    return count > 0;
}

namespace {

QString lengthText(double valueMm, const TLengthFormatSettings& settings) {
    return formatLength(valueMm, settings, true, false);
}

QString paletteAndColour(const TVek_Path& shape) {
    // The palette index counts from 0 but is shown from 1, so index 0 reads as 1.
    return i18n::text(QStringLiteral("StatusPalette")) + QStringLiteral("=") + QString::number(shape.PalletIndex() + 1) +
           QStringLiteral("; ") + i18n::text(QStringLiteral("StatusColor")) + QStringLiteral("=") +
           alphaColorToHex(shape.Color()) + QStringLiteral("; ");
}

// The kinds the action states count. A selection change classifies every
// selected shape; the first letter picks the one kind text worth comparing.
enum class TCountedKind { Line, Arc, Ellipse, Bezier, Hole, Other, Rest };

// Relies on each kind text starting with the letter of its case below. If a text in shape_kind
// were changed to start with another letter, its shapes would silently become Rest and drop out of
// the counts.
TCountedKind countedKind(const QString& kind) {
    // The letter only narrows the choice; the whole text must still match, so another kind with
    // the same first letter gives Rest.
    auto is = [&](const QString& text, TCountedKind k) { return kind == text ? k : TCountedKind::Rest; };
    // front() must not be called on an empty string.
    if (kind.isEmpty())
        return TCountedKind::Rest;
    switch (kind.front().unicode()) {
    case 'L': return is(shape_kind::Line, TCountedKind::Line);
    case 'A': return is(shape_kind::Arc, TCountedKind::Arc);
    case 'E': return is(shape_kind::Ellipse, TCountedKind::Ellipse);
    case 'B': return is(shape_kind::Bezier, TCountedKind::Bezier);
    case 'S': return is(shape_kind::Hole, TCountedKind::Hole);
    case 'O': return is(shape_kind::Other, TCountedKind::Other);
    default: return TCountedKind::Rest;
    }
}

// The kinds whose lengths add up to the total length; free outlines (Other) are not among them.
bool isPathKind(TCountedKind kind) {
    return kind == TCountedKind::Line || kind == TCountedKind::Bezier || kind == TCountedKind::Ellipse ||
           kind == TCountedKind::Arc;
}

// lblID without the angle a previous call put in front of it.
QString withoutAnglePrefix(QString text) {
    static const QString prefix = QStringLiteral("Angle=");
    static const QString suffix = QStringLiteral(" degree, ");
    // "Angle=90.00 degree, ID=5; " becomes "ID=5; ": the suffix is found at 11 and is 9 long, so
    // 20 characters go. The loop also removes several prefixes in a row.
    while (text.startsWith(prefix)) {
        const qsizetype end = text.indexOf(suffix);
        // Without the suffix nothing can be cut, and going on would loop forever on the same text.
        if (end < 0)
            break;
        text.remove(0, end + suffix.size());
    }
    return text;
}

}  // namespace

QString formatCoordinate(double valueMm, const TLengthFormatSettings& settings) {
    // Works on a copy, so coordinates come out decimal whatever inch display mode the caller's
    // settings hold, and those settings stay as they are.
    TLengthFormatSettings decimal = settings;
    decimal.InchDisplayMode = TInchDisplayMode::idmDecimal;
    return formatLength(valueMm, decimal, false, false);
}

namespace {

// The range and length labels of one shape.
void describeShape(TSelectionLabels& labels, const TVek_Path& shape, const TLengthFormatSettings& settings) {
    const QString& kind = shape.ShapeType();
    if (kind == shape_kind::Ellipse) {
        // Sides that differ by at most 0.01 count as a circle and give one diameter, taken from
        // the width: 20 by 20.005 shows a single value, 20 by 21 shows dx and dy.
        const QString d = std::abs(shape.Width() - shape.Height()) <= 0.01f
                              ? lengthText(shape.Width(), settings)
                              : QStringLiteral("dx=") + lengthText(shape.Width(), settings) + QStringLiteral(";dy=") +
                                    lengthText(shape.Height(), settings) + QStringLiteral("; ");
        labels.lblLength = i18n::text(QStringLiteral("diameter")) + d + QStringLiteral("; ") +
                           i18n::text(QStringLiteral("rounddist")) + lengthText(shape.calcTotalLength(), settings) +
                           QLatin1Char(' ');
        // An ellipse has no start and end to show. The text must still be emptied, because the
        // palette and colour are appended to it below and would otherwise follow the previous
        // shape's range.
        labels.lblRange.clear();
    } else {
        const TPointF st = shape.StartPt();
        const TPointF ed = shape.EndPt();
        labels.lblRange = i18n::text(QStringLiteral("StatusRange")) + QStringLiteral("=(") + formatCoordinate(st.x, settings) + QStringLiteral(", ") +
                          formatCoordinate(st.y, settings) + QStringLiteral(")-(") + formatCoordinate(ed.x, settings) +
                          QStringLiteral(", ") + formatCoordinate(ed.y, settings) + QStringLiteral("); ");
        // The sweep is shown without its direction: −90 reads as 90.0deg.
        if (kind == shape_kind::Arc)
            labels.lblLength = QStringLiteral("R=") + lengthText(shape.Width(), settings) + QStringLiteral(", ") +
                               QString::asprintf("%.1f", double(std::abs(shape.SweepAngle()))) +
                               QStringLiteral("deg, ") + i18n::text(QStringLiteral("rounddist")) +
                               lengthText(shape.calcTotalLength(), settings) + QLatin1Char(' ');
        else
            labels.lblLength =
                i18n::text(QStringLiteral("StatusLength")) + QStringLiteral("=") + lengthText(shape.calcTotalLength(), settings) +
                QStringLiteral("; ");
    }
    labels.lblRange += QLatin1Char(' ') + paletteAndColour(shape);
}

}  // namespace

void showShapeInfo(TSelectionLabels& labels, const TVek_Path& shape, int selectionCount,
                   const TLengthFormatSettings& settings, std::uint64_t key) {
    // The number shown is one more than the count passed in: 2 gives "(Sel=3) ", while 0 gives no
    // prefix. Writing the text afresh also drops any angle in front of it.
    labels.lblID = (selectionCount > 0 ? QStringLiteral("(Sel=%1) ").arg(selectionCount + 1) : QString()) +
                   QStringLiteral("ID=") + QString::number(shape.ID()) + QStringLiteral("; ");
    describeShape(labels, shape, settings);
    labels.describedKey = key;
}

// Rewrites only range and length, so the selection count and angle in lblID survive. If the key no
// longer finds a shape, the old texts stay.
void redescribeShape(TSelectionLabels& labels, const TShapeList& doc, const TLengthFormatSettings& settings) {
    if (labels.describedKey == 0)
        return;
    if (const TVek_Path* shape = doc.findPathByKey(labels.describedKey))
        describeShape(labels, *shape, settings);
}

// Needs exactly two selected shapes, both lines, and a recorded intersection between them. In
// every other case lblID is left as it was, including an angle from an earlier call.
void showAngleBetweenLines(TSelectionLabels& labels, const TShapeList& doc, const TSelection& selected,
                           const TIntersections& intersections) {
    int count = 0;
    int lines = 0;
    for (std::uint64_t key : selected.keys()) {
        const TVek_Path* shape = doc.findPathByKey(key);
        if (!shape)
            continue;
        // A third shape settles the answer, so a large selection is not walked to its end.
        if (++count > 2)
            return;
        lines += shape->ShapeType() == shape_kind::Line ? 1 : 0;
    }
    if (count != 2 || lines != 2)
        return;
    // Each line points away from the place where they meet.
    auto awayFrom = [](const TVek_Path& line, TPointF at) {
        // For lines (0,0)-(10,0) and (10,10)-(0,0) meeting at (0,0), this gives (10,0) and
        // (10,10), 45 degrees apart; taking the second from start to end would give 135. A line
        // that does not end at the meeting point keeps its start-to-end direction.
        return isSamePoint(at, line.EndPt()) ? line.StartPt() - line.EndPt() : line.EndPt() - line.StartPt();
    };
    for (const TIntersection& ict : intersections) {
        const TVek_Path* a = ict.Key1 ? doc.findPathByKey(ict.Key1) : nullptr;
        const TVek_Path* b = ict.Key2 ? doc.findPathByKey(ict.Key2) : nullptr;
        if (!a || !b || !selected.contains(ict.Key1) || !selected.contains(ict.Key2))
            continue;
        const float angle = angleBetweenVectors(awayFrom(*a, ict.Point), awayFrom(*b, ict.Point));
        // Stripping the old prefix first keeps angles from piling up. When the two lines have
        // several intersections, the last one is shown.
        labels.lblID = QString::asprintf("Angle=%.2f degree, ", double(angle)) + withoutAnglePrefix(labels.lblID);
    }
}

// selection must hold current document indices, since they are read directly. Besides returning
// the states, the call changes labels.
TSelectionActionStates updateSelectionStates(const TShapeList& doc, const TSelection& selected,
                                             const std::vector<int>& selection,
                                             const TSelectionActionInputs& inputs,
                                             const TLengthFormatSettings& settings, TSelectionLabels& labels) {
    const int n = int(selection.size());

    // Kinds over every selected shape, mandala sections included. When every
    // key held is a shape of the selection vector (no mandala section left
    // out, no stale key), they are counted in the walk below, which reads
    // each shape anyway: a selection change walks thousands of shapes.
    int arcs = 0, outlines = 0, holes = 0;
    auto countKind = [&](TCountedKind kind) {
        arcs += kind == TCountedKind::Arc;
        outlines += kind == TCountedKind::Other;
        holes += kind == TCountedKind::Hole;
    };
    // Only the sizes are compared. With five keys, three of them one mandala set, the selection
    // holds three indices, so the keys get a walk of their own.
    const bool selectionHoldsEveryKey = selected.keys().size() == selection.size();
    if (!selectionHoldsEveryKey)
        for (std::uint64_t key : selected.keys())
            if (const TVek_Path* shape = doc.findPathByKey(key))
                countKind(countedKind(shape->ShapeType()));

    // Over the selection, one shape per mandala set.
    int ungrouped = 0;
    std::set<int> groups;
    bool leather = false, bezier = false, mandala = false;
    int lines = 0;
    int paths = 0;
    int seams = 0;  // shapes that may carry holes: neither holes nor dots
    double totalLength = 0.0;
    for (int i : selection) {
        const TVek_Path& shape = doc.at(i);
        const TCountedKind kind = countedKind(shape.ShapeType());
        // Counts only when the walk over the keys was skipped. Counting in both would make a
        // single hole two and disable the actions that need exactly one.
        if (selectionHoldsEveryKey)
            countKind(kind);
        if (shape.GroupID() < 1)
            ++ungrouped;
        else
            groups.insert(shape.GroupID());
        leather = leather || !shape.CatalogGUID().isNull();
        bezier = bezier || kind == TCountedKind::Bezier;
        mandala = mandala || shape.MandalaID() > 0;
        lines += kind == TCountedKind::Line;
        seams += kind != TCountedKind::Hole && shape.ShapeType() != shape_kind::Dot;
        if (isPathKind(kind)) {
            ++paths;
            totalLength += doc.totalLengthAt(i);
        }
    }
    const int groupCount = int(groups.size());
    // Grouping must join at least two units: two loose shapes, two groups, or a group and a loose
    // shape. Three shapes that all belong to one group give false; one more loose shape makes it
    // true.
    const bool createGroup = ungrouped > 1 || groupCount > 1 || (groupCount == 1 && ungrouped >= 1);
    const bool twoLines = n == 2 && lines == 2;
    // The order of the tests matters: n > 0 guards front(), and the callback is checked for being
    // set before it is called. Only the first shape of the selection is asked about.
    const bool closedLoop =
        n > 0 && !inputs.mandalaMode && inputs.hasClosedLoop && inputs.hasClosedLoop(selection.front());

    TSelectionActionStates result;
    using A = TSelectionAction;
    // Appends without looking for an earlier entry, and enabled() stops at the first, so a second
    // entry for the same action would have no effect.
    auto set = [&](TSelectionAction action, bool enabled) { result.states.push_back({action, enabled}); };
    set(A::ConvertToPath, n > 0);
    // n counts a mandala set as one shape, so a set selected alone cannot be aligned.
    for (A action : {A::AlignLeft, A::AlignRight, A::AlignTop, A::AlignBottom, A::AlignMiddleH, A::AlignMiddleV})
        set(action, n > 1);
    set(A::CountStitchingHoles, n > 0);
    set(A::DeleteStitchingHoles, true);
    set(A::ConvertArcToBezier, arcs > 0);
    set(A::SeparateTemplateIntoShapes, outlines > 0);
    set(A::ChangeStitchingHoleShape, holes > 0 || inputs.ironPageShown);
    set(A::SelectNextStitchingHole, holes == 1);
    set(A::EndsStitchHere, holes == 1);
    for (A action : {A::CopyToClipboard, A::CutToClipboard, A::FlipHorizontally, A::FlipVertically,
                     A::DeleteSelectedShapes})
        set(action, n > 0);
    set(A::PasteFromClipboard, true);
    set(A::Undo, inputs.canUndo);
    set(A::Redo, inputs.canRedo);
    set(A::LineSymmetry, n > 0 && doc.count() > 1);
    set(A::Ungroup, groupCount > 0);
    set(A::CreateGroup, createGroup);
    for (A action : {A::LeatherRotateImage, A::LeatherZoomIn1Percent, A::LeatherZoomIn5Percent,
                     A::LeatherZoomOut1Percent, A::LeatherZoomOut5Percent, A::LeatherResetZoom})
        set(action, leather);
    set(A::ShowHideBezierOffsetSupportLines, bezier);
    set(A::ExtendOrTrimLines, twoLines);
    set(A::EditLineAngle, twoLines);
    set(A::MirrorMandalaItem, mandala);
    set(A::ActivateLayerOfSelectedShape, inputs.shapeOnOtherLayerUnderPointer);
    set(A::MoveSelectedShapesToLayerBelow, n >= 1 && inputs.layerRowNotLast);
    set(A::DuplicateSelectedShapesOnLayerBelow, n >= 1 && inputs.layerRowNotLast);
    // The box stitch projects from a holed shape onto another; the stretch
    // needs one chain.
    set(A::BoxStitch, seams >= 2);
    set(A::ExtractAsBoxStitchLine, seams >= 1);
    // Nothing selected leaves nothing to simulate.
    set(A::SimulateWithLeatherPicture, closedLoop);

    // With one path a total would only repeat its length, so just that text is cleared and the
    // other labels stay. With none, all labels and the remembered key are reset; if something is
    // still selected, such as holes, the last shape's ID and colour go into lblRange.
    if (paths >= 2) {
        labels.lblTotalLength = i18n::text(QStringLiteral("StatusTotalLength")) + QStringLiteral("=") +
                                lengthText(totalLength, settings) + QStringLiteral("  ");
    } else if (paths == 1) {
        labels.lblTotalLength.clear();
    } else {
        labels = TSelectionLabels{};
        if (n > 0) {
            const TVek_Path& last = doc.at(selection.back());
            labels.lblRange = QStringLiteral("ID=") + QString::number(last.ID()) + QStringLiteral("; ") +
                              paletteAndColour(last);
        }
    }
    return result;
}
