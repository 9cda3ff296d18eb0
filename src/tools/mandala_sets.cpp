/*
 * Lays one shape into every section of a mandala, lays a set again after one member was edited,
 * and mirrors a member within its section. Adding and laying again share one method: the points of
 * the given shape are turned back into section 0 and from there forward into section i. Free
 * outlines are instead turned as a whole and then placed by their centre. Membership is kept in
 * the shapes themselves (set ID, section, number of sections, centre), so a set is found by
 * searching the document.
 */
#include "tools/mandala_sets.h"

#include "geometry/geometry_routines.h"
#include "geometry/mandala_geometry.h"
#include "model/construction.h"
#include "model/groups.h"
#include "model/intersection_upkeep.h"
#include "model/selection.h"
#include "model/shape_ids.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/transform_commands.h"

#include <QUuid>

#include <cmath>
#include <numbers>

namespace {

// Sections count from 0, so with n = 6 the valid k are 0 to 5. The lower limit on n also keeps
// sectionStep from dividing by zero.
bool validSet(int n, int k) { return n >= kMinMandalaSections && n <= kMaxMandalaSections && k >= 0 && k < n; }

// The centre a free outline turns about and is placed by: the mean of its
// points, computed afresh (a turn elsewhere may have left its box middle),
// which turns with the outline.
TPointF outlineCentre(TVek_Path& s) {
    s.resetBoundary();
    return s.GetCenter();
}

// Moves a free outline so that its centre lies on `to`; its start, end and
// centre follow its box.
void moveOutlineCentreTo(TVek_Path& s, TPointF to) {
    const TPointF d = to - outlineCentre(s);
    s.mutableData().translate(d.x, d.y);
    s.getBoundary(true);
}

float sectionStep(int n) { return 360.0f / float(n); }

}  // namespace

// The indices come in document order and hold only until shapes are added or removed; code that
// edits in between should keep keys instead.
std::vector<int> getPathsOfMandala(const TShapeList& doc, int mandalaID) {
    std::vector<int> found;
    for (int i = 0; i < doc.count(); ++i)
        if (doc.at(i).MandalaID() == mandalaID)
            found.push_back(i);
    return found;
}

// Takes the first match in the order given and skips indices outside the document; -1 means that
// the section has no shape.
int findPathByMandalaSection(const TShapeList& doc, const std::vector<int>& indices, int sectionID) {
    for (int i : indices)
        if (i >= 0 && i < doc.count() && doc.at(i).MandalaSectionID() == sectionID)
            return i;
    return -1;
}

// The middle of the box round all the shapes, not the mean of their centres, so many small shapes
// on one side do not pull it over.
TPointF getPathsCenter(const TShapeList& doc, const std::vector<int>& indices) {
    return getBoundaryOfPaths(doc, indices).center();
}

