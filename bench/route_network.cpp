// The stitch tool's route network grown from a line end near the middle of
// the project benchmarks' sheet: every shape reachable from there cut at its
// crossings into edges, then every vertex labelled with its shortest
// distance from the start. A seam started in a large, well-connected
// drawing pays this once, on the pointer's first move.
#include "bench_main.h"
#include "project_drawing.h"

#include "model/intersection_upkeep.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "stitching/path_connection.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace {

struct Sheet {
    TShapeList doc;
    TIntersections crossings;
    std::optional<TPointF> start;
};

const Sheet& sheet(int shapes) {
    static std::map<int, std::unique_ptr<Sheet>> made;
    std::unique_ptr<Sheet>& s = made[shapes];
    if (!s) {
        s = std::make_unique<Sheet>();
        TRandomGenerator rnd(2024);
        for (int i = 0; i < shapes; ++i)
            s->doc.add(benchdrawing::randomShape(rnd, i + 1), 0);
        addIntersectionsInDocumentOrder(s->doc, s->crossings);
        const TPointF middle(500, 500);
        for (int i = 0; i < s->doc.count(); ++i) {
            const TVek_Path& shape = s->doc.at(i);
            if (shape.ShapeType() != shape_kind::Line)
                continue;
            const TPointF p = shape.StartPt();
            if (!s->start || std::hypot(p.x - middle.x, p.y - middle.y) <
                                 std::hypot(s->start->x - middle.x, s->start->y - middle.y))
                s->start = p;
        }
    }
    return *s;
}

void BM_RouteGrowth(benchmark::State& state) {
    const Sheet& s = sheet(int(state.range(0)));
    if (!s.start) {
        state.SkipWithError("no line");
        return;
    }
    std::size_t vertices = 0, edges = 0;
    for (auto _ : state) {
        TVertexNetwork network(s.doc, s.crossings);
        network.growFrom(*s.start);
        vertices = network.vertices().size();
        edges = network.joints().size();
    }
    state.counters["vertices"] = double(vertices);
    state.counters["edges"] = double(edges);
}
BENCHMARK(BM_RouteGrowth)->ArgName("shapes")->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
