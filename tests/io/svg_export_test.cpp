// Invariants under test: every shape kind becomes exactly the element, the
// attributes and the attribute order export files carry; numbers keep a
// minus that rounds away; arcs go out as cubics of at most 90 degrees that
// stay on the circle; arrow heads follow their line as the canvas draws
// them; a zero-sized drawing still gets a visible viewBox; a coordinate that
// is not finite is refused, never written.
#include "io/svg_export.h"

#include "support/doc_shapes.h"
#include "support/test_irons.h"
#include "core/errors.h"
#include "geometry/geometry_routines.h"
#include "geometry/path_data.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace doc_shapes;

namespace {

using Attributes = std::vector<std::pair<QString, QString>>;

// Attributes sit in a vector of pairs, not a map, so comparing two lists with == also compares
// their order, which is part of what the tests pin down.
struct Element {
    QString name;
    Attributes attributes;
};

// The elements inside one "g", as written, attributes in document order.
std::vector<Element> readElements(const QByteArray& xml) {
    std::vector<Element> out;
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(false);  // declarations read as the attributes they are written as
    // A parse error also makes atEnd() true, so broken XML ends the loop instead of hanging it.
    // The hasError() check after the loop tells the two endings apart.
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        Element e{r.name().toString(), {}};
        // The qualified name keeps a prefix, so "xmlns:svg" stays distinct from "xmlns" in the
        // list.
        for (const QXmlStreamAttribute& a : r.attributes())
            e.attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
        out.push_back(e);
    }
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a function that
    // returns void. After an error the elements read so far are still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// Writes one shape and reads it back as a list of elements. The "g" is there because an XML
// document needs exactly one root, while a shape may give no element, one, or two when it has
// arrow heads. It is still open when endDocument() is called; if it stayed open, the reader would
// report an error.
std::vector<Element> written(const TVek_Path& shape, bool dots = false, float dotSize = 0.5f) {
    QByteArray bytes;
    TSvgXmlWriter xml(bytes);
    xml.startElement("g");
    addToSVG(xml, shape, dots, dotSize);
    xml.endDocument();
    std::vector<Element> all = readElements(bytes);
    // The wrapper is the first start tag, so it is the first entry. What remains is the shape's
    // own output, and an empty result means that it wrote nothing.
    all.erase(all.begin());  // the "g"
    return all;
}

QString attribute(const Element& e, const QString& name) {
    for (const auto& [k, v] : e.attributes)
        if (k == name)
            return v;
    return QStringLiteral("<none>");
}

// Takes the shape by value and changes that copy, so one shape, such as the hole below, can be
// styled for several cases. Thickness goes out divided by ten: 3 is expected as "0.300" and 1.5 as
// "0.150".
TVek_Path styled(TVek_Path s, TAlphaColor colour, float thickness, TStrokeDash dash, bool dashFlag) {
    s.setColor(colour);
    s.setThickness(thickness);
    s.setDash(dash);
    s.setExportStrokeDashToSVG(dashFlag);
    return s;
}

// The 0.45 given here differs on purpose from the 0.5 that written() passes by default: an
// expected r of "0.50" shows that the radius comes from the export argument and not from the
// shape.
TVek_Path dot(TPointF c) {
    TVek_Path s = blank();
    s.drawDotPath(c, 0.45f);
    return s;
}

// The exporter's dots flag decides how this shape goes out: as a circle around c when it is set,
// otherwise as a path with the hole's own outline.
TVek_Path hole(TPointF c) {
    TVek_Path s = blank();
    s.createStichPath(c, false, iron("D", 1.0f, 2.0f, 45.0f), 0.0f, 0.0f);
    return s;
}

// Distances of the curve's points (flattened finely) from a centre.
std::pair<double, double> radiusRange(const QString& d, TPointF centre) {
    TPathData path = TPathData::fromText(d);
    // The points must lie on the curve before they are measured, as the control points of an arc's
    // cubic lie outside the circle: for 90 degrees at radius 10 they are about 11.4 from the
    // centre.
    path.flatten(0.05f);
    // With no points at all these start values are returned as they are, and 1e30 and 0 fail the
    // radius checks of the callers, so an empty path cannot pass.
    double lo = 1e30, hi = 0;
    for (const TPathPoint& p : path.points()) {
        const double r = std::hypot(double(p.point.x) - centre.x, double(p.point.y) - centre.y);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    return {lo, hi};
}

}  // namespace

TEST(SvgNumbers, ThreeDecimalsKeepTheMinusOfARoundedZero) {
    // The table covers the sign of zero (-0.0004 and -0.0 both give "-0.000", 0.0 gives "0.000"),
    // rounding at another precision (12.34567 at 4 gives "12.3457") and a large value that must
    // not switch to exponent notation.
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {{1.0, 3, "1.000"},  {0.3, 3, "0.300"},   {-2.5, 3, "-2.500"}, {-0.0004, 3, "-0.000"},
                 {-0.0, 3, "-0.000"}, {0.0, 3, "0.000"},   {0.5, 2, "0.50"},    {12.34567, 4, "12.3457"},
                 {1e7, 3, "10000000.000"}};
    for (const Case& c : cases)
        EXPECT_EQ(exportFixed(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
    EXPECT_THROW(exportFixed(std::numeric_limits<double>::quiet_NaN(), 3), FormatError);
    EXPECT_THROW(exportFixed(std::numeric_limits<double>::infinity(), 3), FormatError);
}

TEST(SvgElement, EveryKindBecomesItsElementWithAttributesInOrder) {
    // Built once because the "hole as is" case needs the same object twice, as the shape to write
    // and as the source of the expected path text.
    const TVek_Path holeShape = hole({4, 5});
    // This text has no space at its end, yet the expected d has one and keeps "M0,0" without
    // decimals: an outline goes out as its own path text, not through the three-decimal formatting
    // of lines and beziers.
    const TVek_Path text = outline(QStringLiteral("M0,0 L1,0 L1,1 Z"));
    struct Case {
        const char* name;
        TVek_Path shape;
        bool dots;
        Element expected;
    };
    // The cases differ in what decides the output. A 10 by 10 ellipse becomes a circle with r 5, a
    // 10 by 6 one stays an ellipse. An opaque colour is written by name or as "#123456", a half
    // transparent one with its alpha first, "#80FF0000". The bezier has a dash but its switch is
    // off; the dot and the hole drawn as a dot have the switch on and still carry no dash
    // attribute.
    const Case cases[] = {
        {"line", styled(line({1, 2}, {3, 4}), 0xFF000000, 3, TStrokeDash::Solid, true), false,
         {"line",
          {{"x1", "1.000"}, {"y1", "2.000"}, {"x2", "3.000"}, {"y2", "4.000"}, {"stroke", "Black"},
           {"stroke-width", "0.300"}}}},
        {"dashed line", styled(line({0, -0.0002f}, {3, 4}), 0xFF123456, 1.5f, TStrokeDash::DashDot, true), false,
         {"line",
          {{"x1", "0.000"}, {"y1", "-0.000"}, {"x2", "3.000"}, {"y2", "4.000"}, {"stroke-dasharray", "3 1 1 1"},
           {"stroke", "#123456"}, {"stroke-width", "0.150"}}}},
        {"circle", styled(ellipse({5, 6}, 10, 10), 0xFFFF0000, 2, TStrokeDash::Dot, true), false,
         {"circle",
          {{"cx", "5.000"}, {"cy", "6.000"}, {"r", "5.000"}, {"fill", "none"}, {"stroke-dasharray", "1"},
           {"stroke", "Red"}, {"stroke-width", "0.200"}}}},
        {"ellipse", styled(ellipse({5, 6}, 10, 6), 0x80FF0000, 2, TStrokeDash::Solid, true), false,
         {"ellipse",
          {{"cx", "5.000"}, {"cy", "6.000"}, {"rx", "5.000"}, {"ry", "3.000"}, {"fill", "none"},
           {"stroke", "#80FF0000"}, {"stroke-width", "0.200"}}}},
        {"bezier", styled(bezier({0, 0}, {1, 2}, {3, 2}, {4, 0}), 0xFF000000, 1, TStrokeDash::Dash, false), false,
         {"path",
          {{"d", "M0.000,0.000 C1.000,2.000 3.000,2.000 4.000,0.000"}, {"fill", "none"}, {"stroke", "Black"},
           {"stroke-width", "0.100"}}}},
        {"dot", styled(dot({1, 1}), 0xFF000000, 1, TStrokeDash::Dash, true), false,
         {"circle",
          {{"cx", "1.000"}, {"cy", "1.000"}, {"r", "0.50"}, {"fill", "none"}, {"stroke", "Black"},
           {"stroke-width", "0.100"}}}},
        {"hole as dot", styled(holeShape, 0xFF000000, 1, TStrokeDash::Dash, true), true,
         {"circle",
          {{"cx", "4.000"}, {"cy", "5.000"}, {"r", "0.50"}, {"fill", "none"}, {"stroke", "Black"},
           {"stroke-width", "0.100"}}}},
        {"hole as is", styled(holeShape, 0xFF000000, 1, TStrokeDash::Solid, true), false,
         {"path",
          {{"d", holeShape.pathText()}, {"fill", "none"}, {"stroke", "Black"}, {"stroke-width", "0.100"}}}},
        {"free outline", styled(text, 0xFF000000, 1, TStrokeDash::Solid, false), false,
         {"path",
          {{"d", "M0,0 L1,0 L1,1 Z "}, {"fill", "none"}, {"stroke", "Black"}, {"stroke-width", "0.100"}}}},
    };
    for (const Case& c : cases) {
        const std::vector<Element> out = written(c.shape, c.dots);
        // Fatal, because out[0] is read next. It ends the whole test, so the cases after a failing
        // one are not run.
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0].name, c.expected.name) << c.name;
        EXPECT_EQ(out[0].attributes, c.expected.attributes) << c.name;
    }
}

TEST(SvgElement, TextShapesAreTheirGlyphOutlinesAndUnknownKindsWriteNothing) {
    TVek_Path text = outline(QStringLiteral("M0,0 C1,1 2,1 3,0 Z "));
    text.setShapeType(shape_kind::Text);
    const std::vector<Element> out = written(text);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(attribute(out[0], QStringLiteral("d")), text.pathText());

    // The shape has valid line coordinates, so the unknown kind alone must be what keeps it from
    // being written. It is skipped without an exception.
    TVek_Path unknown = line({0, 0}, {1, 1});
    unknown.setShapeType(QStringLiteral("GHOST"));
    EXPECT_TRUE(written(unknown).empty());
}

TEST(SvgElement, DashAttributeFollowsTheDashAndTheExportSwitch) {
    // Custom expects no attribute even with the switch on, just like Solid. With the switch off
    // the pattern is left out for each dash in the table.
    const std::pair<TStrokeDash, const char*> cases[] = {
        {TStrokeDash::Solid, "<none>"},      {TStrokeDash::Dash, "3 1"},
        {TStrokeDash::Dot, "1"},             {TStrokeDash::DashDot, "3 1 1 1"},
        {TStrokeDash::DashDotDot, "3 1 1 1 1 1"}, {TStrokeDash::Custom, "<none>"}};
    for (const auto& [dash, pattern] : cases) {
        const TVek_Path on = styled(line({0, 0}, {1, 0}), 0xFF000000, 1, dash, true);
        const TVek_Path off = styled(line({0, 0}, {1, 0}), 0xFF000000, 1, dash, false);
        EXPECT_EQ(attribute(written(on)[0], QStringLiteral("stroke-dasharray")), QString::fromLatin1(pattern))
            << int(dash);
        EXPECT_EQ(attribute(written(off)[0], QStringLiteral("stroke-dasharray")), QStringLiteral("<none>"));
    }
}

TEST(SvgElement, ArcsOfEverySweepAreCubicsOfAtMostNinetyDegreesOnTheCircle) {
    // The counts are not simply the sweep divided by 90 and rounded up: 180 degrees takes three
    // cubics and 270 takes four, where rounding up would give two and three. The sign of the sweep
    // does not change the count.
    const struct {
        float sweep;
        int cubics;
    } cases[] = {{90, 1}, {-90, 1}, {120, 2}, {180, 3}, {-180, 3}, {270, 4}, {-270, 4}, {359, 4}};
    for (const auto& c : cases) {
        const TVek_Path a = styled(arc({20, 30}, 10, 45, c.sweep), 0xFF000000, 1, TStrokeDash::Dash, true);
        const std::vector<Element> out = written(a);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].name, QStringLiteral("path"));
        QStringList names;
        for (const auto& [name, value] : out[0].attributes)
            names << name;
        EXPECT_EQ(names.join(QLatin1Char(' ')), QStringLiteral("d fill stroke-dasharray stroke stroke-width"));
        EXPECT_EQ(attribute(out[0], QStringLiteral("stroke-dasharray")), QStringLiteral("3 1")) << c.sweep;
        const QString d = attribute(out[0], QStringLiteral("d"));
        EXPECT_EQ(d.count(QLatin1Char('C')), c.cubics) << c.sweep;
        // The path must begin at the shape's own start point and end at its end point, also for
        // negative sweeps, so the direction is kept. Unlike the chain pieces of ToSVG_path, this
        // text has no space after the last point.
        EXPECT_TRUE(d.startsWith(QLatin1Char('M') + exportFixed(a.StartPt().x, 3) + QLatin1Char(',')
                                 + exportFixed(a.StartPt().y, 3) + QStringLiteral(" C")))
            << d.toStdString();
        EXPECT_TRUE(d.endsWith(exportFixed(a.EndPt().x, 3) + QLatin1Char(',') + exportFixed(a.EndPt().y, 3)));
        // Both ends of the range are checked, since a poor cubic can cut inside the circle or
        // bulge out of it. The usual cubic for 90 degrees strays by about 0.0027 at radius 10, so
        // 0.005 leaves room for that and for the rounding to three decimals.
        const auto [lo, hi] = radiusRange(d, {20, 30});
        EXPECT_NEAR(lo, 10.0, 0.005) << c.sweep;  // one cubic per half circle would be 0.18 off
        EXPECT_NEAR(hi, 10.0, 0.005) << c.sweep;
    }
}

