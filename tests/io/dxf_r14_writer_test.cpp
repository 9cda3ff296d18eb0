// Invariants under test: every real is the 15-digit general text, a negated
// zero keeping its minus; y is negated on the way in; the tables list exactly
// the layers and linetypes used, layer "0" and "CONTINUOUS" always; each
// entity carries its class markers and each table head a handle below the
// handle seed; arcs run the way their sweep fits; an ellipse's ratio never
// exceeds 1.
#include "io/dxf_r14_writer.h"

#include "core/errors.h"
#include "geometry/path_data.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Splits at CR LF, so a bare line feed would stay inside a line and spoil the comparisons. The end
// of the file is checked first, since the split leaves an empty last piece that is then dropped.
QStringList fileLines(const TDXFR14Writer& w) {
    const QByteArray text = w.fileText();
    EXPECT_TRUE(text.endsWith("EOF\r\n"));
    QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    lines.removeLast();  // after the last CR LF
    return lines;
}

// The lines between the ENTITIES head and its ENDSEC.
QStringList entityLines(const TDXFR14Writer& w) {
    const QStringList all = fileLines(w);
    const qsizetype begin = all.indexOf(QStringLiteral("ENTITIES")) + 1;
    // The last ENDSEC closes the entities section. The line before it is its group code "0", which
    // the length end - 1 - begin leaves out; a file without entities gives an empty list.
    const qsizetype end = all.lastIndexOf(QStringLiteral("ENDSEC"));
    return all.mid(begin, end - 1 - begin);
}

// The value of the n-th group with the code, in the entity lines.
QString group(const QStringList& lines, const QString& code, int n = 0) {
    // Steps two lines at a time, from code to code, so a value that looks like the code is not
    // taken for one. n counts down only on a match, because && evaluates n-- last.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        if (lines[i] == code && n-- == 0)
            return lines[i + 1];
    return QStringLiteral("<none>");
}

// The names listed in the table of the given kind ("LTYPE", "LAYER").
QStringList tableNames(const TDXFR14Writer& w, const QString& kind) {
    const QStringList all = fileLines(w);
    QStringList names;
    // An entry reads "0", kind, "2", name, while the table's head has the kind after a "2". Asking
    // for the "0" in front therefore skips the head.
    for (qsizetype i = 0; i + 3 < all.size(); ++i)
        if (all[i] == QLatin1String("0") && all[i + 1] == kind && all[i + 2] == QLatin1String("2"))
            names << all[i + 3];
    return names;
}

const TPointF kOrigin(0.0f, 0.0f);

}  // namespace

