// What the program's own parts cost a start: the main window started as the
// program starts it, in a data folder where a first run has unpacked them,
// beside the same start with the repository step left out. Goal: at most
// 10 ms between the two.
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_services.h"
#include "quiet_editor.h"
#include "window_data_folder.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

// The program's start-up with the parts repository left out.
struct WithoutParts : TMainWindowServices {
    void loadPartsRepository() override {}
};

struct DataFolder {
    DataFolder() {
        useQuietDataFolder(dir.path());
        // The first run unpacks the parts; the runs measured find them there.
        TfrmTesvano first(prompts);
    }
    QTemporaryDir dir;
    QuietPrompts prompts;
};

DataFolder& dataFolder() {
    static DataFolder d;
    return d;
}

void start(benchmark::State& state, bool withParts) {
    DataFolder& d = dataFolder();
    for (auto _ : state) {
        auto window = std::make_unique<TfrmTesvano>(
            d.prompts, withParts ? nullptr : std::make_unique<WithoutParts>());
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_StartWithBuiltinParts(benchmark::State& state) { start(state, true); }
BENCHMARK(BM_StartWithBuiltinParts)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_StartWithoutParts(benchmark::State& state) { start(state, false); }
BENCHMARK(BM_StartWithoutParts)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QApplication>(argc, argv, [] { dataFolder(); });
}
