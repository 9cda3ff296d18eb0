/*
 * Builds the text of an R14 DXF file from shapes given in canvas coordinates, where y points down.
 * The public Add operations settle the linetype and pass on to one private writer per entity kind,
 * which appends code and value lines to FEntities and notes the layer and linetype used. The
 * tables made from those notes stand before the entities in the file, so the head can be written
 * only when every layer and linetype is known. A caller either adds everything and calls writeTo,
 * or feeds the same shapes to a tables-only writer for the head and to a second writer whose
 * entities are handed on as they grow.
 */
#include "io/dxf_r14_writer.h"

#include "core/atomic_file.h"
#include "core/number_format.h"
#include "geometry/path_data.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

// The entities' text is kept in blocks of about this size, so a large
// drawing's text is never copied to grow it.
constexpr std::size_t kEntityBlockSize = 1 << 20;

// In upper case because it is also a key of FLinetypes and FLTypeDef, whose other keys pass
// through toUpper.
const QString kContinuous = QStringLiteral("CONTINUOUS");
const QString kLayerZero = QStringLiteral("0");

// Each point must pass through here exactly once: in the Add operations, or in writePathEntities
// for path data. A y of 0 becomes -0, which floatToDxfTo then writes as "-0".
TPointF yUp(TPointF p) { return {p.x, -p.y}; }

void appendLine(std::string& out, const char* text) {
    out += text;
    out += "\r\n";
}

// Converts to UTF-8 on each call, which suits the tables. For entities the converted layer and
// linetype names are kept in FLastLayerText and FLastLinetypeText instead.
void appendLine(std::string& out, const QString& text) {
    out += text.toStdString();
    out += "\r\n";
}

// The longest value, the lowest long long, takes 20 characters, so with CR LF 22 of the 24 are
// used and to_chars cannot run out of room.
void appendInt(std::string& out, long long value) {
    char buffer[24];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    *end++ = '\r';
    *end++ = '\n';
    out.append(buffer, std::size_t(end - buffer));
}

// Code and value lines of the fixed parts.
void appendPairs(std::string& out, std::initializer_list<const char*> lines) {
    for (const char* line : lines)
        appendLine(out, line);
}

// Writes no terminator and returns the end of the text; out needs room for
// numfmt::kGeneralMaxChars characters. Negative zero is settled here as "-0" and does not reach
// generalTo.
char* floatToDxfTo(char* out, double value) {
    if (value == 0.0 && std::signbit(value)) {
        *out++ = '-';
        *out++ = '0';
        return out;
    }
    return numfmt::generalTo(out, value);
}

void appendFloat(std::string& out, double value) {
    // The two extra characters are for the CR LF added behind the number.
    char buffer[numfmt::kGeneralMaxChars + 2];
    char* end = floatToDxfTo(buffer, value);
    *end++ = '\r';
    *end++ = '\n';
    out.append(buffer, std::size_t(end - buffer));
}

}  // namespace

QString floatToDxfText(double value) {
    char buffer[numfmt::kGeneralMaxChars];
    return QString::fromLatin1(buffer, floatToDxfTo(buffer, value) - buffer);
}

// With any content but Everything the group writers append nothing, yet layers, linetypes and
// patterns are still recorded, so a tables-only writer takes the same calls as a full one.
TDXFR14Writer::TDXFR14Writer(TContent content) : FWithText(content == TContent::Everything) { Clear(); }

void TDXFR14Writer::Clear() {
    FEntities.clear();
    FFullBlocks.clear();
    FFullBytes = 0;
    FLayers.clear();
    FLinetypes.clear();
    FLTypeDef.clear();
    // The remembered names have to go together with the maps. If they stayed, the next entity on
    // the same layer or linetype would take the shortcut and never be entered in the emptied
    // tables.
    FLastLayer.clear();
    FLastLinetype.clear();
    // Layer "0" and CONTINUOUS are listed even for an empty drawing: an empty layer name falls
    // back to the first, and every row of the layer table names the second.
    FLayers.emplace(kLayerZero, true);
    FLinetypes.emplace(kContinuous, true);
    FLTypeDef.emplace(kContinuous, std::vector<double>{});
}

// ---- Lines of the body ----------------------------------------------------------

void TDXFR14Writer::writeGroup(int code, const char* text) {
    if (!FWithText)
        return;
    appendInt(FEntities, code);
    appendLine(FEntities, text);
}

