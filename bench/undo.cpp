// One history step of a 10,000-shape drawing: a shape changes, then the
// snapshot is taken. Reports the time of the snapshot and the heap it keeps
// (goal: under 5 ms and well under 1 MB per step), and the time of an undo
// and redo pair.
#include "bench_main.h"
#include "pattern_mix_shape.h"

#include "model/intersection_upkeep.h"
#include "model/undo_history.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <malloc.h>

namespace {

constexpr int kShapes = 10000;

// Small blocks plus the large ones malloc maps on their own (a snapshot's
// slot vector is one of those).
long long heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
}

struct Drawing {
    TShapeList doc;
    TIntersectionUpkeep upkeep;
    TUndoHistory history;

    Drawing() {
        auto iron = std::make_shared<TPrickingIron>();
        iron->setBladeType(QStringLiteral("D"));
        for (int i = 0; i < kShapes; ++i)
            doc.add(patternMixShape(i, iron), 0);
        for (int i = 0; i < kShapes; ++i)
            upkeep.addIntersectionsOfIndex(doc, i);
        history.takeUndoSnapshot(doc, upkeep.intersections());
    }

    // What a command does before its snapshot: one line moved, its
    // intersections taken out and put back.
    void moveOneLine(int step) {
        const int i = 4 + 10 * (step % (kShapes / 10));
        upkeep.removeIntersectionsOfPath(doc.keyAt(i));
        TVek_Path& s = doc.edit(i);
        const TPointF d(0.5f, (step & 1) ? -0.25f : 0.25f);
        s.drawLinePath(s.StartPt() + d, s.EndPt() + d);
        upkeep.addIntersectionsOfIndex(doc, i);
    }
};

Drawing& drawing() {
    static Drawing d;
    return d;
}

void BM_SnapshotAfterOneChange(benchmark::State& state) {
    Drawing& d = drawing();
    int step = 0;
    long long kept = 0;  // heap the snapshots keep, edits excluded
    long long steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (d.history.undoCount() > 200) {
            d.history.clearUndoStacks();
            d.history.takeUndoSnapshot(d.doc, d.upkeep.intersections());
        }
        d.moveOneLine(step++);
        const long long before = heapInUse();
        state.ResumeTiming();
        d.history.takeUndoSnapshot(d.doc, d.upkeep.intersections());
        state.PauseTiming();
        kept += heapInUse() - before;
        ++steps;
        state.ResumeTiming();
    }
    state.counters["shapes"] = kShapes;
    state.counters["intersections"] = d.upkeep.intersections().count();
    state.counters["KB_per_snapshot"] = double(kept) / double(steps) / 1024.0;
}

// The whole step as a command pays it: the edit (one clone) and the snapshot.
void BM_StepWithEdit(benchmark::State& state) {
    Drawing& d = drawing();
    int step = 0;
    long long kept = 0;
    long long steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (d.history.undoCount() > 200) {
            d.history.clearUndoStacks();
            d.history.takeUndoSnapshot(d.doc, d.upkeep.intersections());
        }
        const long long before = heapInUse();
        state.ResumeTiming();
        d.moveOneLine(step++);
        d.history.takeUndoSnapshot(d.doc, d.upkeep.intersections());
        state.PauseTiming();
        kept += heapInUse() - before;
        ++steps;
        state.ResumeTiming();
    }
    state.counters["KB_per_step"] = double(kept) / double(steps) / 1024.0;
}

void BM_UndoRedo(benchmark::State& state) {
    Drawing& d = drawing();
    d.moveOneLine(1);
    d.history.takeUndoSnapshot(d.doc, d.upkeep.intersections());
    for (auto _ : state) {
        d.history.performDocumentUndo(d.doc, d.upkeep.intersections());
        d.history.performDocumentRedo(d.doc, d.upkeep.intersections());
    }
}

// The share of a snapshot spent checking that every line is already rounded.
void BM_LineRoundingCheck(benchmark::State& state) {
    Drawing& d = drawing();
    for (auto _ : state)
        roundAllLineCoordinates(d.doc);
}

}  // namespace

BENCHMARK(BM_LineRoundingCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotAfterOneChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepWithEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
