// How opening, saving and exporting grow with the drawing: 1,000 to
// 1,000,000 shapes of the project benchmarks' mix at one density (10,000
// shapes to the square metre), so a larger drawing is a larger sheet, not
// a more crowded one. Each reports its time per shape ("us_per_shape"),
// which stays flat when the work is linear.
#include "bench_main.h"
#include "project_drawing.h"
#include "quiet_editor.h"

#include "core/random.h"
#include "io/export_drawing.h"
#include "io/project_file.h"
#include "model/draw_pallet.h"
#include "model/duplicate_shapes.h"
#include "model/intersections.h"
#include "tools/editor_core.h"
#include "tools/project_commands.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <dirent.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The files of a run (some gigabytes at a million shapes) lie in one folder
// named after the process. It goes when the run ends or is interrupted, and
// the folders of runs that were killed outright go when the next run starts.
constexpr const char* kFolderPrefix = "tesvano-linear-files-";

std::string gFolder;  // of this run, for the signal handler

// Plain C calls, so the signal handler can use it as the run ends; the
// folder holds files only.
void removeFolder(const char* folder) {
    if (DIR* dir = opendir(folder)) {
        const int fd = dirfd(dir);
        while (const dirent* entry = readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                unlinkat(fd, entry->d_name, 0);
        closedir(dir);
    }
    rmdir(folder);
}

void removeFolderAndDie(int signal) {
    removeFolder(gFolder.c_str());
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void removeFoldersOfEndedRuns(const QDir& temp) {
    const QString prefix = QLatin1String(kFolderPrefix);
    for (const QString& name : temp.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(name.mid(prefix.size()).toLongLong(&number));
        if (number && pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            removeFolder(QFile::encodeName(temp.filePath(name)).constData());
    }
}

// The folder of this run, made on first use.
const QDir& runFolder() {
    static const QDir folder = [] {
        const QDir temp = QDir::temp();
        removeFoldersOfEndedRuns(temp);
        const QString name = QLatin1String(kFolderPrefix) + QString::number(getpid());
        temp.mkpath(name);
        gFolder = QFile::encodeName(temp.filePath(name)).toStdString();
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            std::signal(signal, removeFolderAndDie);
        return QDir(temp.filePath(name));
    }();
    return folder;
}

struct Sheet {
    int shapes = 0;
    QString project;
    TShapeList doc;
    // A file of this sheet's in the run's folder.
    QString filePath(const QString& name) const {
        return runFolder().filePath(QString::number(shapes) + QLatin1Char('-') + name);
    }
};

Sheet& sheet(int shapes) {
    static std::map<int, std::unique_ptr<Sheet>> made;
    std::unique_ptr<Sheet>& s = made[shapes];
    if (!s) {
        s = std::make_unique<Sheet>();
        s->shapes = shapes;
        s->project = s->filePath(QStringLiteral("sheet.vekc"));
        const double side = 1000.0 * std::sqrt(double(shapes) / 10000.0);
        TRandomGenerator rnd(2024);
        for (int i = 0; i < shapes; ++i)
            s->doc.add(benchdrawing::randomShape(rnd, i + 1, side), 0);
        s->doc.clearPrintPagesInfo();
        saveProject(s->project, s->doc, {});
        // Shapes keep what they measured once (extents, curve points): a
        // benchmark repeated on a small drawing runs warm, so every size
        // starts warm, as a drawing on the canvas is.
        planExport(s->doc, TPalletList(), TExportOptions());
    }
    return *s;
}

void perShape(benchmark::State& state) {
    state.counters["us_per_shape"] = benchmark::Counter(double(state.range(0)) * 1e-6 * double(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Page faults of the whole process (reading threads included): memory
// taken fresh from the system costs one each 4 KiB, a cost that the time
// of a warm small drawing hides.
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void faultsPerShape(benchmark::State& state, long before) {
    state.counters["faults_per_shape"] =
        double(minorFaults() - before) / (double(state.range(0)) * double(state.iterations()));
}

void BM_Open(benchmark::State& state) {
    Sheet& s = sheet(int(state.range(0)));
    QuietWindow window;
    const long faults = minorFaults();
    const ProfiledSpan profiled;
    for (auto _ : state) {
        auto core = std::make_unique<TEditorCore>(window);
        {
            TProjectCommands commands(*core, benchdrawing::irons());
            commands.loadProjectFile(s.project);
        }
        state.PauseTiming();  // freeing the document is not part of opening
        core.reset();
        state.ResumeTiming();
    }
    faultsPerShape(state, faults);
    perShape(state);
}

// The parts of opening: the file read into a document, then the duplicate
// check the open command runs on it.
void BM_ReadFile(benchmark::State& state) {
    Sheet& s = sheet(int(state.range(0)));
    TPalletList pallet;
    TProjectReadContext context;
    context.irons = &benchdrawing::irons();
    context.pallet = &pallet;
    const long faults = minorFaults();
    const ProfiledSpan profiled;
    for (auto _ : state) {
        TProject read = loadProjectFile(s.project, context);
        state.PauseTiming();
        read = TProject();
        state.ResumeTiming();
    }
    faultsPerShape(state, faults);
    perShape(state);
}

void BM_DuplicateCheck(benchmark::State& state) {
    Sheet& s = sheet(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TShapeList doc = s.doc;
        TIntersections none;
        state.ResumeTiming();
        benchmark::DoNotOptimize(deleteDuplicateShapes(doc, none, true));
    }
    perShape(state);
}

void BM_Save(benchmark::State& state) {
    Sheet& s = sheet(int(state.range(0)));
    const QString path = s.filePath(QStringLiteral("saved.vekc"));
    {
        const ProfiledSpan profiled;
        for (auto _ : state)
            saveProject(path, s.doc, {});
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    perShape(state);
}

void exportAs(benchmark::State& state, const QString& format, bool r14) {
    Sheet& s = sheet(int(state.range(0)));
    const TPalletList palette;
    TExportOptions options;
    options.holesAsDots = false;  // holes as their outlines, the larger output
    options.strokeDash = true;
    options.useDXFR14 = r14;
    const QString path = s.filePath(QStringLiteral("export.") + format.toLower());
    const ProfiledSpan profiled;
    for (auto _ : state)
        benchmark::DoNotOptimize(exportAsSVGorDXF(s.doc, palette, options, path, false, format));
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    perShape(state);
}

// The choice, order and chains of what an export writes, without writing.
void BM_ExportPlan(benchmark::State& state) {
    Sheet& s = sheet(int(state.range(0)));
    const TPalletList palette;
    for (auto _ : state)
        benchmark::DoNotOptimize(planExport(s.doc, palette, TExportOptions()).count);
    perShape(state);
}

void BM_ExportSvg(benchmark::State& state) { exportAs(state, QStringLiteral("SVG"), true); }
void BM_ExportDxfR14(benchmark::State& state) { exportAs(state, QStringLiteral("DXF"), true); }
void BM_ExportDxfR12(benchmark::State& state) { exportAs(state, QStringLiteral("DXF"), false); }

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
}
BENCHMARK(BM_Open)->Apply(sizes);
BENCHMARK(BM_ReadFile)->Apply(sizes);
BENCHMARK(BM_DuplicateCheck)->Apply(sizes);
BENCHMARK(BM_Save)->Apply(sizes);
BENCHMARK(BM_ExportPlan)->Apply(sizes);
BENCHMARK(BM_ExportSvg)->Apply(sizes);
BENCHMARK(BM_ExportDxfR14)->Apply(sizes);
BENCHMARK(BM_ExportDxfR12)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, {}, [] {
        if (!gFolder.empty())
            removeFolder(gFolder.c_str());
    });
}
