/*
 * Converts one iron between memory and JSON, and blade letters to and from editor positions.
 * Writing has a full form for the iron file and a short one for holes; reading takes only the full
 * form, passing each number through a range check before the caller's iron is replaced.
 */
#include "model/pricking_iron.h"

#include "core/errors.h"
#include "model/pricking_iron_edit.h"
#include "core/json_read.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr std::array<char16_t, 4> kBladeLetters = {u'D', u'F', u'L', u'R'};

// A stored number as a single; one that would overflow is malformed rather
// than infinite.
float single(const QJsonObject& jo, const char* key, jsonread::DecimalComma comma) {
    const double value = jsonread::number(jo, key, comma);
    // Checked while still a double: 1e39 is finite here but does not fit a float.
    if (std::abs(value) > double(std::numeric_limits<float>::max()))
        throw FormatError(QStringLiteral("The value \"%1\" is out of range.").arg(QLatin1StringView(key)));
    return float(value);
}

// The same within the editor's range of the value.
float single(const QJsonObject& jo, const char* key, jsonread::DecimalComma comma, TPrickingIronRange range) {
    const float value = single(jo, key, comma);
    // The range is tested after narrowing, so a stored 0.1 equals the limit 0.1f; as a double it
    // would fall just below it. NaN fails both comparisons and is refused too.
    if (!range.contains(value))
        throw FormatError(QStringLiteral("The value \"%1\" is %2; the pricking-iron editor takes %3 to %4.")
                              .arg(QLatin1StringView(key))
                              .arg(double(value))
                              .arg(double(range.min))
                              .arg(double(range.max)));
    return value;
}

}  // namespace

int stitchTypeToIndex(const QString& bladeType) {
    // Also keeps at(0) below from reading an empty text.
    if (bladeType.size() != 1)
        return -1;
    for (std::size_t i = 0; i < kBladeLetters.size(); ++i)
        if (bladeType.at(0).unicode() == kBladeLetters[i])
            return int(i);
    return -1;
}

QString indexToStitchType(int index) {
    if (index < 0 || index >= int(kBladeLetters.size()))
        return {};
    return QString(QChar(kBladeLetters[std::size_t(index)]));
}

// Merging detects a changed group by comparing text built from this form, so a value omitted here
// would change unnoticed.
JsonObject toJsonObjectFull(const TPrickingIron& iron) {
    JsonObject jo;
    jo.reserve(6);
    jo.insert(QStringLiteral("nm"), iron.Name());
    jo.insert(QStringLiteral("bt"), iron.BladeType());
    jo.insert(QStringLiteral("p"), floatText(iron.Pitch()));
    jo.insert(QStringLiteral("w"), floatText(iron.Width()));
    jo.insert(QStringLiteral("h"), floatText(iron.Height()));
    jo.insert(QStringLiteral("a"), floatText(iron.Angle()));
    return jo;
}

// TPrickingIronResolver finds the iron again from these two values, trying the exact pitch before
// the letter alone.
JsonObject toJsonObjectMinimal(const TPrickingIron& iron) {
    JsonObject jo;
    jo.reserve(2);
    jo.insert(QStringLiteral("bt"), iron.BladeType());
    jo.insert(QStringLiteral("p"), floatText(iron.Pitch()));
    return jo;
}

void loadJson(TPrickingIron& iron, const QJsonObject& jo) {
    using jsonread::DecimalComma;
    // Filled separately and assigned last, so a throw midway leaves the caller's iron untouched.
    TPrickingIron read;
    read.setName(jsonread::string(jo, "nm"));
    if (read.Name().size() > kMaxIronNameLength)
        throw FormatError(QStringLiteral("The name is longer than %1 characters.").arg(kMaxIronNameLength));
    read.setBladeType(jsonread::string(jo, "bt"));
    // Irons saved under a locale with a decimal comma kept it in the pitch.
    read.setPitch(single(jo, "p", DecimalComma::Accept, kIronPitchRange));
    // Width may be 0, but height starts at 0.1, so a loaded iron has a positive longest side.
    read.setWidth(single(jo, "w", DecimalComma::Reject, kIronWidthRange));
    read.setHeight(single(jo, "h", DecimalComma::Reject, kIronHeightRange));
    read.setAngle(single(jo, "a", DecimalComma::Reject, kIronAngleRange));
    iron = read;
}
