// Rebuilding every stitching hole after irons were edited, as closing the
// pricking-iron toolbox does: rebuildStitchingHoleShapes over 10,000 holes
// of four irons on 100 stitch lines (goal: under 50 ms, so closing the
// toolbox never stalls). Each run starts from a list whose shapes a
// snapshot shares, as the document's are, so every hole is copied before
// it is rebuilt.
#include "bench_main.h"

#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/stitch_hole.h"
#include "model/vek_path.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr int kHoles = 10000;

const TShapeList& stitched() {
    static const std::array<std::shared_ptr<TPrickingIron>, 4> irons = [] {
        std::array<std::shared_ptr<TPrickingIron>, 4> made;
        const char* letters[] = {"D", "F", "L", "R"};
        for (int i = 0; i < 4; ++i) {
            made[std::size_t(i)] = std::make_shared<TPrickingIron>();
            made[std::size_t(i)]->setBladeType(QString::fromLatin1(letters[i]));
        }
        return made;
    }();
    static const TShapeList doc = [] {
        TShapeList d;
        for (int i = 0; i < kHoles; ++i) {
            TVek_Path hole(36, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, i + 1);
            const int line = i / 100;
            hole.createStichPath({float(i % 100) * 4.0f, float(line) * 10.0f}, line % 2 == 0,
                                 irons[std::size_t(line % 4)], float(line * 7 % 360), 0.0f);
            hole.setPrevStitchID(i % 100 == 0 ? 0 : i);
            d.append(hole);
        }
        return d;
    }();
    return doc;
}

void BM_RebuildStitchingHoles(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TShapeList doc = stitched();  // shares every hole with the fixture
        state.ResumeTiming();
        benchmark::DoNotOptimize(rebuildStitchingHoleShapes(doc));
        state.PauseTiming();
        doc = TShapeList();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RebuildStitchingHoles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { stitched(); });
}