void TDXFR14Writer::writeGroup(int code, const QString& text) {
    if (!FWithText)
        return;
    appendInt(FEntities, code);
    appendLine(FEntities, text);
}

void TDXFR14Writer::writeGroupFloat(int code, double value) {
    if (!FWithText)
        return;
    appendInt(FEntities, code);
    appendFloat(FEntities, value);
}

// The code of y is 10 above that of x and the code of z 20 above: code 11 gives 11, 21 and 31. The
// drawing is flat, so z is always 0.
void TDXFR14Writer::writePoint(int code, TPointF p) {
    if (!FWithText)
        return;
    writeGroupFloat(code, p.x);
    writeGroupFloat(code + 10, p.y);
    writeGroup(code + 20, "0");
}

void TDXFR14Writer::writeExtrusion() {
    if (!FWithText)
        return;
    appendPairs(FEntities, {"210", "0", "220", "0", "230", "1"});
}

// ---- Angles -----------------------------------------------------------------------

double TDXFR14Writer::normalizeAngle360(double degrees) {
    // Taking away the whole turns, rounded down, brings negative angles up as well: -90 gives -90
    // + 360 = 270, and 450 gives 90.
    double v = degrees - std::floor(degrees / 360.0) * 360.0;
    if (v < 0.0)
        v += 360.0;
    if (v >= 360.0)  // a tiny negative value rounds up to 360
        v -= 360.0;
    return v;
}

// The shorter way round between two angles, both expected in 0 to 360: for 350 and 10 the
// difference is 340, so the result is 20.
double TDXFR14Writer::angleDistance(double a, double b) {
    const double d = std::abs(a - b);
    return d > 180.0 ? 360.0 - d : d;
}

// Counter-clockwise from the x axis, provided both points already have y up. A point on the centre
// gives 0, or 180 when its zero differences carry signs, so callers rule out a zero radius first.
double TDXFR14Writer::angleOfPoint(TPointF center, TPointF p) {
    return normalizeAngle360(std::atan2(double(p.y) - center.y, double(p.x) - center.x) * 180.0 / std::numbers::pi);
}

// From 350 to 10 this is -340, normalized to 20. Equal angles give 0, not a full turn.
double TDXFR14Writer::ccwSweep(double from, double to) { return normalizeAngle360(to - from); }

// ---- Tables' contents -------------------------------------------------------------

const QString& TDXFR14Writer::addLayer(const QString& name) {
    // The result refers to the caller's string or to kLayerZero, not to a key of the map, so it
    // must not outlive the argument.
    const QString& layer = name.isEmpty() ? kLayerZero : name;
    // Neighbouring entities mostly share a layer, so the map lookup and the conversion run only
    // when the name changes. writeEntityHead relies on FLastLayerText being up to date after this
    // call.
    if (layer != FLastLayer) {
        FLayers.emplace(layer, true);
        FLastLayer = layer;
        FLastLayerText = layer.toStdString();
    }
    return layer;
}

void TDXFR14Writer::addLinetype(const QString& name) {
    // Upper case makes names that differ only in case share one table entry; emplace leaves an
    // entry that is already there alone.
    if (!name.isEmpty())
        FLinetypes.emplace(name.toUpper(), true);
}

void TDXFR14Writer::registerLinetypeDef(const QString& name, const std::vector<double>& pattern) {
    if (name == FLastLinetype)
        return;  // registered when it was last written
    addLinetype(name);
    // emplace keeps the first pattern stored under a name. The pattern therefore has to be
    // registered before the entity is written, as writeColorAndLinetype stores an empty one for a
    // name it does not find.
    FLTypeDef.emplace(name.toUpper(), pattern);
}

