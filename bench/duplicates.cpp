// Counting duplicate shapes, as every project load does: deleteDuplicateShapes
// with countOnly on a 10,000-shape pattern mix (goal: under 20 ms), beside
// the walk that compares every later shape with every earlier one. One in a
// hundred shapes is a copy of an earlier one, and a few six-line mandala
// sets are pasted twice.
#include "bench_main.h"
#include "pattern_mix_shape.h"

#include "model/duplicate_shapes.h"
#include "model/intersections.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kShapes = 10000;

const TShapeList& drawing() {
    static const TShapeList doc = [] {
        TShapeList d;
        int set = 100000;
        while (d.count() < kShapes) {
            const int i = d.count();
            if (i % 100 == 99) {
                d.append(d.at(i - 50));  // a copy of an earlier shape
            } else if (i % 1000 == 500) {
                // A six-line set and the same set pasted again.
                for (int copy = 0; copy < 2; ++copy, ++set)
                    for (int k = 0; k < 6; ++k) {
                        TVek_Path line(0, 0xFF000000, 1.0f, TStrokeDash::Solid, d.count() + 1);
                        line.drawLinePath({float(k), -10.0f - float(i)}, {float(k) + 4, -14.0f - float(i)});
                        line.setMandalaID(set);
                        line.setMandalaSectionID(k);
                        d.append(line);
                    }
            } else {
                d.append(patternMixShape(i, diamondIron()));
            }
        }
        return d;
    }();
    return doc;
}

// Every later shape against every earlier one of its layer.
int duplicatesByAllPairs(const TShapeList& doc) {
    int count = 0;
    for (int b = 0; b < doc.count(); ++b)
        for (int a = 0; a < b; ++a)
            if (doc.at(a).LayerID() == doc.at(b).LayerID() && doc.at(a).isIdentical(doc.at(b))) {
                ++count;
                break;
            }
    return count;
}

void BM_DeleteDuplicateShapesCountOnly(benchmark::State& state) {
    TShapeList doc = drawing();
    TIntersections intersections;
    int found = 0;
    for (auto _ : state) {
        found = deleteDuplicateShapes(doc, intersections, true);
        benchmark::DoNotOptimize(found);
    }
    state.counters["duplicates"] = found;
}
BENCHMARK(BM_DeleteDuplicateShapesCountOnly)->Unit(benchmark::kMillisecond);

void BM_AllPairsWalk(benchmark::State& state) {
    const TShapeList& doc = drawing();
    int found = 0;
    for (auto _ : state) {
        found = duplicatesByAllPairs(doc);
        benchmark::DoNotOptimize(found);
    }
    state.counters["duplicates"] = found;
}
BENCHMARK(BM_AllPairsWalk)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { drawing(); });
}
