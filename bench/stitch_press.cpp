// The stitch tool's press preview: one pointer move through the editor core
// while a seam is under way (the snap search, a new route network from the
// seam's start to the sticky point, the ghost holes) on 10,000 shapes; and
// the look-up of a hole near a point among 10,000 holes, and the making of
// the grid that look-up goes through. Goals: under 16 ms
// per move, under 0.1 ms per look-up.
//
// Two drawings for the move: the mixed random drawing of the other
// benchmarks (the seam's shape meets few others end to end), and a grid of
// 10,000 lines joined end to end, where the route network reaches every
// shape from the seam's start.
#include "bench_main.h"
#include "project_drawing.h"
#include "quiet_editor.h"

#include "core/random.h"
#include "model/shape_list.h"
#include "stitching/press.h"
#include "tools/editor_core.h"
#include "tools/stitch_options.h"
#include "tools/stitch_tool.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kShapes = 10000;

class BenchWindow : public QuietWindow {
public:
    TPointerView pointerView() const override {
        TPointerView v;
        v.FScale = {2, 2};
        v.FOffset = {10, 10};
        return v;
    }
};

struct Seam {
    BenchWindow window;
    std::unique_ptr<TEditorCore> core;
    std::vector<TPointF> pointer;  // canvas pixels around the seam's start
};

// The shapes in one change, the stitch tool with a four-blade iron, a seam
// started at start.
std::unique_ptr<Seam> seamOn(std::vector<TVek_Path> shapes, TPointF start) {
    auto s = std::make_unique<Seam>();
    s->core = std::make_unique<TEditorCore>(s->window);
    TEditorCore& core = *s->core;
    {
        auto change = core.change();
        for (TVek_Path& shape : shapes)
            change.add(std::move(shape));
        change.commit();
    }
    core.startHistory();
    TStitchOptions& o = core.toolOptions().get<TStitchOptions>();
    o.FSelectedPrickingIron = benchdrawing::irons().front()->ironRef();
    o.FSelectedNumOfBlades = 4;
    core.selectTool(TToolKind::Stitch);
    const TPointF at = core.view().realToScreen(start);
    core.pboxMouseMove({at, start, TPointerButton::None, 0});
    core.pboxMouseDown({at, start, TPointerButton::Left, 0});
    core.pboxMouseUp({at, start, TPointerButton::Left, 0});
    TRandomGenerator rnd(99);
    for (int i = 0; i < 256; ++i) {
        const TPointF p = start + TPointF(float(rnd.real() * 40 - 20), float(rnd.real() * 40 - 20));
        s->pointer.push_back(core.view().realToScreen(p));
    }
    // Some moves land on the grid's corners, where the route is drawn.
    for (int i = 0; i < 64; ++i)
        s->pointer.push_back(core.view().realToScreen(start + TPointF(float(i % 4) * 10, float(i / 16) * 10)));
    return s;
}

Seam& mixedSeam() {
    static std::unique_ptr<Seam> s = [] {
        TRandomGenerator rnd(4242);
        std::vector<TVek_Path> shapes;
        for (int i = 0; i < kShapes - 1; ++i)
            shapes.push_back(benchdrawing::randomShape(rnd, i + 1));
        TVek_Path seam(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, kShapes);
        seam.drawLinePath({500, 500}, {700, 500});
        shapes.push_back(seam);
        return seamOn(std::move(shapes), {500, 500});
    }();
    return *s;
}

Seam& gridSeam() {
    static std::unique_ptr<Seam> s = [] {
        // 50 x 100 cells of 10 mm: 5,050 horizontal and 5,000 vertical
        // pieces, every one joined to its neighbours at its ends.
        std::vector<TVek_Path> shapes;
        int id = 0;
        for (int row = 0; row <= 50; ++row)
            for (int col = 0; col < 99 && id < kShapes; ++col) {
                TVek_Path l(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, ++id);
                l.drawLinePath({float(col) * 10, float(row) * 10}, {float(col + 1) * 10, float(row) * 10});
                shapes.push_back(l);
            }
        for (int row = 0; row < 50; ++row)
            for (int col = 0; col < 100 && id < kShapes; ++col) {
                TVek_Path l(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, ++id);
                l.drawLinePath({float(col) * 10, float(row) * 10}, {float(col) * 10, float(row + 1) * 10});
                shapes.push_back(l);
            }
        return seamOn(std::move(shapes), {500, 250});
    }();
    return *s;
}

void pressPreviewMove(benchmark::State& state, Seam& (*seam)()) {
    Seam& s = seam();
    TEditorCore& core = *s.core;
    const auto* tool = dynamic_cast<const TStitchTool*>(core.currentToolState());
    std::size_t k = 0;
    int routes = 0;
    for (auto _ : state) {
        const TPointF at = s.pointer[k++ % s.pointer.size()];
        core.pboxMouseMove({at, core.view().screenToReal(at), TPointerButton::None, 0});
        routes += !tool->preview().route.empty();
        benchmark::DoNotOptimize(tool->preview().ghostHoles.data());
    }
    const TVertexNetwork* net = tool->network(core);
    state.counters["shapes"] = core.document().count();
    state.counters["vertices"] = net ? double(net->vertices().size()) : 0.0;
    state.counters["route_rate"] = double(routes) / double(state.iterations());
    state.counters["seam"] = tool->stitchingCount();  // 0: no seam under way, nothing measured
}

struct Holes {
    TShapeList doc;
    THoleGrid grid;
    std::vector<TPointF> queries;
};

Holes& holes() {
    static Holes h = [] {
        Holes hs;
        const TPrickingIronRef iron = benchdrawing::irons().front()->ironRef();
        for (int i = 0; i < kShapes; ++i)
            hs.doc.add(makeStitchHole({float(i % 100) * 4.0f, float(i / 100) * 4.0f}, iron, false, 0, 0xFFFFFFFF), 0);
        TRandomGenerator rnd(7);
        for (int i = 0; i < 1024; ++i)
            hs.queries.push_back({float(rnd.real() * 400), float(rnd.real() * 400)});
        hs.grid = THoleGrid(hs.doc, 0);
        return hs;
    }();
    return h;
}

void holeNear(benchmark::State& state) {
    Holes& h = holes();
    std::size_t k = 0;
    int found = 0;
    for (auto _ : state) {
        const std::optional<int> hit = findStitchingHoleNear(h.grid, h.queries[k++ % h.queries.size()], 2.0f);
        found += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["holes"] = h.doc.count();
    state.counters["hit_rate"] = double(found) / double(state.iterations());
}

// The grid is made again once per change of the document (the first
// look-up of a press).
void holeGridBuild(benchmark::State& state) {
    Holes& h = holes();
    for (auto _ : state) {
        THoleGrid grid(h.doc, 0);
        benchmark::DoNotOptimize(grid.count());
    }
}

BENCHMARK_CAPTURE(pressPreviewMove, mixed_drawing, mixedSeam)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pressPreviewMove, joined_grid, gridSeam)->Unit(benchmark::kMillisecond);
BENCHMARK(holeNear)->Unit(benchmark::kMicrosecond);
BENCHMARK(holeGridBuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] {
        mixedSeam();
        gridSeam();
        holes();
    });
}
