#pragma once

#include <QString>

#include <memory>

// A pricking iron: the punching tool whose blade gives a stitching hole its
// shape. The blade letter selects the outline: "D" diamond, "F" French,
// "L" flat, "R" round. Lengths in millimetres, the angle in degrees.
class TPrickingIron {
public:
    TPrickingIron() = default;

    const QString& BladeType() const { return FBladeType; }
    float Pitch() const { return FPitch; }
    float Width() const { return FWidth; }
    float Height() const { return FHeight; }
    float Angle() const { return FAngle; }
    const QString& Name() const { return FName; }

    void setBladeType(const QString& v) { FBladeType = v; }
    void setPitch(float v) { FPitch = v; }
    void setWidth(float v) { FWidth = v; }
    void setHeight(float v) { FHeight = v; }
    void setAngle(float v) { FAngle = v; }
    void setName(const QString& v) { FName = v; }

    bool operator==(const TPrickingIron&) const = default;

private:
    QString FBladeType = QStringLiteral("F");
    float FPitch = 4.0f;
    float FWidth = 1.0f;   // width of one hole
    float FHeight = 2.0f;  // length of one hole
    float FAngle = 45.0f;  // slant against the stitching line; mirrored for an inverted stitch
    QString FName = QStringLiteral("Unknown");
};

// How a stitching hole refers to its iron. The iron belongs to a pricking-iron
// group (or to the reader that resolved a stored reference); holes share it,
// so an edited iron reshapes its holes at the next rebuild, and a hole never
// dangles when its group is deleted.
using TPrickingIronRef = std::shared_ptr<const TPrickingIron>;