// Positive lengths are drawn and negative ones are gaps, so {0.5, -0.25} is a dash of 0.5 and a
// gap of 0.25. A dot is a short dash of 0.05. Calling this also enters the linetype in the tables,
// so it should be called only for something that is to be written.
QString TDXFR14Writer::linetypeForDash(TStrokeDash dash) {
    static const QString dashName = QStringLiteral("FMX_DASH");
    static const QString dotName = QStringLiteral("FMX_DOT");
    static const QString dashDotName = QStringLiteral("FMX_DASHDOT");
    static const QString dashDotDotName = QStringLiteral("FMX_DASHDOTDOT");
    switch (dash) {
    case TStrokeDash::Solid:
        registerLinetypeDef(kContinuous, {});
        return kContinuous;
    case TStrokeDash::Dot:
        registerLinetypeDef(dotName, {0.05, -0.25});
        return dotName;
    case TStrokeDash::DashDot:
        registerLinetypeDef(dashDotName, {0.5, -0.2, 0.05, -0.2});
        return dashDotName;
    case TStrokeDash::DashDotDot:
        registerLinetypeDef(dashDotDotName, {0.5, -0.2, 0.05, -0.2, 0.05, -0.2});
        return dashDotDotName;
    case TStrokeDash::Dash:
    case TStrokeDash::Custom:
        break;
    }
    // Dash and Custom both end here: a custom dash is written with the plain dash pattern.
    registerLinetypeDef(dashName, {0.5, -0.25});
    return dashName;
}

void TDXFR14Writer::writeColorAndLinetype(int colour, const QString& name) {
    // 256 means "by layer", which is also what a reader assumes when group 62 is absent, so it is
    // left out. Likewise an empty linetype name leaves out group 6.
    if (colour != 256 && FWithText) {
        appendLine(FEntities, "62");
        appendInt(FEntities, colour);
    }
    if (name.isEmpty())
        return;
    // Recording comes before the FWithText test below, so that a tables-only pass learns the name
    // too. The empty pattern only fills a gap: one registered earlier by linetypeForDash stays.
    if (name != FLastLinetype) {
        const QString upper = name.toUpper();
        addLinetype(upper);
        FLTypeDef.emplace(upper, std::vector<double>{});
        FLastLinetype = name;
        FLastLinetypeText = upper.toStdString();
    }
    if (!FWithText)
        return;
    appendLine(FEntities, "6");
    appendLine(FEntities, FLastLinetypeText.c_str());
}

// ---- Entities ---------------------------------------------------------------------

void TDXFR14Writer::writeEntityHead(const char* kind, const QString& layer, int colour, const QString& linetype) {
    // Blocks are changed only between entities, so an entity is never split and a block may pass
    // the limit by the length of its last one. The extra eighth of room takes that overrun without
    // a reallocation.
    if (FEntities.size() >= kEntityBlockSize) {
        FFullBytes += FEntities.size();
        FFullBlocks.push_back(std::move(FEntities));
        // A moved-from string has no specified content, so it is replaced before it is filled
        // again.
        FEntities = std::string();
        FEntities.reserve(kEntityBlockSize + kEntityBlockSize / 8);
    }
    writeGroup(0, kind);
    writeGroup(100, "AcDbEntity");
    // This runs without text as well, and it must come before FLastLayerText is written, since it
    // sets that text.
    addLayer(layer);
    if (FWithText) {
        appendLine(FEntities, "8");
        appendLine(FEntities, FLastLayerText.c_str());
    }
    writeColorAndLinetype(colour, linetype);
}

void TDXFR14Writer::writeLineEntity(TPointF p1, TPointF p2, const QString& layer, int colour,
                                    const QString& linetype) {
    writeEntityHead("LINE", layer, colour, linetype);
    writeGroup(100, "AcDbLine");
    writePoint(10, p1);
    writePoint(11, p2);
    writeExtrusion();
}

void TDXFR14Writer::writeCircleEntity(TPointF c, double radius, const QString& layer, int colour,
                                      const QString& linetype) {
    writeEntityHead("CIRCLE", layer, colour, linetype);
    writeGroup(100, "AcDbCircle");
    writePoint(10, c);
    writeGroupFloat(40, radius);
    writeExtrusion();
}