// The shape at index is the pattern and is not redrawn itself. Its own section, count and centre
// are used, not the current settings, so older sets keep their layout.
void updateMandalaCopies(TMandalaTarget& target, int index, bool withIntersections) {
    TShapeList& doc = target.doc;
    if (index < 0 || index >= doc.count())
        return;
    // A copy, because shapes are added to the document below and because outlineCentre recomputes
    // the box of the shape it is given.
    TVek_Path shape = doc.at(index);
    const int setId = shape.MandalaID();
    const int n = shape.NumMandalaSections();
    const int k = shape.MandalaSectionID();
    if (setId < 1 || !validSet(n, k))
        return;
    const std::uint64_t shapeKey = doc.keyAt(index);
    const TPointF c = shape.MandalaCenter();
    // In section 0 the point is returned untouched, which spares it the rounding of a turn by
    // zero.
    const auto back = [&](TPointF p) { return k == 0 ? p : rotateMandalaPointBack(n, k, c, p); };
    const QString kind = shape.ShapeType();
    const TPointF st = back(shape.StartPt()), ed = back(shape.EndPt());
    const TPointF centre = back(shape.ShapeType() == shape_kind::Other ? outlineCentre(shape) : shape.GetCenter());
    const TPointF cp1 = back(shape.BezierCp1()), cp2 = back(shape.BezierCp2());
    const bool intersect = withIntersections && !target.skipIntersections;

    // Members are held by key, as indices may shift while missing sections are added; each key is
    // looked up again when needed.
    std::vector<std::uint64_t> members;
    for (int i : getPathsOfMandala(doc, setId))
        if (doc.keyAt(i) != shapeKey)
            members.push_back(doc.keyAt(i));

    for (int i = 0; i < n; ++i) {
        // The pattern already lies right, but its intersections may date from before the edit, so
        // they are computed afresh.
        if (i == k) {
            if (intersect) {
                removeIntersectionsOfPath(target.intersections, shapeKey);
                addIntersectionsOfIndex(doc, target.intersections, doc.indexOfKey(shapeKey));
            }
            continue;
        }
        int at = -1;
        for (std::uint64_t key : members) {
            const int j = doc.indexOfKey(key);
            if (j >= 0 && doc.at(j).MandalaSectionID() == i) {
                at = j;
                break;
            }
        }
        bool created = false;
        // A section whose shape is gone, perhaps deleted, is filled again with a copy of the
        // pattern.
        if (at < 0) {
            // A fresh identifier: a section copy is a shape of its own.
            TVek_Path copy = shape.createCopy();
            copy.setMandalaSectionID(i);
            copy.updateId(target.ids.newShapeID());
            copy.setGUID(QUuid::createUuid());
            at = doc.add(std::move(copy), target.activeLayer);
            created = true;
        }
        TVek_Path& s = doc.edit(at);
        s.setThickness(shape.Thickness());
        s.setColor(shape.Color());
        s.setDash(shape.Dash());
        s.setOpacity(shape.Opacity());
        s.setLayerID(shape.LayerID());
        s.setPalletIndex(shape.PalletIndex());
        // The old crossings go even when none are to be computed, since they would not fit the new
        // geometry.
        removeIntersectionsOfPath(target.intersections, doc.keyAt(at));

        const auto fwd = [&](TPointF p) { return rotateMandalaPoint(n, i, c, p); };
        bool laid = true;
        if (kind == shape_kind::Line) {
            s.drawLinePath(fwd(st), fwd(ed));
        } else if (kind == shape_kind::Arc) {
            // A turn changes neither the radii nor the sweep, so these come straight from the
            // pattern and only the three points are turned.
            s.drawArcPath(fwd(centre), {shape.Width(), shape.Height()}, fwd(st), fwd(ed), shape.SweepAngle());
        } else if (kind == shape_kind::Ellipse) {
            s.drawEllipsePath(fwd(centre), shape.Width(), shape.Height());
        } else if (kind == shape_kind::Bezier) {
            s.drawBezierPath(fwd(st), fwd(cp1), fwd(cp2), fwd(ed));
        } else if (kind == shape_kind::Other) {
            if (s.ShapeType() != kind) {
                // A section of another kind takes the outline afresh.
                s.setShapeType(kind);
                s.setData(shape.Data());
                // From here the data is the pattern's own, just as in a new copy, so it needs the
                // full turn into its section as well.
                created = true;
            }
            // The turn is counted from the pattern's section: with six sections, a pattern in
            // section 1 and a copy in section 4, it is 60 * 3 = 180 degrees. For i below k it is
            // negative.
            if (created) {
                // Turned into its section once, from the shape's own turn.
                rotatePathDataAbout(s, sectionStep(n) * float(i - k), outlineCentre(s));
            } else if (s.Rotation() != shape.Rotation()) {
                // An existing copy already has its section's turn, so only the difference is
                // added: pattern at 40, copy at 25 gives 15 degrees more. The copy then takes over
                // the pattern's value, so the next run adds nothing.
                rotatePathDataAbout(s, shape.Rotation() - s.Rotation(), outlineCentre(s));
            }
            s.setRotation(shape.Rotation());
            // The place is set outright from the pattern's centre, after the turn, so repeated
            // runs do not add up a drift.
            moveOutlineCentreTo(s, fwd(centre));
        } else {
            laid = false;  // texts, dots and holes keep their geometry
        }
        if (laid)
            s.setMandalaCenter(c);
        if (intersect && laid)
            addIntersectionsOfIndex(doc, target.intersections, at);
    }
}

