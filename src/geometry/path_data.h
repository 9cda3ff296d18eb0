#pragma once

#include "core/geometry_types.h"

#include <QList>
#include <QString>

#include <string_view>

class QPainterPath;

enum class TPathPointKind : quint8 { MoveTo, LineTo, CurveTo, Close };

struct TPathPoint {
    TPathPointKind kind = TPathPointKind::MoveTo;
    TPointF point;
    bool operator==(const TPathPoint&) const = default;
};

// Affine map in row-vector form: (x, y) -> (x·m11 + y·m21 + m31, x·m12 + y·m22 + m32).
struct TMatrix {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, m31 = 0, m32 = 0;

    static TMatrix rotation(double radians);  // m11 = cos, m12 = sin, m21 = -sin, m22 = cos
    static TMatrix scaling(double sx, double sy);
    static TMatrix translation(double dx, double dy);
    TMatrix operator*(const TMatrix& then) const;  // this first, then `then`
    TPointF map(TPointF p) const;
};

// An outline: move, line, cubic (three consecutive CurveTo points: first
// control point, second control point, end) and close points. The point list
// is implicitly shared, so copies are cheap and never see each other's changes.
class TPathData {
public:
    TPathData() = default;
    // Reads the text form (see setText); throws FormatError on malformed text.
    static TPathData fromText(const QString& text);

    bool isEmpty() const { return points_.isEmpty(); }
    qsizetype count() const { return points_.size(); }
    const TPathPoint& operator[](qsizetype i) const { return points_[i]; }
    const QList<TPathPoint>& points() const { return points_; }
    TPointF lastPoint() const;  // (0, 0) for an empty path

    void clear();
    void reserve(qsizetype points) { points_.reserve(points); }
    void moveTo(TPointF p);
    void lineTo(TPointF p);
    void curveTo(TPointF c1, TPointF c2, TPointF end);
    void closePath();
    void append(const TPathData& other);

    void translate(float dx, float dy);
    void applyMatrix(const TMatrix& m);

    // A move to the middle of the left side, then four cubics through the top,
    // the right side and the bottom back to the start; no close point.
    void addEllipse(const TRectF& rect);
    // Degrees; positive sweeps run towards larger angles (clockwise on screen).
    // Sweeps are cut to ±360; below 1e-10 radians nothing is added. Cubics of at
    // most 90 degrees, the first after a move to the arc's start point.
    void addArc(TPointF center, TPointF radius, float startAngle, float sweepAngle);
    // Replaces each cubic by straight pieces; flatness below 0.05 is raised to 0.05.
    void flatten(float flatness);
    // How many points flatten(flatness) would leave, without making them.
    qsizetype flattenedCount(float flatness) const;

    // Box of every stored point (control points included); zero rect when empty.
    TRectF bounds() const;

    // "M1,2 L3,4 C5,6 7,8 9,10 Z ": one command per point group, each followed by
    // one blank, numbers in the shared general number form.
    QString toText() const;
    // Reads the written form and full SVG path syntax (absolute and relative
    // M L H V C S Q T A Z). Throws FormatError and leaves the path unchanged when
    // the text is malformed.
    void setText(const QString& text);
    // The same for UTF-8 text, read straight from its bytes.
    void setText(std::string_view text);

    QPainterPath toPainterPath() const;

    bool operator==(const TPathData&) const = default;

private:
    QList<TPathPoint> points_;
};