void TDXFR14Writer::writeEllipseEntity(TPointF c, double rx, double ry, double rotationDeg, const QString& layer,
                                       int colour, const QString& linetype) {
    // An ellipse without extent writes no entity, but its layer still appears in the table.
    if (rx <= 0.0 || ry <= 0.0) {
        addLayer(layer);
        return;
    }
    // Rx's direction with y up; readers take a ratio above 1 as damage, so
    // the longer axis is the major one (Ry lies a quarter turn from Rx).
    const double a = -rotationDeg * std::numbers::pi / 180.0;
    // For rx 2, ry 5 and a rotation of 30, a is -30 degrees. Ry is longer, so major is 5, the
    // ratio 0.4 and the axis (-sin a, cos a) = (0.5, 0.866), which gives the axis end (2.5, 4.33).
    double ux = std::cos(a), uy = std::sin(a);
    double major = rx, ratio = ry / rx;
    if (ry > rx) {
        major = ry;
        ratio = rx / ry;
        ux = 0.0 - std::sin(a);
        uy = std::cos(a);
    }
    // cos and sin of a quarter turn leave 1e-17 instead of 0; and + 0 turns a
    // negated zero into zero: the axis has no sign to keep.
    const auto end = [major](double u) { return std::abs(u) < 1e-12 ? 0.0f : float(u * major) + 0.0f; };
    const TPointF m(end(ux), end(uy));
    writeEntityHead("ELLIPSE", layer, colour, linetype);
    writeGroup(100, "AcDbEllipse");
    writePoint(10, c);
    // The end of the major axis is relative to the centre, not a position in the drawing, so the
    // centre must not be added.
    writePoint(11, m);
    writeGroupFloat(40, ratio);
    // The start and end parameters are in radians, unlike the degrees of an ARC; 0 to 2 pi is the
    // closed ellipse.
    writeGroup(41, "0");
    writeGroupFloat(42, 2.0 * std::numbers::pi);
    writeExtrusion();
}

void TDXFR14Writer::writeSplineEntity(TPointF p0, TPointF p1, TPointF p2, TPointF p3, const QString& layer,
                                      int colour, const QString& linetype) {
    writeEntityHead("SPLINE", layer, colour, linetype);
    writeGroup(100, "AcDbSpline");
    // A cubic Bezier as a spline of degree 3 with 4 control points needs 4 + 3 + 1 = 8 knots. Four
    // zeros and four ones make the curve start at p0, end at p3 and equal the Bezier in between.
    // The counts must agree with the knot and point lines that follow.
    if (FWithText) {
        appendPairs(FEntities, {"70", "8", "71", "3", "72", "8", "73", "4", "74", "0"});
        appendPairs(FEntities,
                    {"40", "0", "40", "0", "40", "0", "40", "0", "40", "1", "40", "1", "40", "1", "40", "1"});
    }
    writePoint(10, p0);
    writePoint(10, p1);
    writePoint(10, p2);
    writePoint(10, p3);
    writeExtrusion();
}

void TDXFR14Writer::writeArcEntity(TPointF c, TPointF a, TPointF b, double absSweep, const QString& layer,
                                   int colour, const QString& linetype, double angleTol) {
    // Registered first, so the layer is listed even when one of the returns below drops the arc.
    const QString& layerName = addLayer(layer);
    float rA = float(std::hypot(double(a.x) - c.x, double(a.y) - c.y));
    float rB = float(std::hypot(double(b.x) - c.x, double(b.y) - c.y));
    if (rA <= 0.0f && rB <= 0.0f)
        return;
    // An end lying on the centre gives no radius of its own and takes that of the other end, which
    // keeps the mean below from being halved.
    if (rA <= 0.0f)
        rA = rB;
    if (rB <= 0.0f)
        rB = rA;
    const double radius = (double(rA) + double(rB)) / 2.0;
    const double aA = angleOfPoint(c, a);
    const double aB = angleOfPoint(c, b);
    // Only the size of the sweep counts here. One of 0 or of whole turns normalizes to 0 and
    // writes no arc.
    const double s = normalizeAngle360(std::abs(absSweep));
    if (s == 0.0)
        return;
    // DXF draws an arc counter-clockwise from start to end, so the order of the ends decides which
    // side is covered. With a at 0, b at 90 and a sweep of 270, a to b covers 90 and misses by
    // 180, while b to a covers 270 and misses by 0, so the arc starts at b.
    const double dAB = angleDistance(ccwSweep(aA, aB), s);
    const double dBA = angleDistance(ccwSweep(aB, aA), s);
    double start = aA, end = aB;
    // Near a half turn both orders fit equally well and rounding would pick one at random. Within
    // angleTol the caller's order stands, which is why addToDXF orders the ends by the sign of the
    // sweep.
    if (dBA <= dAB && std::abs(dAB - dBA) > angleTol) {
        start = aB;
        end = aA;
    }
    writeEntityHead("ARC", layerName, colour, linetype);
    writeGroup(100, "AcDbCircle");
    writePoint(10, c);
    writeGroupFloat(40, radius);
    // An ARC has two parts: centre and radius belong to the circle part above, the angles in
    // degrees to this one, so the groups cannot be moved across this marker.
    writeGroup(100, "AcDbArc");
    writeGroupFloat(50, start);
    writeGroupFloat(51, end);
    writeExtrusion();
}

