// Saving and opening projects of 1,000 to 100,000 shapes (10,000 is the
// usual large one): lines, circles, arcs, Béziers and linked stitching holes
// spread over a 1 m square, as a large pattern sheet holds. Opening is
// measured as the open command does it: reading, the intersections shape by
// shape, the link repair, the duplicate check and the first history step.
// Each is set against its floor on the same bytes: simdjson walking the
// file without making shapes, and one fwrite of as many bytes.
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/project_commands.h"
#include "core/atomic_file.h"
#include "model/draw_pallet.h"
#include "io/project_file.h"
#include "core/json_stream.h"
#include "core/random.h"
#include "project_drawing.h"
#include "quiet_editor.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>

#include <unistd.h>

namespace {


using benchdrawing::irons;
using benchdrawing::randomShape;

struct Project {
    QTemporaryDir dir;
    QString path;
    TShapeList doc;
    qint64 bytes = 0;
};

Project& project(int shapes) {
    static std::map<int, std::unique_ptr<Project>> made;
    std::unique_ptr<Project>& p = made[shapes];
    if (!p) {
        p = std::make_unique<Project>();
        p->path = p->dir.filePath(QStringLiteral("big.vekc"));
        TRandomGenerator rnd(2024);
        for (int i = 0; i < shapes; ++i)
            p->doc.add(randomShape(rnd, i + 1), 0);
        p->doc.setMemo(QStringLiteral("benchmark"));
        p->doc.clearPrintPagesInfo();
        saveProject(p->path, p->doc, {});
        p->bytes = QFileInfo(p->path).size();
    }
    return *p;
}

void perShape(benchmark::State& state, int shapes) {
    state.counters["us_per_shape"] = benchmark::Counter(double(shapes) * 1e-6 * double(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SaveProject(benchmark::State& state) {
    const int shapes = int(state.range(0));
    Project& p = project(shapes);
    const QString path = p.dir.filePath(QStringLiteral("saved.vekc"));
    for (auto _ : state)
        saveProject(path, p.doc, {});
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    perShape(state, shapes);
}
BENCHMARK(BM_SaveProject)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor of saving: as many bytes written with one fwrite. synced: also
// flushed to the disk before the file is closed, as a save does so that a
// power cut never leaves an empty project.
void writeFloor(benchmark::State& state, bool synced) {
    Project& p = project(int(state.range(0)));
    const QByteArray bytes = readWholeFile(p.path);
    const QByteArray path = p.dir.filePath(QStringLiteral("floor.bin")).toLocal8Bit();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.constData(), "wb");
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f);
        if (synced) {
            std::fflush(f);
            ::fsync(::fileno(f));
        }
        std::fclose(f);
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

void BM_SaveFloorOneFwrite(benchmark::State& state) { writeFloor(state, false); }
BENCHMARK(BM_SaveFloorOneFwrite)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaveFloorOneFwriteSynced(benchmark::State& state) { writeFloor(state, true); }
BENCHMARK(BM_SaveFloorOneFwriteSynced)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State& state) {
    const int count = int(state.range(0));
    Project& p = project(count);
    QuietWindow window;
    int shapes = 0, intersections = 0;
    for (auto _ : state) {
        auto core = std::make_unique<TEditorCore>(window);
        {
            TProjectCommands commands(*core, irons());
            commands.loadProjectFile(p.path);
        }
        shapes = core->document().count();
        intersections = core->intersections().intersections().count();
        state.PauseTiming();  // freeing the document is not part of opening
        core.reset();
        state.ResumeTiming();
    }
    state.counters["shapes"] = shapes;
    state.counters["intersections"] = intersections;
    perShape(state, count);
}
BENCHMARK(BM_OpenProject)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor of opening: simdjson walks the same bytes, every value checked
// as the reader checks it, but makes no shapes.
void BM_OpenFloorParseOnly(benchmark::State& state) {
    Project& p = project(int(state.range(0)));
    const QByteArray bytes = readWholeFile(p.path, qsizetype(simdjson::SIMDJSON_PADDING));
    for (auto _ : state)
        jsonstream::readDocument(bytes, [](jsonstream::od::value root) { jsonstream::skip(root, 1); });
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_OpenFloorParseOnly)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The reader alone, without the command around it.
void BM_ReadProjectBytes(benchmark::State& state) {
    Project& p = project(int(state.range(0)));
    const QByteArray bytes = readWholeFile(p.path);
    TPalletList pallet;
    TProjectReadContext context;
    context.irons = &irons();
    context.pallet = &pallet;
    for (auto _ : state) {
        TProject read = readProject(bytes, p.path, context);
        benchmark::DoNotOptimize(read.document.count());
    }
}
BENCHMARK(BM_ReadProjectBytes)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