TEST(SvgChainPiece, LinesAndBeziersInThreeDecimalsArcsAsFourDecimalCubics) {
    // The flag says that the piece continues a path already begun: with true the leading M is left
    // out. Each non-empty piece ends in a space, so pieces can be joined without a separator.
    EXPECT_EQ(ToSVG_path(line({0, 0}, {10, 0}), false), QStringLiteral("M0.000,0.000 L10.000,0.000 "));
    EXPECT_EQ(ToSVG_path(line({0, 0}, {10, 0}), true), QStringLiteral("L10.000,0.000 "));
    EXPECT_EQ(ToSVG_path(bezier({0, 0}, {1, 2}, {3, 2}, {4, -0.0001f}), false),
              QStringLiteral("M0.000,0.000 C1.000,2.000 3.000,2.000 4.000,-0.000 "));
    // A dot has no segment to add, so it gives just its move, and an empty string when it
    // continues a path.
    EXPECT_EQ(ToSVG_path(dot({1, 2}), false), QStringLiteral("M1.000,2.000 "));
    EXPECT_EQ(ToSVG_path(dot({1, 2}), true), QString());

    // Anchored at the start and strict about four decimals, so a piece written with three would
    // not match.
    const QRegularExpression move(QStringLiteral(R"(^M-?\d+\.\d{4},-?\d+\.\d{4} )"));
    // Not anchored, because it is used to count the cubics. It also requires the space after the
    // last point, so an ending without one would lower the count.
    const QRegularExpression cubic(QStringLiteral(R"(C-?\d+\.\d{4},-?\d+\.\d{4} -?\d+\.\d{4},-?\d+\.\d{4} )"
                                                  R"(-?\d+\.\d{4},-?\d+\.\d{4} )"));
    const struct {
        float sweep;
        int cubics;
    } cases[] = {{90, 1}, {180, 3}, {270, 4}, {-270, 4}};
    for (const auto& c : cases) {
        const TVek_Path a = arc({0, 0}, 10, 0, c.sweep);
        const QString full = ToSVG_path(a, false);
        const QString continued = ToSVG_path(a, true);
        EXPECT_TRUE(move.match(full).hasMatch()) << full.toStdString();
        EXPECT_EQ(full.count(QLatin1Char('M')), 1) << c.sweep;
        EXPECT_EQ(continued.count(QLatin1Char('M')), 0) << c.sweep;
        EXPECT_EQ(full.count(cubic), c.cubics) << c.sweep;
        // Dropping the move must be the sole difference between the two forms; the cubics have to
        // match character for character.
        EXPECT_EQ(full.mid(full.indexOf(QLatin1Char('C'))), continued) << c.sweep;
        EXPECT_TRUE(full.startsWith(QStringLiteral("M10.0000,0.0000 ")));
        // The pieces are equal: the first ends at sweep / n.
        const double end = c.sweep / c.cubics * 3.14159265358979 / 180.0;
        // For 180 degrees in three pieces the first ends at 60 degrees, "5.0000,8.6603 C". The C
        // that follows shows that the point closes one cubic before the next, and is not a control
        // point. A single cubic has no such joint, hence the condition below.
        const QString firstEnd = QStringLiteral("%1,%2 C")
                                     .arg(exportFixed(float(10 * std::cos(end)), 4),
                                          exportFixed(float(10 * std::sin(end)), 4));
        if (c.cubics > 1)
            EXPECT_TRUE(full.contains(firstEnd)) << full.toStdString() << " / " << firstEnd.toStdString();
        const auto [lo, hi] = radiusRange(full, {0, 0});
        EXPECT_NEAR(lo, 10.0, 0.005);
        EXPECT_NEAR(hi, 10.0, 0.005);
    }
}

