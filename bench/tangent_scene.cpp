// One pointer move of the tangent scene: the enumeration of the circles
// through the pointer touching both primitives (64 Newton solves), the
// resolution and choice of the highlighted one, and its refinement (goal:
// under 4 ms, so the preview follows the pointer). Two circles, and a
// circle with a line. The pointer alternates between two spots so every
// move solves anew.
#include "bench_main.h"

#include "tools/tangent_scene.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tangent;

void moves(benchmark::State& state, const TGeomPrimitive& a, const TGeomPrimitive& b) {
    TGeomTangentScene scene;
    scene.setPrimitives(a, b);
    const TPointF spots[2] = {{10, -12}, {14, -15}};
    int i = 0;
    for (auto _ : state) {
        scene.mouseMove(spots[i ^= 1]);
        benchmark::DoNotOptimize(scene.circleSolution());
    }
    state.counters["candidates"] = scene.candidates().count;
}

void BM_TangentSceneMoveTwoCircles(benchmark::State& state) {
    moves(state, TGeomPrimitive::fromCircle({{0, 0}, 5}), TGeomPrimitive::fromCircle({{20, 0}, 5}));
}
BENCHMARK(BM_TangentSceneMoveTwoCircles)->Unit(benchmark::kMillisecond);

void BM_TangentSceneMoveCircleAndLine(benchmark::State& state) {
    moves(state, TGeomPrimitive::fromCircle({{0, 0}, 10}), TGeomPrimitive::fromLine({{-20, 15}, {20, 15}}));
}
BENCHMARK(BM_TangentSceneMoveCircleAndLine)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
