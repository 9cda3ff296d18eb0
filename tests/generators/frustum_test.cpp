/*
 * Checks how a cup wall, a truncated cone, is flattened into a ring sector, and how equal
 * diameters give a rectangle instead. calcFrustumDevelopment turns two diameters and a height into
 * radii and an angle, which annularSectorPath writes as path text; the tests compare that text
 * directly or pass it through TPathData to measure its edges. The last test sets a current message
 * store and language, and has to reset them at its end.
 */
#include "generators/frustum.h"

#include "geometry/path_data.h"
#include "i18n/messages.h"
#include "i18n/multi_lang.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Lengths of the development's outer arc, radial edge and inner arc, the
// cubics measured by fine subdivision.
struct Edges {
    double outer = 0, radial = 0, inner = 0;
    double closing = 0;  // from the inner arc's end back to the start
};
// Walks the points with cur as the pen position. Lengths go to outer until the LineTo, which
// switches arc to inner, so the text must draw the outer arc first.
Edges measure(const QString& text) {
    const TPathData path = TPathData::fromText(text);
    Edges e;
    double* arc = &e.outer;
    TPointF cur, first;
    for (qsizetype i = 0; i < path.count(); ++i) {
        const TPathPoint& p = path[i];
        if (p.kind == TPathPointKind::MoveTo) {
            cur = first = p.point;
        } else if (p.kind == TPathPointKind::LineTo) {
            e.radial = std::hypot(double(p.point.x) - cur.x, double(p.point.y) - cur.y);
            cur = p.point;
            arc = &e.inner;
        } else if (p.kind == TPathPointKind::CurveTo) {
            // A cubic takes three consecutive points, two controls and an end, hence the extra
            // step of 2 at the end of the branch. cur stays the start point until all samples are
            // taken.
            const TPointF c1 = p.point, c2 = path[i + 1].point, end = path[i + 2].point;
            double px = cur.x, py = cur.y;
            for (int s = 1; s <= 2000; ++s) {
                const double t = s / 2000.0, u = 1 - t;
                const double x = u * u * u * cur.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * end.x;
                const double y = u * u * u * cur.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * end.y;
                *arc += std::hypot(x - px, y - py);
                px = x;
                py = y;
            }
            cur = end;
            i += 2;
        }
    }
    // The closing segment has no LineTo of its own, so its length comes from the last and first
    // points.
    e.closing = std::hypot(double(first.x) - cur.x, double(first.y) - cur.y);
    return e;
}

TEST(Frustum, DefaultCupSector) {
    // Dt 60, Db 50, leather 2 with 58 % compensation, as single-precision values.
    const float top = 60.0f + 0.58f * 2.0f * 2.0f, bottom = 50.0f + 0.58f * 2.0f * 2.0f;
    const TFrustumDevelopment d = calcFrustumDevelopment(top, bottom, 90);
    // The slant is hypot(90, 5). The outer radius is 90.139 × 62.32 / 10 = 561.745, and the angle
    // 180 × 62.32 / 561.745 = 19.969.
    EXPECT_NEAR(d.slant, 90.139, 1e-3);
    EXPECT_NEAR(d.angleDeg, 19.969, 1e-3);
    EXPECT_EQ(annularSectorPath(d.outerRadius, d.innerRadius, d.angleDeg, 0),
              "M 561.744886 0.000000 A 561.744886 561.744886 0 0 1 527.970705 191.844343 "
              "L 443.251400 161.060590 A 471.606104 471.606104 0 0 0 471.606104 0.000000 Z");
}

TEST(Frustum, DevelopmentLengthsMatchTheCup) {
    struct Case {
        const char* name;
        double top, bottom, height;
    } const cases[] = {{"default", 62.32, 52.32, 90}, {"wider at the bottom", 40, 80, 100}, {"slender", 10, 8, 200}};
    for (const Case& c : cases) {
        const TFrustumDevelopment d = calcFrustumDevelopment(c.top, c.bottom, c.height);
        const Edges e = measure(annularSectorPath(d.outerRadius, d.innerRadius, d.angleDeg, 0));
        // Each arc must be as long as its rim's circumference, and the larger rim lies on the
        // outer arc even when it is the bottom: for 40 and 80 the outer arc is 80π.
        EXPECT_NEAR(e.outer, std::numbers::pi * std::max(c.top, c.bottom), 0.01) << c.name;
        EXPECT_NEAR(e.inner, std::numbers::pi * std::min(c.top, c.bottom), 0.01) << c.name;
        EXPECT_NEAR(e.radial, std::hypot(c.height, (c.top - c.bottom) / 2), 1e-5) << c.name;
        // The closing edge, along the x axis, is the other radial edge.
        EXPECT_NEAR(e.closing, e.radial, 1e-4) << c.name;
    }
}