void TDXFR14Writer::writePathEntities(const TPathData& path, const QString& layer, int colour,
                                      const QString& linetype) {
    const QString& layerName = addLayer(layer);
    TPointF current, start;
    const qsizetype n = path.count();
    for (qsizetype i = 0; i < n; ++i) {
        const TPathPoint& pp = path[i];
        // Path data arrives with y still down and is turned here, point by point, so AddPathData
        // must not turn it beforehand.
        const TPointF p = yUp(pp.point);
        switch (pp.kind) {
        case TPathPointKind::MoveTo:
            current = start = p;
            break;
        case TPathPointKind::LineTo:
            writeLineEntity(current, p, layerName, colour, linetype);
            current = p;
            break;
        case TPathPointKind::CurveTo: {
            // A curve takes three points in a row: two control points and the end. With 6 points
            // and a curve at index 4, index 6 would be needed, so the path ends there.
            if (i + 2 >= n)
                return;  // a cubic cut short: what came before stands
            const TPointF c2 = yUp(path[i + 1].point), e = yUp(path[i + 2].point);
            writeSplineEntity(current, p, c2, e, layerName, colour, linetype);
            current = e;
            // Together with the loop's own step this passes the second control point and the end
            // point.
            i += 2;
            break;
        }
        case TPathPointKind::Close:
            // A figure whose last point already meets its start gets no closing line of zero
            // length.
            if (std::abs(current.x - start.x) > 0.000001f || std::abs(current.y - start.y) > 0.000001f)
                writeLineEntity(current, start, layerName, colour, linetype);
            // Segments that follow a Close without a new MoveTo go on from the figure's start.
            current = start;
            break;
        }
    }
}

// ---- Public entity operations -----------------------------------------------------

void TDXFR14Writer::AddLine(TPointF P1, TPointF P2, const QString& Layer, int ColorACI) {
    // Without a dash or a name no linetype group is written, so the line takes the linetype of its
    // layer.
    writeLineEntity(yUp(P1), yUp(P2), Layer, ColorACI, QString());
}
void TDXFR14Writer::AddLine(TPointF P1, TPointF P2, const QString& Layer, int ColorACI, TStrokeDash Dash) {
    // linetypeForDash is evaluated as an argument, so the pattern is registered before the
    // entity's head asks for the name.
    writeLineEntity(yUp(P1), yUp(P2), Layer, ColorACI, linetypeForDash(Dash));
}
void TDXFR14Writer::AddLine(TPointF P1, TPointF P2, const QString& Layer, int ColorACI,
                            const QString& LineTypeName) {
    // A name that has no pattern yet is listed in the linetype table with an empty one.
    writeLineEntity(yUp(P1), yUp(P2), Layer, ColorACI, LineTypeName);
}

void TDXFR14Writer::AddCircle(TPointF Center, double Radius, const QString& Layer, int ColorACI) {
    writeCircleEntity(yUp(Center), Radius, Layer, ColorACI, QString());
}
void TDXFR14Writer::AddCircle(TPointF Center, double Radius, const QString& Layer, int ColorACI, TStrokeDash Dash) {
    writeCircleEntity(yUp(Center), Radius, Layer, ColorACI, linetypeForDash(Dash));
}
void TDXFR14Writer::AddCircle(TPointF Center, double Radius, const QString& Layer, int ColorACI,
                              const QString& LineTypeName) {
    writeCircleEntity(yUp(Center), Radius, Layer, ColorACI, LineTypeName);
}

void TDXFR14Writer::AddEllipse(TPointF Center, double Rx, double Ry, double RotationDeg, const QString& Layer,
                               int ColorACI) {
    // RotationDeg stays clockwise as on the canvas; writeEllipseEntity negates it to suit y up.
    writeEllipseEntity(yUp(Center), Rx, Ry, RotationDeg, Layer, ColorACI, QString());
}
void TDXFR14Writer::AddEllipse(TPointF Center, double Rx, double Ry, double RotationDeg, const QString& Layer,
                               int ColorACI, TStrokeDash Dash) {
    // Tested before linetypeForDash runs, so an ellipse that is not written adds no linetype to
    // the tables.
    if (Rx <= 0.0 || Ry <= 0.0) {
        addLayer(Layer);
        return;
    }
    writeEllipseEntity(yUp(Center), Rx, Ry, RotationDeg, Layer, ColorACI, linetypeForDash(Dash));
}
void TDXFR14Writer::AddEllipse(TPointF Center, double Rx, double Ry, double RotationDeg, const QString& Layer,
                               int ColorACI, const QString& LineTypeName) {
    writeEllipseEntity(yUp(Center), Rx, Ry, RotationDeg, Layer, ColorACI, LineTypeName);
}

