#pragma once

#include <QPointF>
#include <QRectF>

#include <cmath>
#include <cstdint>

// Model coordinates are millimetres in single precision, y growing downward.
// Qt's double types appear only where something is painted.

struct TPointF {
    float x = 0.0f;
    float y = 0.0f;

    constexpr TPointF() = default;
    constexpr TPointF(float ax, float ay) : x(ax), y(ay) {}

    constexpr TPointF operator+(TPointF o) const { return {x + o.x, y + o.y}; }
    constexpr TPointF operator-(TPointF o) const { return {x - o.x, y - o.y}; }
    constexpr TPointF operator-() const { return {-x, -y}; }
    constexpr TPointF operator*(float f) const { return {x * f, y * f}; }
    constexpr TPointF operator/(float f) const { return {x / f, y / f}; }
    TPointF& operator+=(TPointF o) { x += o.x; y += o.y; return *this; }
    TPointF& operator-=(TPointF o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison; the fuzzy and grid comparisons live in geometry_routines.h.
    constexpr bool operator==(const TPointF&) const = default;

    QPointF toQPointF() const { return {x, y}; }
};

// Both coordinates are numbers (no NaN, no infinity).
inline bool isFinite(TPointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Left/top and right/bottom as stored; not normalised unless a routine says so.
struct TRectF {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr TRectF() = default;
    constexpr TRectF(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr TRectF(TPointF topLeft, TPointF bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}

    constexpr float width() const { return right - left; }
    constexpr float height() const { return bottom - top; }
    constexpr TPointF topLeft() const { return {left, top}; }
    constexpr TPointF bottomRight() const { return {right, bottom}; }
    constexpr TPointF center() const { return {(left + right) / 2.0f, (top + bottom) / 2.0f}; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool contains(TPointF p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    constexpr bool intersects(const TRectF& o) const {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
    constexpr bool operator==(const TRectF&) const = default;

    QRectF toQRectF() const { return QRectF(QPointF(left, top), QPointF(right, bottom)); }
};

// 32-bit colour, AARRGGBB (FF000000 is opaque black).
using TAlphaColor = std::uint32_t;
