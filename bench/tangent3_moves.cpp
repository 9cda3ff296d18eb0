// Pointer moves over the three-primitive tangent scene, each followed by its
// paint on a 1920 × 1080 image with antialiasing (as on the canvas): three
// circles (the Newton search, up to 3936 solves) and a triangle of lines
// (closed form). "Cached" moves choose among the circles solved at the first
// move; "PerMove" sets the primitives again before every move, so each move
// runs the whole search, as a scene without the cache would.
#include "bench_main.h"

#include "canvas/tangent_painter.h"
#include "tools/tangent_scene3.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <array>

using namespace tangent;

namespace {

// 10 pixels per millimetre, the origin near the image's middle.
class TBenchView : public TTangentSceneView {
public:
    TPointF realToVirtual(TPointF p) const override { return {p.x * 10 + 800, p.y * 10 + 400}; }
    TPointF virtualToReal(TPointF p, bool, bool) const override { return {(p.x - 800) / 10, (p.y - 400) / 10}; }
};

struct Triple {
    TGeomPrimitive p1, p2, p3;
};

Triple threeCircles() {
    return {TGeomPrimitive::fromCircle({{0, 0}, 5}), TGeomPrimitive::fromCircle({{20, 0}, 5}),
            TGeomPrimitive::fromCircle({{10, 17.3205f}, 5})};
}

Triple threeLines() {
    return {TGeomPrimitive::fromLine({{0, 0}, {40, 0}}), TGeomPrimitive::fromLine({{40, 0}, {0, 30}}),
            TGeomPrimitive::fromLine({{0, 30}, {0, 0}})};
}

// A pointer path across the figure, in canvas pixels.
constexpr std::array<TPointF, 8> kPointer{{{820, 420}, {900, 450}, {950, 380}, {760, 470},
                                           {880, 300}, {700, 400}, {840, 520}, {1000, 600}}};

void runMoves(benchmark::State& bs, const Triple& t, bool perMove) {
    TBenchView view;
    TGeomTangentScene3 scene(&view);
    scene.setThreePrimitives(t.p1, t.p2, t.p3);
    scene.mouseMove(kPointer[0]);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    std::size_t i = 0;
    for (auto _ : bs) {
        if (perMove)
            scene.setThreePrimitives(t.p1, t.p2, t.p3);
        scene.mouseMove(kPointer[i++ % kPointer.size()]);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        paintTangentScene(painter, scene, [&](TPointF p) { return view.realToVirtual(p); }, true, 0xFF000000);
    }
    bs.counters["candidates"] = scene.threePrimCandidates().count;
}

void BM_ThreeCirclesCached(benchmark::State& bs) { runMoves(bs, threeCircles(), false); }
void BM_ThreeCirclesPerMove(benchmark::State& bs) { runMoves(bs, threeCircles(), true); }
void BM_ThreeLinesCached(benchmark::State& bs) { runMoves(bs, threeLines(), false); }
void BM_ThreeLinesPerMove(benchmark::State& bs) { runMoves(bs, threeLines(), true); }

BENCHMARK(BM_ThreeCirclesCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeCirclesPerMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeLinesCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeLinesPerMove)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
