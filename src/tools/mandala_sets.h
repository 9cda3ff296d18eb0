#pragma once

// Mandala sets in the document: the n shapes that share one mandala
// identifier, one per section, each the shape of section 0 turned by
// 360/n · i degrees about the set's centre. Making a set from a drawn shape,
// laying a set again after one of its shapes changed, and mirroring a shape
// across its section's bisector. Widget-free: the caller takes the undo
// snapshot and asks for the repaint.

#include "core/geometry_types.h"

#include <cstdint>
#include <optional>
#include <vector>

class TIntersections;
class TSelection;
class TShapeIdCounter;
class TShapeList;
class TVek_Path;

// Where sets are laid: the document with its intersections and identifier
// counter, the layer new copies go to, and whether new copies get no
// intersections ("Ignore Intersections").
struct TMandalaTarget {
    TShapeList& doc;
    TIntersections& intersections;
    TShapeIdCounter& ids;
    int activeLayer = 0;
    bool skipIntersections = false;
    TSelection* selection = nullptr;  // takes the new shapes that are selected; none: no selection
};

// The mode's current sections: count (2 to 36), rotation of the first
// border in degrees, and the centre.
struct TMandalaLayout {
    int sections = 6;
    float rotation = 0.0f;
    TPointF centre;
};

// Indices of the shapes of the set, in document order.
std::vector<int> getPathsOfMandala(const TShapeList& doc, int mandalaID);
// The first of these indices whose shape lies in that section; -1 when none.
int findPathByMandalaSection(const TShapeList& doc, const std::vector<int>& indices, int sectionID);
// The centre of the shapes' common bounding box.
TPointF getPathsCenter(const TShapeList& doc, const std::vector<int>& indices);

// Lays the other shapes of the set of the shape at index again from it:
// each gets its style (thickness, colour, dash, opacity, layer, palette
// entry) and its geometry turned into its own section; a missing section is
// made anew as a copy with a fresh identifier, not selected, on the active
// layer. Texts, dots and holes take the style only. With withIntersections
// the shape and the copies get their intersections again (unless the target
// skips them). Nothing happens for a shape outside a set or a set whose
// section count or section number is out of range.
void updateMandalaCopies(TMandalaTarget& target, int index, bool withIntersections);

// A new set from a shape drawn in any section (a line, Bézier, arc, ellipse
// or free outline; the shape is a template and is not added): one copy per
// section of the layout under one new mandala identifier, each with a fresh
// identifier. A circle on the centre (nearer than 0.1 mm) becomes one arc
// per section instead. Only the copy in the section where the shape was
// drawn is selected, and only when select is set. Returns the runtime keys
// of the new shapes; none for another kind.
std::vector<std::uint64_t> addMandalaShape(TMandalaTarget& target, const TMandalaLayout& layout,
                                           const TVek_Path& shape, bool select);

// The item mirrored across the bisector of its section (its own section
// count and section, the borders at the given rotation), as a template for
// addMandalaShape: lines, Béziers, ellipses and arcs. Nothing for other
// kinds, and nothing with two sections, where a section's borders are
// opposite and there is no bisector.
std::optional<TVek_Path> mirroredMandalaItem(const TVek_Path& item, float rotation);
