// Invariants under test: a point lies in the section between the borders
// about it (the lower one on a border, section 0 on the centre), for two
// sections as for six; turning into a section and back is the identity;
// the guide points sit on borders and bisectors of every guide circle; the
// guide text keeps only readable positive parts; the mandala view puts the
// centre in the canvas's middle.
#include "geometry/mandala_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

TPointF at(double degrees, double radius, TPointF centre = {}) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {float(centre.x + radius * std::cos(a)), float(centre.y + radius * std::sin(a))};
}

struct SectionCase {
    std::string name;
    int n;
    float rotation;
    TPointF pt;
    int section;
};

}  // namespace

TEST(MandalaGeometry, SectionOfAPoint) {
    const TPointF c(10, 20);
    const std::vector<SectionCase> cases = {
        {"6: 30 degrees", 6, 0, at(30, 5, c), 0},
        {"6: 90 degrees", 6, 0, at(90, 5, c), 1},
        {"6: 330 degrees", 6, 0, at(330, 5, c), 5},
        {"6: border 0|1 goes low", 6, 0, at(60, 10, c), 0},
        {"6: border 4|5 goes low", 6, 0, at(300, 10, c), 4},
        {"6: first border is section 0", 6, 0, at(0, 10, c), 0},
        {"6: just below the first border", 6, 0, at(359.9, 10, c), 5},
        {"6: rotated by 30", 6, 30, at(50, 7, c), 0},
        {"6: rotated, before the first border", 6, 30, at(10, 7, c), 5},
        {"6: negative rotation", 6, -90, at(-60, 7, c), 0},
        {"2: lower half", 2, 0, at(90, 3, c), 0},
        {"2: upper half", 2, 0, at(270, 3, c), 1},
        {"2: border at 180 goes low", 2, 0, at(180, 3, c), 0},
        {"2: rotated by 90", 2, 90, at(0, 3, c), 1},
        {"36: last", 36, 0, at(355, 50, c), 35},
        {"centre", 6, 0, c, 0},
        {"centre, two sections", 2, 45, c, 0},
    };
    for (const SectionCase& k : cases)
        EXPECT_EQ(getMandalaSectionIndex(k.n, k.rotation, c, k.pt), k.section) << k.name;
}

TEST(MandalaGeometry, TurningBetweenSections) {
    const TPointF c(10, 20);
    const TPointF p = at(100, 8, c);  // section 1 of 6
    const TMandalaSectionPoint first = mapToFirstMandalaSection(6, 0, c, p);
    EXPECT_EQ(first.section, 1);
    EXPECT_NEAR(first.point.x, at(40, 8, c).x, 1e-4);
    EXPECT_NEAR(first.point.y, at(40, 8, c).y, 1e-4);
    const TPointF q = at(250, 8, c);  // section 4 of 6: back by 240
    const TMandalaSectionPoint back = mapToFirstMandalaSection(6, 0, c, q);
    EXPECT_EQ(back.section, 4);
    EXPECT_NEAR(back.point.x, at(10, 8, c).x, 1e-4);
    for (int k = 0; k < 6; ++k) {
        const TPointF there = rotateMandalaPoint(6, k, c, first.point);
        const TPointF again = rotateMandalaPointBack(6, k, c, there);
        EXPECT_NEAR(again.x, first.point.x, 1e-4) << k;
        EXPECT_NEAR(again.y, first.point.y, 1e-4) << k;
        EXPECT_EQ(getMandalaSectionIndex(6, 0, c, there), k) << k;
    }
    // Section 0 as given: the same point.
    EXPECT_EQ(mapToFirstMandalaSection(6, 0, c, at(20, 3, c)).point, at(20, 3, c));

    const TMandalaSectionDirections last = getMandalaSectionDirections(6, 5, 0);
    EXPECT_NEAR(last.d1.x, std::cos(300 * std::numbers::pi / 180), 1e-6);
    EXPECT_NEAR(last.d2.x, 1.0, 1e-6);  // the first border again
    EXPECT_NEAR(last.d2.y, 0.0, 1e-6);
    EXPECT_DOUBLE_EQ(getMandalaSectionAngle(6, 2, 15), 135.0);
}

TEST(MandalaGeometry, GuidePointsOnBordersAndBisectors) {
    const TPointF c(10, 20);
    const std::vector<TPointF> points = getMandalaGuidePoints(6, 0, c, {5, 10}, 1.0f);
    ASSERT_EQ(points.size(), 24u);
    for (int j = 0; j < 24; ++j) {
        const TPointF expected = at(30.0 * (j % 12), j < 12 ? 5 : 10, c);
        EXPECT_NEAR(points[std::size_t(j)].x, expected.x, 1e-4) << j;
        EXPECT_NEAR(points[std::size_t(j)].y, expected.y, 1e-4) << j;
    }
    const std::vector<TPointF> scaled = getMandalaGuidePoints(6, 15, c, {5}, 2.0f);
    EXPECT_NEAR(scaled[0].x, at(15, 10, c).x, 1e-4);
    EXPECT_NEAR(scaled[0].y, at(15, 10, c).y, 1e-4);
}

TEST(MandalaGeometry, GuideTexts) {
    struct Case {
        const char* text;
        bool relative;
        std::vector<float> guides;
    };
    const std::vector<Case> cases = {
        {"5 10 10 15 20 30", true, {5, 15, 25, 40, 60, 90}},
        {"5 10 10 15 20 30", false, {5, 10, 10, 15, 20, 30}},
        {"5,10;x 20", true, {5, 25}},
        {"-5 0 3.5", true, {3.5f}},
        {"-5 0 3.5", false, {3.5f}},
        {"  2,,3  ", true, {2, 5}},
        {"1,5", false, {1, 5}},  // the comma separates, it is no decimal mark
        {"nan inf 1e400 4", false, {4}},
        {"", true, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(parseMandalaCircleGuides(QString::fromLatin1(k.text), k.relative), k.guides) << k.text;
}

TEST(MandalaGeometry, ViewOnTheCentre) {
    const TMandalaView view = centerViewOnMandala({800, 600}, {10, 20});
    EXPECT_EQ(view.scale, TPointF(3, 3));
    EXPECT_EQ(view.offset, TPointF(370, 240));
}
