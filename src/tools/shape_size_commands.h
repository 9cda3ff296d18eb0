#pragma once

// Typed sizes of the selected shapes: the length of lines, the diameter of
// circles, the sweep and radius of arcs, and the angle between two lines
// that share an end point. The dialogs that ask for the numbers live with
// the windows; these do the work with the numbers given, in millimetres and
// degrees.

#include "core/geometry_types.h"

#include <optional>

class TEditorCore;
class TSelection;
class TShapeList;

// The first selected shape (dots and holes left out) when it is a line, an
// ellipse or an arc: the shape whose numbers the size dialog shows.
std::optional<int> sizeEditableShape(const TShapeList& doc, const TSelection& selection);

// The numbers the size dialog gives back; which apply depends on the kind
// of the reference shape.
struct TShapeSizeValues {
    double lineLength = 0.0;       // mm
    double ellipseDiameter = 0.0;  // mm
    double arcSweep = 0.0;         // degrees
    double arcRadius = 0.0;        // mm
};

// Every selected shape of the reference's kind takes the new size; the
// others are deselected. A line whose length is the reference's own leaves
// every line as it is; a line grows or shrinks at the end with fewer
// intersections, the other end staying. One snapshot when any shape changed.
bool applyShapeSize(TEditorCore& core, int referenceIndex, const TShapeSizeValues& values);

// The two selected lines that meet (getConnectedLinePair), where their
// infinite lines cross, and the angle between them (0 to 180 degrees).
struct TLineAngleEdit {
    int first = -1;
    int second = -1;
    TPointF corner;
    float angle = 0.0f;
};
// Nothing for parallel lines; the caller checks the pair first.
std::optional<TLineAngleEdit> lineAngleEdit(const TShapeList& doc, int first, int second);

// The line with fewer intersections at its far end (on a tie the one with
// the larger identifier) turns about the corner until the lines enclose
// newAngle on the side it lay before; it keeps its length and direction.
// One snapshot; false when the angle is unchanged.
bool applyLineAngle(TEditorCore& core, const TLineAngleEdit& edit, float newAngle);
