// The pointer's work on a large drawing: the snap search for the sticky
// point and the 7-pixel pick of the hover feedback run on every pointer move
// over 10,000 mixed shapes with their intersections. The goal for each is
// under 1 ms; each is timed through the document's spatial lookup and as
// the plain walk over every shape.
#include "bench_main.h"
#include "project_drawing.h"

#include "core/random.h"
#include "model/intersection_upkeep.h"
#include "model/shape_list.h"
#include "tools/hit_testing.h"
#include "tools/snapping.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kShapes = 10000;

struct Drawing {
    TShapeList doc;
    TIntersections list;
    std::vector<TPointF> pointer;  // canvas pixels, over the whole sheet
    TPointerView view;
};

Drawing& drawing() {
    static Drawing d = [] {
        Drawing dr;
        TRandomGenerator rnd(4242);
        for (int i = 0; i < kShapes; ++i)
            dr.doc.add(benchdrawing::randomShape(rnd, i + 1), 0);
        recalcIntersections(dr.doc, dr.list);
        // The whole 1 m sheet on a 2000-pixel canvas.
        dr.view.FScale = {2, 2};
        dr.view.FOffset = {10, 10};
        for (int i = 0; i < 1024; ++i)
            dr.pointer.push_back(dr.view.realToScreen({float(rnd.real() * 1000), float(rnd.real() * 1000)}));
        return dr;
    }();
    return d;
}

void snapSearch(benchmark::State& state, bool linear) {
    Drawing& d = drawing();
    TSnapScene scene;
    scene.shapes = &d.doc;
    scene.intersections = &d.list;
    scene.view = d.view;
    scene.linearWalk = linear;
    std::size_t k = 0;
    int found = 0;
    for (auto _ : state) {
        const auto p = findSnapPoint(scene, d.pointer[k++ % d.pointer.size()], 5.0f, false, false);
        found += p.has_value();
        benchmark::DoNotOptimize(p);
    }
    state.counters["shapes"] = d.doc.count();
    state.counters["intersections"] = d.list.count();
    state.counters["hit_rate"] = double(found) / double(state.iterations());
}

void hoverPick(benchmark::State& state, bool linear) {
    Drawing& d = drawing();
    THitScene scene;
    scene.shapes = &d.doc;
    scene.view = d.view;
    scene.linearWalk = linear;
    std::size_t k = 0;
    int found = 0;
    for (auto _ : state) {
        const TPathHits hits =
            findPathsAtScreenPoint(scene, true, d.pointer[k++ % d.pointer.size()], false, false, false);
        found += !hits.shapes.empty();
        benchmark::DoNotOptimize(hits.shapes.data());
    }
    state.counters["hit_rate"] = double(found) / double(state.iterations());
}

void BM_FindSnapPoint(benchmark::State& state) { snapSearch(state, false); }
void BM_FindSnapPointLinearWalk(benchmark::State& state) { snapSearch(state, true); }
void BM_FindPathsAtPoint7px(benchmark::State& state) { hoverPick(state, false); }
void BM_FindPathsAtPoint7pxLinearWalk(benchmark::State& state) { hoverPick(state, true); }
BENCHMARK(BM_FindSnapPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindSnapPointLinearWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPathsAtPoint7px)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPathsAtPoint7pxLinearWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { drawing(); });
}