void TDXFR14Writer::AddBezierSpline(TPointF P0, TPointF P1, TPointF P2, TPointF P3, const QString& Layer,
                                    int ColorACI) {
    // Turning the four control points turns the whole curve, as a Bezier follows any linear map of
    // its points.
    writeSplineEntity(yUp(P0), yUp(P1), yUp(P2), yUp(P3), Layer, ColorACI, QString());
}
void TDXFR14Writer::AddBezierSpline(TPointF P0, TPointF P1, TPointF P2, TPointF P3, const QString& Layer,
                                    int ColorACI, TStrokeDash Dash) {
    writeSplineEntity(yUp(P0), yUp(P1), yUp(P2), yUp(P3), Layer, ColorACI, linetypeForDash(Dash));
}
void TDXFR14Writer::AddBezierSpline(TPointF P0, TPointF P1, TPointF P2, TPointF P3, const QString& Layer,
                                    int ColorACI, const QString& LineTypeName) {
    writeSplineEntity(yUp(P0), yUp(P1), yUp(P2), yUp(P3), Layer, ColorACI, LineTypeName);
}

void TDXFR14Writer::AddArcCenterTwoPointsAbsSweep(TPointF Center, TPointF PtA, TPointF PtB, double AbsSweepDeg,
                                                  const QString& Layer, int ColorACI, const QString& LineTypeName,
                                                  double AngleTolDeg, double /*RadiusTol*/) {
    // Turning y reverses the sense of rotation, but AbsSweepDeg has no sign and needs no change;
    // writeArcEntity measures the angles from the turned points.
    writeArcEntity(yUp(Center), yUp(PtA), yUp(PtB), AbsSweepDeg, Layer, ColorACI, LineTypeName, AngleTolDeg);
}
void TDXFR14Writer::AddArcCenterTwoPointsAbsSweep(TPointF Center, TPointF PtA, TPointF PtB, double AbsSweepDeg,
                                                  const QString& Layer, int ColorACI, TStrokeDash Dash,
                                                  double AngleTolDeg, double /*RadiusTol*/) {
    writeArcEntity(yUp(Center), yUp(PtA), yUp(PtB), AbsSweepDeg, Layer, ColorACI, linetypeForDash(Dash),
                   AngleTolDeg);
}

void TDXFR14Writer::AddPathData(const TPathData& Path, const QString& Layer, int ColorACI) {
    writePathEntities(Path, Layer, ColorACI, QString());
}
void TDXFR14Writer::AddPathData(const TPathData& Path, const QString& Layer, int ColorACI, TStrokeDash Dash) {
    writePathEntities(Path, Layer, ColorACI, linetypeForDash(Dash));
}
void TDXFR14Writer::AddPathData(const TPathData& Path, const QString& Layer, int ColorACI,
                                const QString& LineTypeName) {
    writePathEntities(Path, Layer, ColorACI, LineTypeName);
}

// ---- The file -----------------------------------------------------------------------

void TDXFR14Writer::writeLinetypeTable(std::string& out) const {
    // The list ends with the code 70, whose value, the number of entries, is appended next. Codes
    // and values must keep alternating line by line, here and at 73 below.
    appendPairs(out, {"0", "TABLE", "2", "LTYPE", "5", "5", "100", "AcDbSymbolTable", "70"});
    appendInt(out, qsizetype(FLinetypes.size()));
    for (const auto& [name, used] : FLinetypes) {
        const auto def = FLTypeDef.find(name);
        static const std::vector<double> none;
        const std::vector<double>& pattern = def != FLTypeDef.end() ? def->second : none;
        double total = 0.0;
        // Gaps are negative, so the length of one repeat needs absolute values: {0.5, -0.25} gives
        // 0.75.
        for (double e : pattern)
            total += std::abs(e);
        appendPairs(out, {"0", "LTYPE", "2"});
        appendLine(out, name);
        appendPairs(out, {"70", "0", "3", "FMX dash", "72", "65", "73"});
        appendInt(out, qsizetype(pattern.size()));
        appendLine(out, "40");
        appendFloat(out, total);
        for (double e : pattern) {
            appendLine(out, "49");
            appendFloat(out, e);
        }
    }
    appendPairs(out, {"0", "ENDTAB"});
}

