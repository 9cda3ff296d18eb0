// The dice cup command into an empty drawing, undone after each run: the
// default cup (goal: under 300 ms) and a cup of 1000 mm top diameter and
// 1000 mm height at a 2 mm pitch, about 2,000 holes (goal: under 2 s).
#include "bench_main.h"
#include "quiet_editor.h"

#include "model/pricking_iron.h"
#include "tools/dice_cup.h"
#include "tools/editor_core.h"
#include "tools/stitch_options.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void runCup(benchmark::State& state, const TDiceCupInputs& cup, float pitch) {
    QuietWindow window;
    TEditorCore core{window};
    TStitchOptions& stitching = core.toolOptions().get<TStitchOptions>();
    auto iron = std::make_shared<TPrickingIron>();
    iron->setBladeType(QStringLiteral("D"));
    stitching.FSelectedPrickingIron = iron;
    stitching.fixedPitch = pitch;
    core.startHistory();
    int shapes = 0;
    for (auto _ : state) {
        if (!actMakeDiceCupExecute(core, cup)) {
            state.SkipWithError("the cup was refused");
            return;
        }
        shapes = core.document().count();
        state.PauseTiming();
        core.undo();
        state.ResumeTiming();
    }
    state.counters["shapes"] = shapes;
}

void BM_DefaultCup(benchmark::State& state) { runCup(state, {}, 4.0f); }
BENCHMARK(BM_DefaultCup)->Unit(benchmark::kMillisecond);

void BM_LargeCupAtPitch2(benchmark::State& state) {
    TDiceCupInputs cup;
    cup.topDiameter = 1000;
    cup.bottomDiameter = 900;
    cup.height = 1000;
    runCup(state, cup, 2.0f);
}
BENCHMARK(BM_LargeCupAtPitch2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
