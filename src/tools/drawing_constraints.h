#pragma once

// The option boxes of the line, rectangle, ellipse and arc tabs as plain
// values, and the rules that turn the pointer into the constrained end of
// the shape being drawn. The tool steps apply them when a shape is made and
// the painter's previews apply the same ones, so preview and result agree.

#include "core/geometry_types.h"

#include <span>
#include <vector>

// What the tool tabs hold, lengths in millimetres. The window fills it from
// its boxes; the defaults are the boxes' start values.
struct TDrawingOptions {
    // Line tab: the radio group "LineAngle".
    enum class TLineAngle { None, RelativeAngle, Horizontal };
    TLineAngle lineAngleMode = TLineAngle::None;  // rbLineAngleNone / rbLineRelativeAngle / rbLineHorizontal
    float lineAngle = 45.0f;                      // nbLineAngle, degrees
    bool lineLengthFixed = false;                 // chkLineLength
    float lineLength = 10.0f;                     // nbLineLength1

    // Rectangle tab.
    bool rectWidthFixed = false;   // chkRectWidth
    float rectWidth = 30.0f;       // nbRectWidth1
    bool rectHeightFixed = false;  // chkRectHeight
    float rectHeight = 30.0f;      // nbRectHeight1

    // Ellipse tab: full diameters.
    bool ellipseWidthFixed = false;   // chkEllipseXlen
    float ellipseWidth = 10.0f;       // nbEllipseXlen1
    bool ellipseHeightFixed = false;  // chkEllipseYlen (counts only with the width)
    float ellipseHeight = 10.0f;      // nbEllipseYlen1

    // Arc tab: one radio group.
    enum class TArcMode { Radius, HalfMoon, ThreePoints };
    TArcMode arcMode = TArcMode::ThreePoints;  // rbArc_R / rbArc_HalfMoonRatio / rbArc_3_points
    float arcRadius = 20.0f;                   // nbRforArc1
    float arcHalfMoonRatio = 100.0f;           // nbArc_HalfMoonRatio, percent

    // Radius of a new dot.
    float dotRadius = 0.5f;
};

// A LINE that ends or crosses at the start point of a new line, as the
// directions along it away from that point: one for a line end (toward its
// other end), the directions toward the ends of each LINE of a crossing.
struct TLineAtPoint {
    std::vector<TPointF> directions;
};

struct TLineDirection {
    TPointF dir;      // unit direction of the new line
    TPointF baseDir;  // the line it is measured from (relative only; else as given)
    float angle = 0.0f;
    bool relative = false;
};

// The direction of a new line from startPt toward pointerPt. With relative
// set and lines at the start point: each line's base direction (for a
// crossing the one nearest the pointer's direction) turned by +angle and by
// -angle, the turn whose tip startPt + dir lies nearer the pointer (+angle on
// a tie); of the lines, the nearest tip wins, the earlier on a tie; angle
// takes the chosen sign. Otherwise the unit vector toward the pointer,
// relative false, angle 0, baseDir untouched.
TLineDirection calcLineDirection(TPointF startPt, TPointF pointerPt, float angle, bool relative,
                                 std::span<const TLineAtPoint> linesAtStart, TPointF baseDir = {});

struct TConstrainedLineEnd {
    TPointF endPt;
    TLineDirection direction;
};

// The end of a new line from startPt with the pointer at endPt under the
// line tab's relative angle and fixed length. The caller gives the lines at
// startPt (only looked at in the relative mode).
TConstrainedLineEnd applyLineFixedAngleLength(const TDrawingOptions& options, TPointF startPt, TPointF endPt,
                                              std::span<const TLineAtPoint> linesAtStart);

// The opposite corner of a rectangle from its first corner with the pointer
// at cornerPt: a fixed width or height always reaches right and down from
// the first corner. Without a first corner the pointer's corner stands.
TPointF applyRectFixedSize(const TDrawingOptions& options, std::span<const TPointF> clickedPoints, TPointF cornerPt);

// The corner of an ellipse about centrePt with the pointer at cornerPt: with
// a fixed width, half of it (and half the fixed height, else of the width)
// from the centre; without one the pointer's corner.
TPointF applyEllipseFixedSize(const TDrawingOptions& options, TPointF centrePt, TPointF cornerPt);