void TDXFR14Writer::writeLayerTable(std::string& out) const {
    appendPairs(out, {"0", "TABLE", "2", "LAYER", "5", "2", "100", "AcDbSymbolTable", "70"});
    appendInt(out, qsizetype(FLayers.size()));
    for (const auto& [name, used] : FLayers) {
        appendPairs(out, {"0", "LAYER", "2"});
        appendLine(out, name);
        // Entities written with colour 256 take colour 7 from here. CONTINUOUS must exist in the
        // linetype table, which Clear sees to.
        appendPairs(out, {"70", "0", "62", "7", "6", "CONTINUOUS"});
    }
    appendPairs(out, {"0", "ENDTAB"});
}

void TDXFR14Writer::writeTablesSection(std::string& out) const {
    appendPairs(out, {"0", "SECTION", "2", "TABLES"});
    // Linetypes come first because the rows of the layer table refer to them by name.
    writeLinetypeTable(out);
    writeLayerTable(out);
    appendPairs(out, {"0", "ENDSEC"});
}

// Call it only after every shape has been added to this writer, since layers and linetypes
// recorded later would be missing from the tables. It leaves the ENTITIES section open for kEnd to
// close.
void TDXFR14Writer::writeHead(TFunctionRef<void(QByteArrayView)> put) const {
    std::string head;
    // Metric drawing, millimetre units: without them readers take the
    // numbers for inches or for no unit at all.
    appendPairs(head, {"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1014", "9", "$HANDSEED", "5", "100",
                       "9", "$MEASUREMENT", "70", "1", "9", "$INSUNITS", "70", "4", "0", "ENDSEC"});
    writeTablesSection(head);
    appendPairs(head, {"0", "SECTION", "2", "ENTITIES"});
    // The view points into a local string, so put has to use or copy the bytes before it returns.
    put(QByteArrayView(head.data(), qsizetype(head.size())));
}

namespace {

const QByteArrayView kEnd("0\r\nENDSEC\r\n0\r\nEOF\r\n");

}  // namespace

// Changes nothing, so it can be repeated, but it covers only the text still held: entities already
// given away by handOnEntities are not in it.
void TDXFR14Writer::writeTo(TFunctionRef<void(QByteArrayView)> put) const {
    writeHead(put);
    for (const std::string& block : FFullBlocks)
        put(QByteArrayView(block.data(), qsizetype(block.size())));
    put(QByteArrayView(FEntities.data(), qsizetype(FEntities.size())));
    put(kEnd);
}

std::size_t TDXFR14Writer::entityBytesHeld() const { return FFullBytes + FEntities.size(); }

void TDXFR14Writer::handOnEntities(TFunctionRef<void(QByteArrayView)> put) {
    for (const std::string& block : FFullBlocks)
        put(QByteArrayView(block.data(), qsizetype(block.size())));
    // Only the text is dropped. The tables and the remembered names stay, so the entities that
    // follow read the same as if nothing had been handed on.
    FFullBlocks.clear();
    FFullBytes = 0;
    put(QByteArrayView(FEntities.data(), qsizetype(FEntities.size())));
    FEntities.clear();  // its room is used again
}

// Writes no head: the caller must already have put one that covers these entities, as
// writeDxfDocument does with its tables-only writer.
void TDXFR14Writer::writeEntitiesAndEnd(TFunctionRef<void(QByteArrayView)> put) {
    handOnEntities(put);
    put(kEnd);
}

QByteArray TDXFR14Writer::fileText() const {
    QByteArray out;
    writeTo([&out](QByteArrayView piece) { out.append(piece); });
    return out;
}

void TDXFR14Writer::SaveToFile(const QString& FileName) const {
    // The pieces go to the file straight from the blocks, without first joining them in memory as
    // fileText does.
    writeFileAtomicallyInPieces(FileName, [this](const FilePieceWriter& write) { writeTo(write); });
}