TEST(SvgRoot, SizedInMillimetresWithTheBoundsAsViewBox) {
    // Bounds are left, top, right, bottom. A side of zero length is widened to 1 around its
    // position, so height 0 at y 0 gives a viewBox from -0.500 with height 1.000. Width and height
    // repeat the viewBox size, which makes one drawing unit one millimetre.
    const struct {
        TRectF bounds;
        const char* width;
        const char* height;
        const char* viewBox;
    } cases[] = {
        {{-1.5f, 2, 8.5f, 12}, "10.000mm", "10.000mm", "-1.500 2.000 10.000 10.000"},
        {{0, 0, 100, 0}, "100.000mm", "1.000mm", "0.000 -0.500 100.000 1.000"},  // a lone horizontal line
        {{5, 0, 5, 20}, "1.000mm", "20.000mm", "4.500 0.000 1.000 20.000"},
        {{3, 3, 3, 3}, "1.000mm", "1.000mm", "2.500 2.500 1.000 1.000"},
    };
    for (const auto& c : cases) {
        QByteArray bytes;
        TSvgXmlWriter xml(bytes);
        createSVGRoot(xml, c.bounds);
        xml.endDocument();
        const std::vector<Element> out = readElements(bytes);
        // The root and its description, nothing else.
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].name, QStringLiteral("svg"));
        // The two declarations appear as ordinary attributes because readElements() switches
        // namespace processing off; otherwise they would be missing from the list.
        const Attributes expected{{"xmlns", kSvgNamespace},
                                  {"xmlns:svg", kSvgNamespace},
                                  {"width", c.width},
                                  {"height", c.height},
                                  {"version", "1.1"},
                                  {"viewBox", c.viewBox},
                                  {"preserveAspectRatio", "none"}};
        EXPECT_EQ(out[0].attributes, expected);
        EXPECT_EQ(out[1].name, QStringLiteral("desc"));
        // Checked in the raw bytes because readElements() drops text.
        EXPECT_TRUE(bytes.contains("<desc>Created with TesvanoCAD v3.1.3 by Marrowick.</desc>"));
    }
}

