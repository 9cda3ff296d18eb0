#pragma once

#include "core/json_writer.h"

#include <QJsonObject>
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

// Position of a blade letter in the blade-type choice of the iron editor
// (diamond, French, flat, round): "D" 0, "F" 1, "L" 2, "R" 3, anything else
// -1. Exact, case-sensitive.
int stitchTypeToIndex(const QString& bladeType);
// The blade letter at that position; an empty text outside 0 to 3.
QString indexToStitchType(int index);

// {"nm", "bt", "p", "w", "h", "a"}: the iron as the iron file stores it,
// numbers as text ("4.0").
JsonObject toJsonObjectFull(const TPrickingIron& iron);
// {"bt", "p"}: how a stitching hole stores its iron.
JsonObject toJsonObjectMinimal(const TPrickingIron& iron);

// Reads the full form; every key is required. "p" may use a decimal comma
// ("3,5"), the other numbers may not. Throws FormatError naming the key; the
// iron is left unchanged then.
void loadJson(TPrickingIron& iron, const QJsonObject& jo);
