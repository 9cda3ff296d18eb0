/*
 * Runs the mandala mode's commands on the document, leaving the geometry and the laying of sets to
 * the functions of mandala_sets. A command that edits shapes opens a change, works through it and
 * ends it with commit for a history step or commitWithoutStep for none. New sets are laid from the
 * layout, which joins the section count and rotation of the settings with the centre kept in the
 * core's mandala state.
 */
#include "tools/mandala_commands.h"

#include "geometry/mandala_geometry.h"
#include "model/duplicate_shapes.h"
#include "model/intersection_upkeep.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/selection_commands.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

// The first key of a set decides: its shape is the pattern and later keys of that set are passed
// over. With keys a and b both in set 7, b is laid again from a, so an edit made to b alone would
// be lost if a came first.
void layMandalaSetsOf(TEditorCore& core, const std::vector<std::uint64_t>& keys, bool withIntersections) {
    std::set<int> laid;
    for (std::uint64_t key : keys) {
        const TVek_Path* shape = core.document().findPathByKey(key);
        if (shape && shape->MandalaID() > 0 && laid.insert(shape->MandalaID()).second)
            core.mandalaCommands().updateMandalaCopies(key, withIntersections);
    }
}

TMandalaCommands::TMandalaCommands(TEditorCore& core) : FCore(core) {}

TMandalaTarget TMandalaCommands::target(TChange& change) {
    return {change.wholeList(), change.intersections().intersections(), change.ids(), FCore.layers().FActiveLayer,
            FCore.mandala().FSkipMandalaIntersections, &FCore.selection()};
}

TMandalaLayout TMandalaCommands::layout() const {
    return {FSettings.sections, FSettings.rotation, FCore.mandala().FLastMandalaCenter};
}

std::vector<TPointF> TMandalaCommands::guidePoints() const {
    return getMandalaGuidePoints(FSettings.sections, FSettings.rotation, FCore.mandala().FLastMandalaCenter,
                                 FSettings.circleGuides, FSettings.circleFactor);
}

// The point is first folded into section 0 and then turned out again, so the result does not
// depend on which section it was in. With six sections, rotation 0 and a point at 130 degrees, the
// images lie at 10, 70, 130, 190, 250 and 310 degrees.
std::vector<TPointF> TMandalaCommands::sectionImages(TPointF point) const {
    const TMandalaLayout l = layout();
    const TPointF first = mapToFirstMandalaSection(l.sections, l.rotation, l.centre, point).point;
    std::vector<TPointF> images;
    for (int k = 0; k < l.sections; ++k)
        images.push_back(rotateMandalaPoint(l.sections, k, l.centre, first));
    return images;
}

void TMandalaCommands::setCircleGuides(const QString& text, bool relativeDiameter, float factor) {
    // A factor that is not finite becomes 1, while zero and negative ones become 0.1, so the
    // circles cannot collapse onto the centre.
    FSettings.circleFactor = std::isfinite(factor) ? std::max(factor, 0.1f) : 1.0f;
    FSettings.circleGuides = parseMandalaCircleGuides(text, relativeDiameter);
    FCore.requestRefresh();
}

void TMandalaCommands::setSections(double value) {
    // Rounding comes before the limits, and the limits before the conversion to int, so a huge
    // value cannot overflow it: 7.5 gives 8, 1e12 gives the maximum, NaN gives 6.
    const double rounded = std::isfinite(value) ? std::round(value) : 6.0;
    FSettings.sections = int(std::clamp(rounded, double(kMinMandalaSections), double(kMaxMandalaSections)));
}

