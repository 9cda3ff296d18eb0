#include "tools/tangent_scene3.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>
#include <vector>

using namespace tangent;

namespace {

// 20 canvas pixels per millimetre, the origin at (100, 100).
class TScaledView : public TTangentSceneView {
public:
    TPointF realToVirtual(TPointF p) const override { return {p.x * 20 + 100, p.y * 20 + 100}; }
    TPointF virtualToReal(TPointF p, bool, bool) const override { return {(p.x - 100) / 20, (p.y - 100) / 20}; }
};

const TGeomLine kBase{{0, 0}, {4, 0}};
const TGeomLine kHypotenuse{{4, 0}, {0, 3}};
const TGeomLine kUpright{{0, 3}, {0, 0}};

// Model points in canvas pixels of TScaledView.
TPointF canvasAt(float x, float y) { return {x * 20 + 100, y * 20 + 100}; }

QImage blankImage() {
    QImage image(300, 300, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

bool allTransparent(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

QRgb pixelAt(const QImage& image, TPointF canvas) {
    return image.pixel(static_cast<int>(std::lround(canvas.x)), static_cast<int>(std::lround(canvas.y)));
}

}  // namespace

TEST(TangentScene3, OffersNothingBeforeTheFirstMoveThenTheCircleNearThePointer) {
    TScaledView view;
    TGeomTangentScene3 scene(&view);
    scene.setThreeLines(kBase, kHypotenuse, kUpright);
    EXPECT_EQ(scene.threePrimCandidates().count, 0);
    EXPECT_FALSE(scene.highlighted().valid);
    EXPECT_FALSE(scene.mouseUp(canvasAt(1.5f, 1)));

    scene.mouseMove(canvasAt(1.5f, 1));
    ASSERT_EQ(scene.threePrimCandidates().count, 4);
    EXPECT_EQ(scene.selectedThreePrimIndex(), 3);
    const auto res = scene.mouseUp(canvasAt(1.5f, 1));
    ASSERT_TRUE(res);
    EXPECT_TRUE(res->valid);
    EXPECT_NEAR(res->circle.center.x, 1, 1e-4);
    EXPECT_NEAR(res->circle.center.y, 1, 1e-4);
    EXPECT_NEAR(res->circle.radius, 1, 1e-4);
    EXPECT_NEAR(res->tangentPoint1.x, 1, 1e-4);
    EXPECT_NEAR(res->tangentPoint3.y, 1, 1e-4);
    const auto built = scene.highlighted();
    EXPECT_TRUE(built.valid);
    EXPECT_EQ(built.circle.center, res->circle.center);

    // Moving on re-chooses among the same circles: the escribed one beyond the hypotenuse.
    scene.mouseMove(canvasAt(6, 12.5f));
    EXPECT_EQ(scene.threePrimCandidates().count, 4);
    EXPECT_EQ(scene.selectedThreePrimIndex(), 1);
    // New primitives are solved afresh at the next move.
    scene.setThreePrimitives(TGeomPrimitive::fromCircle({{0, 0}, 5}), TGeomPrimitive::fromCircle({{20, 0}, 5}),
                             TGeomPrimitive::fromCircle({{10, 17.3205f}, 5}));
    scene.mouseMove(canvasAt(10, 5.7735f + 6.547f));
    ASSERT_GT(scene.threePrimCandidates().count, 0);
    const auto inner = scene.mouseUp(canvasAt(10, 5.7735f + 6.547f));
    ASSERT_TRUE(inner);
    EXPECT_NEAR(inner->circle.radius, 6.547, 1e-3);
}

TEST(TangentScene3, HighlightMovesOnlyToAClearlyBetterCandidate) {
    struct Case {
        const char* name;
        std::vector<double> radii;  // centred on the pointer, so each scores its radius
        int chosen;
    };
    const std::vector<Case> cases{
        {"halfLowerKeepsTheFirstOneLowerTakesTheThird", {5.0, 4.5, 4.0}, 2},
        {"onlyTheFirst", {5.0}, 0},
        {"exactly0.75IsNotEnough", {5.0, 4.25}, 0},
        {"laterMustBeatTheNewChoice", {5.0, 4.0, 3.5, 3.0}, 3},
        {"none", {}, -1},
    };
    const TPointF pointer{7, 7};
    for (const Case& c : cases) {
        TGeomTangentCircleSolution3Array list;
        for (double r : c.radii)
            list.push({true, {pointer, r}, 1, 1, 1});
        EXPECT_EQ(selectThreePrimitiveCandidate(list, pointer), c.chosen) << c.name;
    }
}

TEST(TangentScene3, ReleaseReportsNothingWithoutAHighlight) {
    // Three parallel lines have no circle to offer.
    TGeomTangentScene3 parallel;
    parallel.setThreeLines({{0, 0}, {10, 0}}, {{0, 4}, {10, 4}}, {{0, 9}, {10, 9}});
    parallel.mouseMove({5, 2});
    EXPECT_EQ(parallel.threePrimCandidates().count, 0);
    EXPECT_FALSE(parallel.mouseUp({5, 2}));
}

TEST(TangentScene3, PaintsTheHighlightedCircleWithItsCentreAndThreeTouchPoints) {
    TScaledView view;
    TGeomTangentScene3 scene(&view);
    scene.setThreeLines(kBase, kHypotenuse, kUpright);
    scene.mouseMove(canvasAt(1.5f, 1));
    QImage image = blankImage();
    {
        QPainter painter(&image);
        scene.paint(painter);
    }
    struct Probe {
        const char* name;
        TPointF at;
        QRgb colour;
    };
    const std::vector<Probe> probes{
        {"centre", canvasAt(1, 1), 0xFFFFD54F},       {"onBase", canvasAt(1, 0), 0xFF1565C0},
        {"onHypotenuse", canvasAt(1.6f, 1.8f), 0xFFC62828}, {"onUpright", canvasAt(0, 1), 0xFF2E8B57},
        {"highlightedOutline", canvasAt(2, 1), 0xFFFFD54F},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(pixelAt(image, p.at), p.colour) << p.name;
    // The other candidates are drawn, faintly: the left escribed circle's
    // leftmost point at (-4, 2) lies inside the image.
    EXPECT_GT(qAlpha(pixelAt(image, canvasAt(-4, 2))), 0);

    // Disabled drawing leaves the painter alone; clearing fills the device.
    scene.drawEnabled = false;
    QImage off = blankImage();
    {
        QPainter painter(&off);
        scene.paint(painter, true, 0xFF000000);
    }
    EXPECT_TRUE(allTransparent(off));
    scene.drawEnabled = true;
    QImage cleared = blankImage();
    {
        QPainter painter(&cleared);
        scene.paint(painter, true, 0xFF102030);
    }
    EXPECT_EQ(cleared.pixel(299, 299), 0xFF102030u);
}

TEST(TangentScene3, ThePointerOnACircleAddsThatOneOfAllEight) {
    // Three Ø10 circles on a 20 mm triangle: eight circles touch all three,
    // the one round them all (r 16.547) and the one between them (r 6.547)
    // sharing a centre.
    TScaledView view;
    TGeomTangentScene3 scene(&view);
    scene.setThreePrimitives(TGeomPrimitive::fromCircle({{0, 0}, 5}), TGeomPrimitive::fromCircle({{20, 0}, 5}),
                             TGeomPrimitive::fromCircle({{10, 17.3205f}, 5}));
    struct Case {
        const char* name;
        TPointF pointer;
        double radius;
    };
    const Case cases[] = {
        {"on the outer circle", {10 + 16.547f, 5.7735f}, 16.547},
        {"on the inner circle", {10, 5.7735f + 6.547f}, 6.547},
        {"back on the outer circle", {10 - 16.547f, 5.7735f}, 16.547},
    };
    for (const Case& c : cases) {
        scene.mouseMove(canvasAt(c.pointer.x, c.pointer.y));
        ASSERT_EQ(scene.threePrimCandidates().count, 8) << c.name;
        const auto added = scene.mouseUp(canvasAt(c.pointer.x, c.pointer.y));
        ASSERT_TRUE(added) << c.name;
        EXPECT_NEAR(added->circle.radius, c.radius, 1e-3) << c.name;
        EXPECT_NEAR(added->circle.center.x, 10, 1e-3) << c.name;
        EXPECT_NEAR(added->circle.center.y, 5.7735, 1e-3) << c.name;
    }
}
