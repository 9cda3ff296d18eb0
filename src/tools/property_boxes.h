#pragma once

// What Enter in the line-length and ellipse-size boxes does to the selected
// shapes. Each command works on one shape per mandala set, lays that set's
// copies again through the caller, renews the intersections of every changed
// shape and ends as one history step when anything changed.

#include "core/function_ref.h"

#include <optional>
#include <vector>

class TEditorCore;
class TSelection;
class TShapeList;

// Lays the copies of a mandala set again after its shape with that
// identifier changed, during the command.
using TUpdateMandalaCopies = TFunctionRef<void(int shapeId)>;
// Outside the mandala mode: no copies to lay.
inline constexpr auto kNoMandalaCopies = [](int) {};

// Document indices of the selected shapes, the first of each mandala set only.
std::vector<int> selectedShapesOnePerMandalaSet(const TShapeList& doc, const TSelection& selection);

// Every selected LINE gets that length from its start point along its
// direction. A length of 0 on the 0.01 mm grid changes nothing (the line
// would vanish). True when a line changed.
bool setSelectedLinesLength(TEditorCore& core, float length, TUpdateMandalaCopies updateMandalaCopies = kNoMandalaCopies);

// Every selected ELLIPSE is drawn again about its centre with that width and
// height; a size of 0 on the grid changes nothing. True when an ellipse
// changed.
bool setSelectedEllipsesSize(TEditorCore& core, float width, float height,
                             TUpdateMandalaCopies updateMandalaCopies = kNoMandalaCopies);

struct TEllipseSize {
    float width = 0.0f;
    float height = 0.0f;
};
// The size Enter in an ellipse box applies, from the two boxes in
// millimetres (each rounded to 0.0001 mm) and their ticks: only the width
// ticked makes circles of X, only the height circles of Y, both X by Y.
// Nothing when neither is ticked.
std::optional<TEllipseSize> ellipseSizeFromBoxes(bool widthTicked, double x, bool heightTicked, double y);
