// Small shape builders shared by the document, intersection and group tests.
#pragma once

#include "model/shape_list.h"
#include "model/vek_path.h"

#include <QString>

#include <cmath>
#include <map>
#include <numbers>

namespace doc_shapes {

inline TVek_Path blank(int id = 1) { return TVek_Path(0, 0xFF000000, 1, TStrokeDash::Solid, id); }

inline TVek_Path line(TPointF a, TPointF b, int id = 1) {
    TVek_Path s = blank(id);
    s.drawLinePath(a, b);
    return s;
}

// Circular arc from the angle startDeg over sweepDeg (both degrees, +y clockwise on screen).
inline TVek_Path arc(TPointF c, float r, float startDeg, float sweepDeg, int id = 1) {
    const double a0 = startDeg * std::numbers::pi / 180.0;
    const double a1 = (startDeg + sweepDeg) * std::numbers::pi / 180.0;
    const TPointF st(float(c.x + r * std::cos(a0)), float(c.y + r * std::sin(a0)));
    const TPointF ed(float(c.x + r * std::cos(a1)), float(c.y + r * std::sin(a1)));
    TVek_Path s = blank(id);
    s.drawArcPath(c, {r, r}, st, ed, sweepDeg);
    return s;
}

inline TVek_Path ellipse(TPointF c, float w, float h, int id = 1) {
    TVek_Path s = blank(id);
    s.drawEllipsePath(c, w, h);
    return s;
}

inline TVek_Path circle(TPointF c, float r, int id = 1) { return ellipse(c, 2 * r, 2 * r, id); }

inline TVek_Path bezier(TPointF a, TPointF c1, TPointF c2, TPointF b, int id = 1) {
    TVek_Path s = blank(id);
    s.drawBezierPath(a, c1, c2, b);
    return s;
}

inline TVek_Path outline(const QString& path, int id = 1) {
    TVek_Path s = blank(id);
    s.setPathText(path);
    return s;
}

// How many shapes of each type the document holds.
inline std::map<QString, int> kindsOf(const TShapeList& doc) {
    std::map<QString, int> count;
    for (int i = 0; i < doc.count(); ++i)
        ++count[doc.at(i).ShapeType()];
    return count;
}

}  // namespace doc_shapes
