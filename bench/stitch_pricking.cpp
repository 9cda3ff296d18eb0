// Holes along a closed outline of 10,000 lines (a wavy ring about 4 m
// round): route pricking of half of it in set-number mode (500 holes at
// about 4 mm) and loop pricking of the whole ring. Goals: one walk under
// 5 ms, a whole click (network, trials, placement as one step) under 0.5 s.
// Each compass step must reach only the pieces near its circle.
#include "bench_main.h"
#include "quiet_editor.h"

#include "model/intersection_upkeep.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "stitching/compass_track.h"
#include "stitching/loop_pricking.h"
#include "stitching/path_connection.h"
#include "stitching/pitch_walk.h"
#include "tools/editor_core.h"
#include "tools/stitch_options.h"
#include "tools/stitch_pricking.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kSegments = 10000;
constexpr int kRouteHoles = 500;

TPointF ringPoint(int i) {
    const double t = 2.0 * std::numbers::pi * double(i % kSegments) / kSegments;
    const double r = 636.0 + 3.0 * std::sin(40.0 * t);
    return {float(1000.0 + r * std::cos(t)), float(1000.0 + r * std::sin(t))};
}

// Zoomed in so that a click on the ring picks one of its short lines.
class ZoomedWindow : public QuietWindow {
public:
    TPointerView pointerView() const override {
        TPointerView v;
        v.FScale = {100.0f, 100.0f};
        return v;
    }
};

struct Editor {
    ZoomedWindow window;
    TEditorCore core{window};
};

Editor& editor() {
    static Editor* e = [] {
        auto* ed = new Editor;
        auto change = ed->core.change();
        TShapeList& doc = change.wholeList();
        for (int i = 0; i < kSegments; ++i) {
            TVek_Path s(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, i + 1);
            s.drawLinePath(ringPoint(i), ringPoint(i + 1));
            doc.add(s, 0);
        }
        change.ids().setLastID(kSegments);
        addIntersectionsInDocumentOrder(doc, change.intersections().intersections());
        change.commit();
        ed->core.startHistory();
        TStitchOptions& options = ed->core.toolOptions().get<TStitchOptions>();
        options.FSelectedPrickingIron = std::make_shared<TPrickingIron>();
        options.fixedPitch = 4.0f;
        options.numOfStitchingHoles = kRouteHoles;
        return ed;
    }();
    return *e;
}

const TPointF kFrom = ringPoint(0);
const TPointF kTo = ringPoint(kSegments / 2);
// The middle of the ring's first line: the loop click picks it alone.
const TPointF kOnFirstLine = (ringPoint(0) + ringPoint(1)) / 2.0f;

// The route the click finds: half the ring, as the network's pieces.
struct Route {
    std::vector<TVek_Path> pieces;
    double length = 0.0;
};
Route halfRing() {
    const TEditorCore& core = editor().core;
    TVertexNetwork network(core.document(), core.intersections().intersections());
    Route r;
    if (!network.dpConnect(kFrom, kTo))
        return r;
    r.length = network.endVertex()->FMinDist;
    for (const TJointInfo* edge : network.routeTo(network.endVertex()))
        r.pieces.push_back(edge->getActualPath());
    return r;
}

void BM_RouteWalkSetNumber(benchmark::State& state) {
    const Route route = halfRing();
    const TCompassTrack track(route.pieces);
    const TPointGrid holes(4.0f);
    TPitchFitting fitting;
    fitting.mode = TPitchFitting::Mode::SetNumber;
    fitting.numOfHoles = kRouteHoles;
    const float pitch = firstRoutePitch(fitting, route.length);
    std::size_t points = 0;
    for (auto _ : state) {
        const TRouteWalk w = walkPathAtPitch(track, holes, kFrom, kTo, pitch, false);
        points = w.points.size();
        benchmark::DoNotOptimize(w.fittedPitch);
    }
    state.counters["points"] = double(points);
    state.counters["pieces"] = double(route.pieces.size());
}
BENCHMARK(BM_RouteWalkSetNumber)->Unit(benchmark::kMillisecond);

void BM_LoopWalk(benchmark::State& state) {
    std::vector<TVek_Path> shapes(editor().core.document().begin(), editor().core.document().end());
    const TCompassTrack track(std::move(shapes));
    int count = 0;
    for (auto _ : state) {
        const TLoopWalk w = placeHolesByCompass(track, kFrom, 4.0f, false);
        count = w.count();
        benchmark::DoNotOptimize(w.closingDistance);
    }
    state.counters["positions"] = count;
}
BENCHMARK(BM_LoopWalk)->Unit(benchmark::kMillisecond);

// The whole click, each followed (untimed) by an undo.
void clickAndUndo(benchmark::State& state, bool loop, TPitchMode mode) {
    Editor& e = editor();
    e.core.toolOptions().get<TStitchOptions>().pitchMode = mode;
    int holes = 0;
    for (auto _ : state) {
        TShapeId last = kNoShape;
        const auto made = loop ? prickLoopAt(e.core, e.core.view().realToScreen(kOnFirstLine), last)
                               : prickRoute(e.core, kFrom, kTo, last);
        holes = made ? made->count : -1;
        state.PauseTiming();
        e.core.undo();
        state.ResumeTiming();
    }
    state.counters["holes"] = holes;
}

void BM_RouteClickSetNumber(benchmark::State& state) { clickAndUndo(state, false, TPitchMode::SetNumber); }
BENCHMARK(BM_RouteClickSetNumber)->Unit(benchmark::kMillisecond);

void BM_LoopClickAuto(benchmark::State& state) { clickAndUndo(state, true, TPitchMode::Auto); }
BENCHMARK(BM_LoopClickAuto)->Unit(benchmark::kMillisecond);

void BM_LoopClickSetNumber(benchmark::State& state) {
    editor().core.toolOptions().get<TStitchOptions>().numOfStitchingHoles = 1000;
    clickAndUndo(state, true, TPitchMode::SetNumber);
    editor().core.toolOptions().get<TStitchOptions>().numOfStitchingHoles = kRouteHoles;
}
BENCHMARK(BM_LoopClickSetNumber)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { editor(); });
}
