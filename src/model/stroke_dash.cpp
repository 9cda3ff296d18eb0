/*
 * Converts a stroke dash to and from the names and numbers that files store, and to the pen style
 * Qt paints with. Both name conversions scan one shared table, so a name written by one is read
 * back by the other.
 */
#include "model/stroke_dash.h"

#include <array>

namespace {

struct DashName {
    TStrokeDash dash;
    const char* name;
};

constexpr std::array<DashName, 6> kDashNames{{
    {TStrokeDash::Solid, "Solid"},
    {TStrokeDash::Dash, "Dash"},
    {TStrokeDash::Dot, "Dot"},
    {TStrokeDash::DashDot, "DashDot"},
    {TStrokeDash::DashDotDot, "DashDotDot"},
    {TStrokeDash::Custom, "Custom"},
}};

}  // namespace

QString strokeDashName(TStrokeDash dash) {
    for (const DashName& d : kDashNames)
        if (d.dash == dash)
            return QString::fromLatin1(d.name);
    // Reached only by a value outside the table; the result is still a name that
    // strokeDashFromName accepts.
    return QStringLiteral("Solid");
}

std::optional<TStrokeDash> strokeDashFromName(const QString& name) {
    for (const DashName& d : kDashNames)
        if (name == QLatin1String(d.name))
            return d.dash;
    return std::nullopt;
}

std::optional<TStrokeDash> strokeDashFromInt(int value) {
    // The cast relies on the enumerators running without gaps: 5 gives Custom, 6 and −1 give
    // nothing.
    if (value < 0 || value > static_cast<int>(TStrokeDash::Custom))
        return std::nullopt;
    return static_cast<TStrokeDash>(value);
}

Qt::PenStyle toPenStyle(TStrokeDash dash) {
    switch (dash) {
    case TStrokeDash::Dash: return Qt::DashLine;
    case TStrokeDash::Dot: return Qt::DotLine;
    case TStrokeDash::DashDot: return Qt::DashDotLine;
    case TStrokeDash::DashDotDot: return Qt::DashDotDotLine;
    case TStrokeDash::Solid:
    case TStrokeDash::Custom: break;
    }
    return Qt::SolidLine;
}