namespace {

// The point that decides which section a drawn shape belongs to. Outlines need a copy, as
// computing their centre changes the shape.
TPointF keyPointOf(const TVek_Path& s) {
    const QString& kind = s.ShapeType();
    if (kind == shape_kind::Line || kind == shape_kind::Bezier || kind == shape_kind::Arc)
        return s.StartPt();
    TVek_Path probe = s;
    return kind == shape_kind::Other ? outlineCentre(probe) : probe.GetCenter();
}

// The arc of section 0 that a circle on the centre stands for.
TVek_Path centreCircleAsArc(const TVek_Path& circle, const TMandalaLayout& layout) {
    // An ellipse's width is its full diameter, so a circle 40 wide gives an arc of radius 20,
    // running from the first border of section 0 to the next.
    const float r = circle.Width() / 2.0f;
    const double a0 = getMandalaSectionAngle(layout.sections, 0, layout.rotation) * std::numbers::pi / 180.0;
    const double a1 = getMandalaSectionAngle(layout.sections, 1, layout.rotation) * std::numbers::pi / 180.0;
    const TPointF c = layout.centre;
    const TPointF s(float(c.x + r * std::cos(a0)), float(c.y + r * std::sin(a0)));
    const TPointF e(float(c.x + r * std::cos(a1)), float(c.y + r * std::sin(a1)));
    TVek_Path arc(circle.PalletIndex(), circle.Color(), circle.Thickness(), circle.Dash(), circle.ID());
    arc.drawArcPath(c, {r, r}, s, e, float((a1 - a0) * 180.0 / std::numbers::pi));
    return arc;
}

}  // namespace

std::vector<std::uint64_t> addMandalaShape(TMandalaTarget& target, const TMandalaLayout& layout,
                                           const TVek_Path& drawn, bool select) {
    std::vector<std::uint64_t> keys;
    const int n = layout.sections;
    if (n < kMinMandalaSections || n > kMaxMandalaSections)
        return keys;
    TVek_Path shape = drawn;
    QString kind = shape.ShapeType();
    // A circle about the centre is its own image in every section, so copies would lie on top of
    // each other. As an arc from border to border, the copies together close the circle. Centres
    // less than 0.1 apart count as the same.
    if (kind == shape_kind::Ellipse && distanceBetween(shape.Center(), layout.centre) < 0.1f) {
        shape = centreCircleAsArc(drawn, layout);
        kind = shape_kind::Arc;
    }
    // Other kinds, such as texts, dots and holes, give an empty result, which callers read as
    // nothing added.
    if (kind != shape_kind::Line && kind != shape_kind::Bezier && kind != shape_kind::Arc &&
        kind != shape_kind::Ellipse && kind != shape_kind::Other)
        return keys;

    const TPointF c = layout.centre;
    // A shape belongs to the section of its key point as a whole: a line that starts in section 2
    // and ends in section 3 counts as section 2.
    const int k = mapToFirstMandalaSection(n, layout.rotation, c, keyPointOf(shape)).section;
    const auto back = [&](TPointF p) { return k == 0 ? p : rotateMandalaPointBack(n, k, c, p); };
    const TPointF st = back(shape.StartPt()), ed = back(shape.EndPt()), cp1 = back(shape.BezierCp1()),
                  cp2 = back(shape.BezierCp2());
    const TPointF centre = back(kind == shape_kind::Other ? keyPointOf(shape) : shape.Center());
    const int setId = target.ids.newShapeID();
    // Free outlines get no intersections here.
    const bool intersect = !target.skipIntersections && kind != shape_kind::Other;
    for (int i = 0; i < n; ++i) {
        const auto fwd = [&](TPointF p) { return rotateMandalaPoint(n, i, c, p); };
        // Every member is made from the drawn shape, not from the member before it, so rounding
        // errors do not build up round the circle.
        TVek_Path s = shape.createCopy();
        s.updateId(target.ids.newShapeID());
        s.setGUID(QUuid::createUuid());
        if (kind == shape_kind::Line) {
            s.drawLinePath(fwd(st), fwd(ed));
        } else if (kind == shape_kind::Bezier) {
            s.drawBezierPath(fwd(st), fwd(cp1), fwd(cp2), fwd(ed));
        } else if (kind == shape_kind::Arc) {
            s.drawArcPath(fwd(centre), {shape.Width(), shape.Height()}, fwd(st), fwd(ed), shape.SweepAngle());
        } else if (kind == shape_kind::Ellipse) {
            s.drawEllipsePath(fwd(centre), shape.Width(), shape.Height());
        } else {
            // For i equal to k the turn is 0, so the outline keeps its drawn direction in its own
            // section.
            rotatePathDataAbout(s, sectionStep(n) * float(i - k), outlineCentre(s));
            moveOutlineCentreTo(s, fwd(centre));
        }
        s.setMandalaID(setId);
        s.setMandalaSectionID(i);
        s.setMandalaCenter(c);
        s.setNumMandalaSections(n);
        s.setMandalaRotation(layout.rotation);
        // The set's fields must be written before this line, since s is moved into the document;
        // afterwards the shape is reached through at.
        const int at = target.doc.add(std::move(s), target.activeLayer);
        // Only the member in the section where the shape was drawn is selected, and none when the
        // target has no selection.
        if (select && i == k && target.selection)
            target.selection->select(target.doc.keyAt(at));
        if (intersect)
            addIntersectionsOfIndex(target.doc, target.intersections, at);
        // Keys follow the sections, so the first belongs to section 0 and the last to section n -
        // 1.
        keys.push_back(target.doc.keyAt(at));
    }
    return keys;
}