TEST(FloatToDxfText, GeneralFormWithSignedZero) {
    struct Case {
        double value;
        const char* text;
    };
    // A float widened to double shows its rounding error within 15 digits, as 12.3f does. 0.0001
    // is still written out, but 1.5e-5 and 1e15 take an exponent, with a capital E and no plus
    // sign or padding zeros.
    const Case cases[] = {
        {double(12.3f), "12.3000001907349"},
        {double(1e-5f), "9.99999974737875E-6"},
        {2.0 * std::numbers::pi, "6.28318530717959"},
        {-0.0, "-0"},
        {0.0, "0"},
        {1.0, "1"},
        {0.0001, "0.0001"},
        {1.5e-5, "1.5E-5"},
        {-0.75, "-0.75"},
        {1e15, "1E15"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floatToDxfText(c.value), QString::fromLatin1(c.text)) << "for " << c.text;
    // NaN has no form a DXF reader could take, so it is refused instead of written.
    EXPECT_THROW(floatToDxfText(std::numeric_limits<double>::quiet_NaN()), FormatError);
}

TEST(DXFR14Writer, EmptyWriterWritesTheFixedFileLineByLine) {
    TDXFR14Writer w;
    // The bars stand for the line ends. The table handles 5 and 2 lie below the seed of 100, as
    // they must.
    const QStringList expected = QString::fromLatin1(
        "0|SECTION|2|HEADER|9|$ACADVER|1|AC1014|9|$HANDSEED|5|100|9|$MEASUREMENT|70|1|9|$INSUNITS|70|4|0|ENDSEC|"
        "0|SECTION|2|TABLES|"
        "0|TABLE|2|LTYPE|5|5|100|AcDbSymbolTable|70|1|"
        "0|LTYPE|2|CONTINUOUS|70|0|3|FMX dash|72|65|73|0|40|0|0|ENDTAB|"
        "0|TABLE|2|LAYER|5|2|100|AcDbSymbolTable|70|1|"
        "0|LAYER|2|0|70|0|62|7|6|CONTINUOUS|0|ENDTAB|"
        "0|ENDSEC|0|SECTION|2|ENTITIES|0|ENDSEC|0|EOF").split(QLatin1Char('|'));
    EXPECT_EQ(fileLines(w), expected);
    EXPECT_FALSE(w.fileText().startsWith("\xEF\xBB\xBF"));

    // Clear returns to the same state.
    w.AddLine(kOrigin, TPointF(1, 1), QStringLiteral("7"), 256, TStrokeDash::Dot);
    // This line brings in a layer and a linetype, so Clear has to empty the tables as well as the
    // entities.
    w.Clear();
    EXPECT_EQ(fileLines(w), expected);
}

TEST(DXFR14Writer, LineCarriesMarkersNegatedYAndLinetypeOnlyWhenAsked) {
    TDXFR14Writer plain;
    // With colour 256 and no dash given, neither group 62 nor group 6 is written; the next writer
    // gives both and gets them.
    plain.AddLine(TPointF(1, 2), TPointF(3, 4), QStringLiteral("5"), 256);
    EXPECT_EQ(entityLines(plain), QString::fromLatin1("0|LINE|100|AcDbEntity|8|5|100|AcDbLine|10|1|20|-2|30|0|"
                                                      "11|3|21|-4|31|0|210|0|220|0|230|1")
                                      .split(QLatin1Char('|')));

    TDXFR14Writer solid;
    solid.AddLine(TPointF(1, 0), TPointF(3, 4), QString(), 3, TStrokeDash::Solid);
    const QStringList e = entityLines(solid);
    EXPECT_EQ(group(e, QStringLiteral("6")), QStringLiteral("CONTINUOUS"));
    EXPECT_EQ(group(e, QStringLiteral("62")), QStringLiteral("3"));
    EXPECT_EQ(group(e, QStringLiteral("8")), QStringLiteral("0"));   // empty layer name
    EXPECT_EQ(group(e, QStringLiteral("20")), QStringLiteral("-0"));  // y 0 negated
}

TEST(DXFR14Writer, TablesListUsedLayersInTextOrderAndDashPatterns) {
    TDXFR14Writer w;
    w.AddLine(kOrigin, TPointF(1, 1), QStringLiteral("2"), 256, TStrokeDash::Custom);
    w.AddCircle(kOrigin, 1.0, QStringLiteral("10"), 256, QStringLiteral("hidden"));
    // Sorted as text, so "10" comes before "2". "0" is listed although no entity uses it.
    EXPECT_EQ(tableNames(w, QStringLiteral("LAYER")), QStringList({"0", "10", "2"}));
    // The custom dash is written under the name FMX_DASH, and a linetype given by name is put in
    // capitals.
    EXPECT_EQ(tableNames(w, QStringLiteral("LTYPE")), QStringList({"CONTINUOUS", "FMX_DASH", "HIDDEN"}));

    const QStringList all = fileLines(w);
    // The first "LAYER" is the one in the table's head; six lines on is the value of group 70,
    // which has to match the three layers listed.
    EXPECT_EQ(all[all.indexOf(QStringLiteral("LAYER")) + 6], QStringLiteral("3"));  // "70" of the table head
    const qsizetype dash = all.indexOf(QStringLiteral("FMX_DASH"));
    // Two elements, a dash of 0.5 and a gap of 0.25 written as negative; group 40 holds their
    // total length, 0.75.
    EXPECT_EQ(all.mid(dash + 7, 10), QString::fromLatin1("73|2|40|0.75|49|0.5|49|-0.25|0|LTYPE").split('|'));
    EXPECT_EQ(group(entityLines(w), QStringLiteral("6")), QStringLiteral("FMX_DASH"));
}

// DXF arcs run counterclockwise from group 50 to group 51. With A at 0 and B at 90 degrees, a
// sweep of 90 fits from A to B, while 270 fits only from B to A, so the ends are swapped. At 180
// both ways would do and A stays first.
TEST(DXFR14Writer, ArcStartAndEndFollowTheSweep) {
    struct Case {
        const char* name;
        double sweep;
        const char* start;
        const char* end;
    };
    // A on the positive x axis, B on the positive y axis with y up.
    const Case cases[] = {
        {"quarter", 90.0, "0", "90"},
        {"three quarters", 270.0, "90", "0"},
        {"half keeps A first", 180.0, "0", "90"},
        {"negative sweep by magnitude", -90.0, "0", "90"},
    };
    for (const Case& c : cases) {
        TDXFR14Writer w;
        // B is given at y = -5 and lies at 90 degrees in the file, because y is negated on the way
        // in.
        w.AddArcCenterTwoPointsAbsSweep(kOrigin, TPointF(5, 0), TPointF(0, -5), c.sweep, QStringLiteral("1"), 256,
                                        TStrokeDash::Solid, 0.00001, 0.0001);
        const QStringList e = entityLines(w);
        EXPECT_EQ(group(e, QStringLiteral("100"), 1), QStringLiteral("AcDbCircle")) << c.name;
        EXPECT_EQ(group(e, QStringLiteral("40")), QStringLiteral("5")) << c.name;
        EXPECT_EQ(group(e, QStringLiteral("100"), 2), QStringLiteral("AcDbArc")) << c.name;
        // The angles belong to the AcDbArc part, so group 50 has to follow that marker directly,
        // after the centre and radius under AcDbCircle.
        EXPECT_EQ(e.indexOf(QStringLiteral("AcDbArc")) + 1, e.indexOf(QStringLiteral("50"))) << c.name;
        EXPECT_EQ(group(e, QStringLiteral("50")), QString::fromLatin1(c.start)) << c.name;
        EXPECT_EQ(group(e, QStringLiteral("51")), QString::fromLatin1(c.end)) << c.name;
    }

    TDXFR14Writer full;
    // Neither a full turn with equal ends nor an arc without a radius produces an entity, but both
    // layers are still entered in the table.
    full.AddArcCenterTwoPointsAbsSweep(kOrigin, TPointF(5, 0), TPointF(5, 0), 360.0, QStringLiteral("4"), 256,
                                       QString(), 0.00001, 0.0001);
    full.AddArcCenterTwoPointsAbsSweep(kOrigin, kOrigin, kOrigin, 90.0, QStringLiteral("6"), 256, QString(),
                                       0.00001, 0.0001);
    EXPECT_TRUE(entityLines(full).isEmpty());
    EXPECT_EQ(tableNames(full, QStringLiteral("LAYER")), QStringList({"0", "4", "6"}));
}

TEST(DXFR14Writer, EllipseMajorAxisIsTheLongerOne) {
    struct Case {
        const char* name;
        double rx, ry, rotation;
        const char *mx, *my, *ratio;
    };
    // The longer radius sets the axis and the ratio is short to long: 2 by 4 gives the axis (0, 4)
    // and 2 / 4 = 0.5. Turning the wide one by 90 degrees gives (0, -4), as y is negated in the
    // file.
    const Case cases[] = {
        {"wide", 4, 2, 0, "4", "0", "0.5"},
        {"tall", 2, 4, 0, "0", "4", "0.5"},
        {"wide turned a quarter clockwise", 4, 2, 90, "0", "-4", "0.5"},
    };
    for (const Case& c : cases) {
        TDXFR14Writer w;
        w.AddEllipse(TPointF(1, 1), c.rx, c.ry, c.rotation, QStringLiteral("3"), 256);
        const QStringList e = entityLines(w);
        EXPECT_EQ(group(e, QStringLiteral("100"), 1), QStringLiteral("AcDbEllipse")) << c.name;
        EXPECT_EQ(group(e, QStringLiteral("11")), QString::fromLatin1(c.mx)) << c.name;
        EXPECT_EQ(group(e, QStringLiteral("21")), QString::fromLatin1(c.my)) << c.name;
        EXPECT_EQ(group(e, QStringLiteral("40")), QString::fromLatin1(c.ratio)) << c.name;
        // Group 42 is the end parameter in radians; two pi makes the ellipse a complete one.
        EXPECT_EQ(group(e, QStringLiteral("42")), QStringLiteral("6.28318530717959")) << c.name;
    }
    TDXFR14Writer none;
    // A zero radius would leave no usable ratio, so nothing is written.
    none.AddEllipse(kOrigin, 0, 3, 0, QStringLiteral("3"), 256);
    EXPECT_TRUE(entityLines(none).isEmpty());
}

TEST(DXFR14Writer, PathDataBecomesLinesAndSplines) {
    // The last point returns to (gap, 0). With a gap of 0 the path is already shut and closing it
    // adds no line, leaving three; a gap of 0.001 still needs a closing line, the fourth.
    const auto closedSquare = [](float gap) {
        TPathData p;
        p.moveTo(TPointF(0, 0));
        p.lineTo(TPointF(10, 0));
        p.lineTo(TPointF(10, 10));
        p.lineTo(TPointF(gap, 0));
        p.closePath();
        return p;
    };
    // Counts whole lines equal to the text, so "LINE" does not match inside "SPLINE" or
    // "AcDbLine".
    const auto count = [](const QStringList& e, const char* kind) { return e.count(QString::fromLatin1(kind)); };

    TDXFR14Writer shut, open;
    shut.AddPathData(closedSquare(0.0f), QStringLiteral("1"), 256);
    open.AddPathData(closedSquare(0.001f), QStringLiteral("1"), 256);
    EXPECT_EQ(count(entityLines(shut), "LINE"), 3);
    EXPECT_EQ(count(entityLines(open), "LINE"), 4);

    TPathData curve;
    curve.moveTo(TPointF(0, 0));
    curve.curveTo(TPointF(1, 1), TPointF(2, 1), TPointF(3, 0));
    curve.lineTo(TPointF(4, 0));
    TDXFR14Writer spline;
    spline.AddPathData(curve, QStringLiteral("1"), 256, TStrokeDash::Dot);
    const QStringList e = entityLines(spline);
    ASSERT_EQ(count(e, "SPLINE"), 1);
    EXPECT_EQ(count(e, "LINE"), 1);
    const qsizetype s = e.indexOf(QStringLiteral("SPLINE"));
    // The seven lines skipped are SPLINE itself, the entity marker pair, the layer pair and the
    // linetype pair. What follows is one cubic Bezier as a spline: degree 3, eight knots (four 0,
    // four 1) and four control points, with y negated, so 0 turns into -0 and 1 into -1.
    EXPECT_EQ(e.mid(s + 7, 38),
              QString::fromLatin1("100|AcDbSpline|70|8|71|3|72|8|73|4|74|0|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1|"
                                  "10|0|20|-0|30|0|10|1|20|-1")
                  .split('|'));

}