TEST(Frustum, WideSectorTakesTheLargeArc) {
    // 200 is over 180, so both arcs carry the large-arc flag 1; exactly 180 below keeps 0.
    const QString text = annularSectorPath(100, 40, 200, 0);
    EXPECT_EQ(text, "M 100.000000 0.000000 A 100.000000 100.000000 0 1 1 -93.969262 -34.202014 "
                    "L -37.587705 -13.680806 A 40.000000 40.000000 0 1 0 40.000000 0.000000 Z");
    EXPECT_TRUE(annularSectorPath(100, 40, 180, 0).contains(" 0 0 1 "));
    // A margin widens both arcs; the inner radius stops at 0.
    EXPECT_TRUE(annularSectorPath(100, 2, 90, 5).startsWith("M 105.000000 0.000000 A 105.000000"));
    EXPECT_TRUE(annularSectorPath(100, 2, 90, 5).endsWith("A 0.000000 0.000000 0 0 0 0.000000 0.000000 Z"));
}

TEST(Frustum, CylinderIsARectangle) {
    const float u = float(std::numbers::pi * 52.32f);
    EXPECT_NEAR(u, 164.368, 1e-3);
    const TPathData wall = cylinderDevelopment(90, u);
    EXPECT_EQ(wall.bounds(), TRectF(0, 0, 90, u));
    EXPECT_EQ(wall.count(), 8);  // move, cubic, line, cubic
    EXPECT_EQ(wall.lastPoint(), TPointF(0, 0));

    // Diameters 0.004 apart still count as equal, 0.006 apart no longer.
    struct Case {
        float top, bottom;
        bool cylinder;
    } const cases[] = {{50, 50, true}, {50, 50.004f, true}, {50, 50.006f, false}, {0, 0.0001f, true}, {0.1f, 0.2f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isCylinder(c.top, c.bottom), c.cylinder) << c.top << " " << c.bottom;
    // The default cup is one cubic per arc; a squat cone's development is not.
    EXPECT_TRUE(sectorIsThreeShapes(19.969));
    EXPECT_TRUE(sectorIsThreeShapes(90));
    EXPECT_FALSE(sectorIsThreeShapes(90.01));
    // ...as the path reader reads them: move, cubic, line, cubic, close.
    EXPECT_EQ(TPathData::fromText(annularSectorPath(100, 40, 90, 0)).count(), 9);
    // One cubic spans at most 90 degrees here, so 90.01 needs more per arc and exceeds 1 + 3 + 1 +
    // 3 + 1 = 9 points.
    EXPECT_GT(TPathData::fromText(annularSectorPath(100, 40, 90.01, 0)).count(), 9);
    // A slant of 77.62 gives an outer radius of 103.49 and an angle of about 348 degrees.
    const TFrustumDevelopment squat = calcFrustumDevelopment(200, 50, 20);
    EXPECT_FALSE(sectorIsThreeShapes(squat.angleDeg));
}

TEST(Frustum, RefusalsInCheckOrderAndTheirLanguage) {
    auto message = [](auto&& call) -> QString {
        try {
            call();
        } catch (const FrustumArgumentError& e) {
            return e.message();
        }
        // Returned when nothing was thrown, so a missing refusal shows up as a text mismatch.
        return QStringLiteral("no error");
    };
    static const TMultiLang store;
    i18n::setCurrent(&store, QStringLiteral("ja"));
    // Every check fails here: the radii are reported first, then the angle, then the order.
    EXPECT_EQ(message([] { annularSectorPath(0, 10, 400, 0); }), "OuterR>0, InnerR>=0 を指定してください。");
    // 360 itself is refused, and before the order of the radii, which is wrong here too.
    EXPECT_EQ(message([] { annularSectorPath(5, 10, 360, 0); }), "AngleDeg は (0, 360) の範囲で指定してください。");
    EXPECT_EQ(message([] { annularSectorPath(5, 5, 90, 0); }), "InnerR は OuterR より小さくしてください。");
    EXPECT_EQ(message([] { calcFrustumDevelopment(50, 50, -1); }),
              "TopDiameter, BottomDiameter, Height は正の値を指定してください。");
    EXPECT_EQ(message([] { calcFrustumDevelopment(50, 50, 90); }),
              "上径=下径（円筒）です。扇形ではなく長方形展開になります。");
    i18n::setCurrent(&store, QStringLiteral("en"));
    EXPECT_EQ(message([] { annularSectorPath(5, 5, 90, 0); }), "InnerR must be smaller than OuterR.");
    i18n::setCurrent(nullptr, {});
}

}  // namespace
