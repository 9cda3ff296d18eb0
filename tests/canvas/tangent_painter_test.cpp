// Invariants under test: the tangent scenes' previews are painted from
// their state: the highlighted circle of three shapes with its centre and
// three touch points in their colours, the other candidates faintly, the
// two-shape preview with arc and mirror image; nothing when drawing is off,
// and a clear fills the device first.
#include "canvas/tangent_painter.h"

#include "tools/tangent_scene.h"
#include "tools/tangent_scene3.h"

#include "support/tangent_views.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

using namespace tangent;
using namespace tangent_views;

namespace {

// Canvas pixels are millimetres shifted by (100, 100).
class Shifted : public TTangentSceneView {
public:
    TPointF realToVirtual(TPointF p) const override { return p + TPointF(100, 100); }
    TPointF virtualToReal(TPointF p, bool, bool) const override { return p - TPointF(100, 100); }
};

// The painter draws through the same view the scene reads the pointer with.
auto toCanvas(const TTangentSceneView& view) {
    return [&view](TPointF model) { return view.realToVirtual(model); };
}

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

TEST(TangentPainter, PaintsTheHighlightedCircleWithItsCentreAndThreeTouchPoints) {
    TScaledView view;
    TGeomTangentScene3 scene(&view);
    scene.setThreeLines(kBase, kHypotenuse, kUpright);
    scene.mouseMove(canvasAt(1.5f, 1));
    QImage image = blankImage();
    {
        QPainter painter(&image);
        paintTangentScene(painter, scene, toCanvas(view));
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
        paintTangentScene(painter, scene, toCanvas(view), true, 0xFF000000);
    }
    EXPECT_TRUE(allTransparent(off));
    scene.drawEnabled = true;
    QImage cleared = blankImage();
    {
        QPainter painter(&cleared);
        paintTangentScene(painter, scene, toCanvas(view), true, 0xFF102030);
    }
    EXPECT_EQ(cleared.pixel(299, 299), 0xFF102030u);
}

TEST(TangentPainter, PaintsTheTwoShapePreviewAndNothingWhenDrawingIsOff) {
    Shifted view;
    auto inkOf = [&](const TGeomTangentScene& scene) {
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        paintTangentScene(p, scene, toCanvas(view));
        p.end();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != qRgb(255, 255, 255);
        return ink;
    };
    TGeomTangentScene scene(&view);
    scene.highlightArc = true;
    scene.isSymmetryMode = true;
    scene.setCircles({{0, 0}, 5}, {{20, 0}, 5});
    scene.mouseMove({110, 88});
    EXPECT_GT(inkOf(scene), 200);
    scene.drawEnabled = false;
    EXPECT_EQ(inkOf(scene), 0);
}