TEST(SvgElement, CoordinatesThatAreNotFiniteAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad value sits in an end point and the other in a centre, so both a line's and an
    // ellipse's coordinates are covered.
    TVek_Path wild = line({0, 0}, {1, 1});
    wild.setEndPt({nan, 1});
    TVek_Path far = ellipse({0, 0}, 2, 2);
    far.setCenter({inf, 0});
    for (const TVek_Path& s : {wild, far}) {
        QByteArray bytes;
        TSvgXmlWriter xml(bytes);
        EXPECT_THROW(addToSVG(xml, s, true, 0.5f), FormatError);
    }
    QByteArray bytes;
    TSvgXmlWriter xml(bytes);
    // A NaN edge makes the width NaN as well. It must be refused, not replaced by the size of 1
    // that an empty side gets.
    EXPECT_THROW(createSVGRoot(xml, TRectF(0, 0, nan, 1)), FormatError);
}

TEST(SvgElement, ArrowHeadsFollowTheirLineAsTwoArmsAtThirtyDegrees) {
    const struct {
        const char* name;
        bool atStart, atEnd;
    } cases[] = {{"none", false, false}, {"start", true, false}, {"end", false, true}, {"both", true, true}};
    // The line is slanted, about 26.6 degrees, so arms laid out along an axis instead of along the
    // line would fail.
    const TPointF a(2, 3), b(12, 8);
    for (const auto& c : cases) {
        TVek_Path dimension = styled(line(a, b), 0xFF112233, 2, TStrokeDash::Dash, true);
        dimension.setShowArrowSt(c.atStart);
        dimension.setShowArrowEd(c.atEnd);
        dimension.setArrowLen(1.5f);
        const std::vector<Element> out = written(dimension);
        const std::size_t heads = std::size_t(c.atStart) + std::size_t(c.atEnd);
        // Both heads share one path, so a line with two heads still gives two elements, not three.
        ASSERT_EQ(out.size(), heads > 0 ? 2u : 1u) << c.name;
        EXPECT_EQ(out[0].name, QStringLiteral("line")) << c.name;
        if (heads == 0)
            continue;
        EXPECT_EQ(out[1].name, QStringLiteral("path"));
        EXPECT_EQ(attribute(out[1], QStringLiteral("fill")), QStringLiteral("none"));
        EXPECT_EQ(attribute(out[1], QStringLiteral("stroke")), QStringLiteral("#112233"));
        EXPECT_EQ(attribute(out[1], QStringLiteral("stroke-width")), QStringLiteral("0.200"));
        // The line itself is dashed and its switch is on, but the heads must be drawn solid.
        EXPECT_EQ(attribute(out[1], QStringLiteral("stroke-dasharray")), QStringLiteral("<none>"));
        const QList<TPathPoint> pts = TPathData::fromText(attribute(out[1], QStringLiteral("d"))).points();
        // Each head is three points, arm end, tip, arm end, which is why the tip of head h is at 3
        // * h + 1 and its arms are on either side of it.
        ASSERT_EQ(std::size_t(pts.size()), 3 * heads) << c.name;
        std::vector<TPointF> tips;
        for (std::size_t h = 0; h < heads; ++h) {
            const TPointF tip = pts[3 * h + 1].point;
            tips.push_back(tip);
            // Each arm points back along the line, 30 degrees off it.
            const TPointF other = distanceBetween(tip, a) < 0.01f ? b : a;
            // The direction runs from the tip to the far end of the line, so it turns round
            // between the heads: about 26.6 degrees at a, about -153.4 at b.
            const double along = std::atan2(other.y - tip.y, other.x - tip.x);
            for (const std::size_t arm : {3 * h, 3 * h + 2}) {
                const TPointF end = pts[arm].point;
                EXPECT_NEAR(distanceBetween(tip, end), 1.5, 0.002) << c.name;
                double off = std::atan2(end.y - tip.y, end.x - tip.x) - along;
                // Angles from atan2 jump at 180 degrees. At b one arm lies at about 176.6 degrees,
                // and minus -153.4 that makes 330; the remainder brings it to -30, whose absolute
                // value passes.
                off = std::remainder(off, 2 * 3.14159265358979);
                EXPECT_NEAR(std::abs(off) * 180 / 3.14159265358979, 30.0, 0.1) << c.name;
            }
        }
        // The head at the start comes first in the path, so the expected tips are collected in
        // that order.
        std::vector<TPointF> expectedTips;
        if (c.atStart)
            expectedTips.push_back(a);
        if (c.atEnd)
            expectedTips.push_back(b);
        for (std::size_t h = 0; h < heads; ++h)
            EXPECT_LT(distanceBetween(tips[h], expectedTips[h]), 0.001f) << c.name;
    }
}