std::optional<TVek_Path> mirroredMandalaItem(const TVek_Path& item, float rotation) {
    const int n = item.NumMandalaSections();
    const int k = item.MandalaSectionID();
    const QString& kind = item.ShapeType();
    if (kind != shape_kind::Line && kind != shape_kind::Bezier && kind != shape_kind::Ellipse &&
        kind != shape_kind::Arc)
        return std::nullopt;
    // Two sections: the borders are opposite and their mean is no direction.
    if (!validSet(n, k) || n == 2)
        return std::nullopt;
    const TMandalaSectionDirections d = getMandalaSectionDirections(n, k, rotation);
    // The bisector is the mean of the two border directions: for unit directions at 0 and 60
    // degrees this is (0.75, 0.433), of length 0.866, which scales to (0.866, 0.5), or 30 degrees.
    const double mx = (double(d.d1.x) + d.d2.x) / 2.0, my = (double(d.d1.y) + d.d2.y) / 2.0;
    const double len = std::hypot(mx, my);
    // Written as a negation so that a NaN length is turned away too.
    if (!(len > 1e-6))
        return std::nullopt;
    const double ux = mx / len, uy = my / len;
    const TPointF c = item.MandalaCenter();
    // The foot of P on the bisector through the centre; the image lies as
    // far beyond it.
    const auto image = [&](TPointF p) {
        // t is how far P lies along the bisector from the centre. With the centre at (0, 0) and
        // the bisector along x, P = (3, 2) gives t = 3, the foot (3, 0) and the image (3, -2).
        const double t = (double(p.x) - c.x) * ux + (double(p.y) - c.y) * uy;
        const TPointF foot(float(c.x + t * ux), float(c.y + t * uy));
        return mirrorPoint(p, foot);
    };
    TVek_Path mirrored = item.createCopy();
    // Takes the image out of the original's set; otherwise it would count as a second member of
    // the same section. addMandalaShape gives it a new set.
    mirrored.setMandalaID(0);
    const TPointF centre = item.Center();
    // Mirroring reverses the sense of a turn, so an arc keeps the order of its ends but has its
    // sweep negated, 90 becoming -90; with the old sign it would bulge along the wrong part of the
    // circle.
    if (kind == shape_kind::Line)
        mirrored.drawLinePath(image(item.StartPt()), image(item.EndPt()));
    else if (kind == shape_kind::Bezier)
        mirrored.drawBezierPath(image(item.StartPt()), image(item.BezierCp1()), image(item.BezierCp2()),
                                image(item.EndPt()));
    else if (kind == shape_kind::Ellipse)
        mirrored.drawEllipsePath(image(centre), item.Width(), item.Height());
    else
        mirrored.drawArcPath(image(centre), {item.Width(), item.Height()}, image(item.StartPt()),
                             image(item.EndPt()), -item.SweepAngle());
    return mirrored;
}
