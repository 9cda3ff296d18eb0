#pragma once

// The geometry of the mandala (rotationally symmetric) drawing mode: the
// plane about a centre is cut into n equal sections, section k lying between
// the border angles A(k) = 360/n · k + rotation and A(k + 1). Angles are
// degrees from +x toward +y (clockwise on screen). Everything here is a pure
// function of its arguments.

#include "core/geometry_types.h"

#include <QString>

#include <vector>

// The section counts the mode works with.
inline constexpr int kMinMandalaSections = 2;
inline constexpr int kMaxMandalaSections = 36;

// A(k) = (360 / n) · k + rotation, in double precision.
double getMandalaSectionAngle(int n, int k, float rotation);

// The unit vectors along the two borders of section k: d1 at A(k), d2 at
// A(k + 1) (A(0) for the last section).
struct TMandalaSectionDirections {
    TPointF d1;
    TPointF d2;
};
TMandalaSectionDirections getMandalaSectionDirections(int n, int k, float rotation);

// The section (0 to n − 1) that holds pt about centre. A point on a border
// belongs to the lower-numbered of the two sections (the border at A(0) to
// section 0); the centre itself is section 0. Works for every n from 1 up,
// two sections included.
int getMandalaSectionIndex(int n, float rotation, TPointF centre, TPointF pt);

// pt turned about centre by +(360 / n) · k degrees (the step rounded to
// single precision first), and back by the same.
TPointF rotateMandalaPoint(int n, int k, TPointF centre, TPointF pt);
TPointF rotateMandalaPointBack(int n, int k, TPointF centre, TPointF pt);

// The section that holds pt and pt turned back into section 0.
struct TMandalaSectionPoint {
    int section = 0;
    TPointF point;
};
TMandalaSectionPoint mapToFirstMandalaSection(int n, float rotation, TPointF centre, TPointF pt);

// The snap points of the guide circles: for each guide radius g · factor,
// 2n points at the section borders and bisectors, starting at the rotation.
std::vector<TPointF> getMandalaGuidePoints(int n, float rotation, TPointF centre, const std::vector<float>& guides,
                                           float factor);

// The guide-circle text: "," counts as a blank, parts are read as numbers
// with "." (an unreadable part reads as 0), only finite values above 0 are
// kept; with relative diameters each kept value is added to a running sum
// and the sum is stored ("5 10 10 15 20 30" gives 5, 15, 25, 40, 60, 90).
std::vector<float> parseMandalaCircleGuides(const QString& text, bool relativeDiameter);

// The view that shows the centre in the middle of a canvas of that size at
// 3 pixels per millimetre.
struct TMandalaView {
    TPointF scale;
    TPointF offset;
};
TMandalaView centerViewOnMandala(TPointF canvasSize, TPointF centre);
