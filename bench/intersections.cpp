// Intersections of a large drawing: 10,000 mixed shapes (lines, circles,
// ellipses, arcs, Béziers) spread over a 1 m square, as a big pattern sheet
// holds. Measures the full rebuild and the cost of adding one more shape with
// its intersections, which every drawing command pays; the goal for the
// latter is under 1 ms. Also the list an opened project is given, built in
// one pass over the project benchmarks' sheet of 10,000 to 100,000 shapes.
#include "bench_main.h"
#include "project_drawing.h"

#include "model/intersection_upkeep.h"
#include "core/random.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>
#include <cmath>
#include <numbers>

namespace {

constexpr int kShapes = 10000;

TVek_Path randomShape(TRandomGenerator& rnd, int id) {
    auto real = [&](double range) { return float(rnd.real() * range); };
    TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, id);
    const TPointF a(real(1000), real(1000));
    switch (rnd.below(6)) {
    case 0:
    case 1:
        s.drawLinePath(a, a + TPointF(real(60) - 30, real(60) - 30));
        break;
    case 2: {
        const float d = 2 + real(30);
        s.drawEllipsePath(a, d, rnd.below(3) == 0 ? d * 0.6f : d);
        break;
    }
    case 3: {
        const float r = 1 + real(20), a0 = real(360), sweep = real(270) + 10;
        auto at = [&](float deg) {
            const double t = deg * std::numbers::pi / 180.0;
            return TPointF(float(a.x + r * std::cos(t)), float(a.y + r * std::sin(t)));
        };
        s.drawArcPath(a, {r, r}, at(a0), at(a0 + sweep), sweep);
        break;
    }
    default:
        s.drawBezierPath(a, a + TPointF(real(40) - 20, real(40) - 20), a + TPointF(real(40) - 20, real(40) - 20),
                         a + TPointF(real(40) - 20, real(40) - 20));
    }
    return s;
}

struct Drawing {
    TShapeList doc;
    TIntersections list;
};

Drawing& drawing() {
    static Drawing d = [] {
        Drawing dr;
        TRandomGenerator rnd(4242);
        for (int i = 0; i < kShapes; ++i)
            dr.doc.add(randomShape(rnd, i + 1), 0);
        for (int i = 0; i < dr.doc.count(); ++i)
            addIntersectionsOfIndex(dr.doc, dr.list, i);
        return dr;
    }();
    return d;
}

void BM_FullRebuild(benchmark::State& state) {
    Drawing& d = drawing();
    TIntersections list;
    for (auto _ : state) {
        recalcIntersections(d.doc, list);
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["shapes"] = d.doc.count();
    state.counters["intersections"] = list.count();
}
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMillisecond);

void BM_ShapeByShapeFromScratch(benchmark::State& state) {
    Drawing& d = drawing();
    for (auto _ : state) {
        TIntersections list;
        for (int i = 0; i < d.doc.count(); ++i)
            addIntersectionsOfIndex(d.doc, list, i);
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_ShapeByShapeFromScratch)->Unit(benchmark::kMillisecond);

// One more shape added to the 10,000 and given its intersections; the shape
// is taken out again untimed so every round starts from the same drawing.
void BM_AddOneShape(benchmark::State& state) {
    Drawing& d = drawing();
    TRandomGenerator rnd(99);
    int id = kShapes + 1;
    for (auto _ : state) {
        TVek_Path s = randomShape(rnd, id++);
        const auto t0 = std::chrono::steady_clock::now();
        const int i = d.doc.add(std::move(s), 0);
        addIntersectionsOfIndex(d.doc, d.list, i);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        removeIntersectionsOfPath(d.list, d.doc.keyAt(i));
        d.doc.removeAt(i);
    }
    state.counters["intersections"] = d.list.count();
}
BENCHMARK(BM_AddOneShape)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Changing one shape: its entries out, new geometry in its place, its
// entries in (building the new geometry is not timed).
void BM_ChangeOneShape(benchmark::State& state) {
    Drawing& d = drawing();
    TRandomGenerator rnd(7);
    for (auto _ : state) {
        const int i = rnd.below(d.doc.count());
        TVek_Path s = randomShape(rnd, d.doc.at(i).ID());
        const auto t0 = std::chrono::steady_clock::now();
        removeIntersectionsOfPath(d.list, d.doc.keyAt(i));
        d.doc.edit(i) = std::move(s);
        addIntersectionsOfIndex(d.doc, d.list, i);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["intersections"] = d.list.count();
}
BENCHMARK(BM_ChangeOneShape)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The undo snapshot of document and list together.
void BM_SnapshotCopy(benchmark::State& state) {
    Drawing& d = drawing();
    for (auto _ : state) {
        TShapeList doc = d.doc;
        TIntersections list = d.list;
        benchmark::DoNotOptimize(doc.count() + list.count());
    }
}
BENCHMARK(BM_SnapshotCopy)->Unit(benchmark::kMicrosecond);

// The first change after undo: the document takes a snapshot back (here an
// earlier state that lacked one shape and had another changed), then a new
// shape is added with its intersections.
void BM_FirstChangeAfterUndo(benchmark::State& state) {
    Drawing& d = drawing();
    TRandomGenerator rnd(11);
    int id = 3 * kShapes;
    TShapeList doc = d.doc;
    TIntersections list = d.list;
    doc.indicesNear(TRectF(0, 0, 1, 1), 0);  // the working document has its tables
    for (auto _ : state) {
        const TShapeList snapshot = doc;
        const TIntersections listSnapshot = list;
        doc.add(randomShape(rnd, id++), 0);
        doc.edit(rnd.below(doc.count())) = randomShape(rnd, id++);
        TVek_Path s = randomShape(rnd, id++);
        const auto t0 = std::chrono::steady_clock::now();
        doc = snapshot;
        list = listSnapshot;
        const int i = doc.add(std::move(s), 0);
        addIntersectionsOfIndex(doc, list, i);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        doc = snapshot;
        list = listSnapshot;
    }
}
BENCHMARK(BM_FirstChangeAfterUndo)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The list a project file of that many shapes gets once it is read: every
// shape met by the shapes before it, on the sheet the open benchmark saves.
void BM_InDocumentOrder(benchmark::State& state) {
    const int count = int(state.range(0));
    TShapeList doc;
    TRandomGenerator rnd(2024);
    for (int i = 0; i < count; ++i)
        doc.add(benchdrawing::randomShape(rnd, i + 1), 0);
    int found = 0;
    for (auto _ : state) {
        TIntersections list;
        addIntersectionsInDocumentOrder(doc, list);
        found = list.count();
    }
    state.counters["intersections"] = found;
}
BENCHMARK(BM_InDocumentOrder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
