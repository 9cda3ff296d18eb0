/*
 * Checks the two outlines of a cap, panel and brim, mostly as exact path text, so that a changed
 * factor or a changed rounding shows as a different string. Parameters start from initCapParams,
 * single factors are then overridden, and makeCapPattern, capPanelPath or capBrimPath produces the
 * text. Where shape matters more than digits, the text is read back through TPathData and its
 * points are compared.
 */
#include "generators/cap_pattern.h"

#include "geometry/path_data.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>

namespace {

TEST(CapPattern, CommandAndDefaultTexts) {
    const TCapPattern command = commandCapPattern();
    EXPECT_EQ(command.Panel, "M 0,0 C 0,-99 43.5,-165.6 48.333,-180 C 53.167,-165.6 96.667,-99 96.667,0 "
                             "C 63.8,7.733 31.9,7.733 0,0 Z");
    EXPECT_EQ(command.Brim, "M -95,0 C -95,24.5 -42.75,66.5 0,70 C 42.75,66.5 95,24.5 95,0 "
                            "C 71.25,-6 -71.25,-6 -95,0 Z");
    TCapParams defaults;
    initCapParams(defaults);
    // The defaults widen the panel by 14 and raise it by 7: 580 / 6 + 14 = 110.667 and 180 + 7 =
    // 187, against 96.667 and 180 for the command.
    EXPECT_EQ(makeCapPattern(580, 180, defaults).Panel,
              "M 0,0 C 0,-102.85 49.8,-172.04 55.333,-187 C 60.867,-172.04 110.667,-102.85 110.667,0 "
              "C 73.04,8.853 36.52,8.853 0,0 Z");
}

TEST(CapPattern, FactorsAreClampedToTheirRanges) {
    TCapParams p;
    initCapParams(p);
    struct Case {
        double apex, base, usedApex, usedBase;
    } const cases[] = {{0.9, 0.3, 0.7, 0.25}, {-0.1, -1, 0, 0}, {0.5, 0.1, 0.5, 0.1}};
    for (const Case& c : cases) {
        p.apexFactor() = c.apex;
        p.baseCurveFactor() = c.base;
        EXPECT_EQ(makeCapPattern(580, 180, p).Panel, capPanelPath(580, 180, 7, c.usedApex, c.usedBase)) << c.apex;
    }
    // The brim's head-side controls sit W/8 in from its ends up to 200 mm, 25 beyond.
    EXPECT_TRUE(capBrimPath(160, 70, 6).contains(" C 60,-6 -60,-6 -80,0 Z"));
    // 300 / 8 would be 37.5, so the limit of 25 applies: 150 - 25 = 125.
    EXPECT_TRUE(capBrimPath(300, 70, 6).contains(" C 125,-6 -125,-6 -150,0 Z"));
}

TEST(CapPattern, PathNumbersInAnyLocale) {
    struct Case {
        double value;
        const char* text;
    } const cases[] = {{-99.00000000000001, "-99"}, {96.66666666666667, "96.667"}, {1000, "1000"},
                       {-0.0001, "0"}, {-0.0, "0"}, {0.5, "0.5"}, {-12.3456, "-12.346"}, {1234567.25, "1234567.25"}};
    const QLocale before;
    // The string setlocale returns may be overwritten by its next call, so the name is copied
    // before the loop switches locales.
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    for (bool german : {false, true}) {
        if (german) {
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
            std::setlocale(LC_ALL, "de_DE.UTF-8");
        }
        for (const Case& c : cases)
            EXPECT_EQ(formatPathNumber(c.value), c.text) << c.value << (german ? " German" : "");
        EXPECT_EQ(formatPathPoint({-0.0004, 2.5}), "0,2.5");
    }
    QLocale::setDefault(before);
    std::setlocale(LC_ALL, cBefore.c_str());
}

TEST(CapPattern, PiecesAreClosedAndThePanelSymmetric) {
    TCapParams p;
    initCapParams(p);
    p.apexFactor() = 0.2;
    const TCapPattern cap = makeCapPattern(600, 170, p);
    for (const QString& text : {cap.Panel, cap.Brim}) {
        const TPathData path = TPathData::fromText(text);
        ASSERT_EQ(path.count(), 11) << text.toStdString();  // move, three cubics, close
        EXPECT_EQ(path[10].kind, TPathPointKind::Close);
        EXPECT_EQ(path[9].point, path[0].point);
    }
    const TPathData panel = TPathData::fromText(cap.Panel);
    const double h = (600.0 / 6 + 14) / 2;
    // The right side curve is the left one mirrored about x = h, in reverse order.
    for (int i = 0; i <= 3; ++i) {
        // Points 0 to 6 are the start and two cubics, so 0 pairs with 6, and 3, the apex, with
        // itself. Rounding to three decimals is why 2e-3 is allowed.
        const TPointF left = panel[i].point, right = panel[6 - i].point;
        EXPECT_NEAR(left.x + right.x, 2 * h, 2e-3) << i;
        EXPECT_NEAR(left.y, right.y, 2e-3) << i;
    }
}

}  // namespace