void TMandalaCommands::addMandalaShapes(const std::vector<TVek_Path>& shapes, bool select, bool takeSnapshot) {
    auto change = FCore.change();
    TMandalaTarget t = target(change);
    std::vector<std::uint64_t> keys;
    // Shapes of a kind that cannot form a set return no keys; if that holds for all of them,
    // nothing was added and no step is made.
    for (const TVek_Path& shape : shapes)
        for (std::uint64_t key : addMandalaShape(t, layout(), shape, select))
            keys.push_back(key);
    const bool added = !keys.empty();
    FCore.requestRefresh();
    // Without the snapshot the caller's own change holds these shapes.
    if (added && takeSnapshot)
        change.commit();
    else
        change.commitWithoutStep();
    // Each section's shape is reported as it is laid: the labels keep the last.
    if (added)
        FCore.selectionCommands().showShapeInfo(FCore.document().indexOfKey(keys.back()));
}

// The leading :: calls the free function; without it the name would find this member. The change
// ends without a step of its own, so the history step is left to the caller.
void TMandalaCommands::updateMandalaCopies(std::uint64_t key, bool withIntersections) {
    auto change = FCore.change();
    TMandalaTarget t = target(change);
    ::updateMandalaCopies(t, FCore.document().indexOfKey(key), withIntersections);
    change.commitWithoutStep();
}

void TMandalaCommands::deleteMandalaSet(int mandalaID) {
    auto change = FCore.change();
    ::deleteMandalaSet(change.wholeList(), change.intersections().intersections(), mandalaID);
    change.commitWithoutStep();
}

int TMandalaCommands::actMirrorMandalaItemExecute() {
    auto change = FCore.change();
    const TShapeList& doc = change.document();
    int selectionCount = 0;
    // The images are gathered before any set is added, because adding grows the document being
    // read and selects new shapes, which must not be mirrored in turn.
    std::vector<TVek_Path> mirrored;
    for (int i : getSelectedPaths(doc, FCore.selection(), false, true, selectionCount)) {
        const TVek_Path& item = doc.at(i);
        if (item.MandalaID() < 1)
            continue;
        if (std::optional<TVek_Path> image = mirroredMandalaItem(item, FSettings.rotation))
            mirrored.push_back(std::move(*image));
    }
    if (mirrored.empty())
        return 0;
    TMandalaTarget t = target(change);
    int added = 0;
    std::uint64_t last = 0;
    for (const TVek_Path& shape : mirrored) {
        const std::vector<std::uint64_t> keys = addMandalaShape(t, layout(), shape, true);
        if (keys.empty())
            continue;
        // Counts sets, not shapes: one mirrored line in a six-section mandala counts as 1 although
        // six lines were added.
        ++added;
        last = keys.back();
    }
    FCore.requestRefresh();
    if (added > 0) {
        change.commit();
        FCore.selectionCommands().showShapeInfo(FCore.document().indexOfKey(last));
    }
    return added;
}

void TMandalaCommands::btnMandala_CalcIntersectionsClick() {
    auto change = FCore.change();
    const TShapeList& doc = FCore.document();
    TIntersectionUpkeep& intersections = change.intersections();
    for (int i = 0; i < doc.count(); ++i)
        if (doc.at(i).MandalaID() >= 1) {
            // Removed before being computed again, so that no crossing is recorded twice. A
            // crossing of two mandala shapes is found again when the later of them has its turn.
            intersections.removeIntersectionsOfPath(doc.keyAt(i));
            intersections.addIntersectionsOfIndex(doc, i);
        }
    change.commitWithoutStep();
    FCore.requestRefresh();
}

void TMandalaCommands::btnMandala_ClearIntersectionsClick() {
    auto change = FCore.change();
    const TShapeList& doc = FCore.document();
    TIntersectionUpkeep& intersections = change.intersections();
    // Shapes outside any set have the ID 0 and are passed over, so crossings among ordinary shapes
    // stay.
    for (int i = 0; i < doc.count(); ++i)
        if (doc.at(i).MandalaID() >= 1)
            intersections.removeIntersectionsOfPath(doc.keyAt(i));
    change.commitWithoutStep();
    FCore.requestRefresh();
}

void TMandalaCommands::btnSetNewMandalaCenterClick() {
    // Only the mode is switched on here; the centre stays as it was, and so do the sets already
    // laid, which carry their own centre.
    FCore.mandala().FIsMandalaCenterChangeMode = true;
    FCore.requestRefresh();
}
