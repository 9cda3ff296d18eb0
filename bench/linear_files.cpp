// How opening, saving and exporting grow with the drawing: 1,000 to
// 1,000,000 shapes of the project benchmarks' mix at one density (10,000
// shapes to the square metre), so a larger drawing is a larger sheet, not
// a more crowded one. Each reports its time per shape ("us_per_shape"),
// which stays flat when the work is linear. Beside them, floors: what the
// system alone takes for the memory a read document holds and for the bytes
// each output writes, per shape, so that what of a large figure is the
// system's can be told apart from the program's.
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
#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <dirent.h>
#include <malloc.h>
#include <sys/mman.h>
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
    // Bytes of each output (the saved project, each export) once written.
    std::map<QString, qint64> outputBytes;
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

// Processor time of every thread of the process so far, in seconds: an
// opening that shares its work out shows here what the main thread's time
// leaves out.
double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

// The processor time of the timed work of every thread, per shape, and the
// cores it kept busy on average.
class ProcessorTime {
public:
    void start() {
        at_ = processSeconds();
        clock_.start();
    }
    void stop() {
        seconds_ += processSeconds() - at_;
        wall_ += double(clock_.nsecsElapsed()) * 1e-9;
    }
    void report(benchmark::State& state) const {
        const double shapes = double(state.range(0)) * double(state.iterations());
        state.counters["cpu_us_per_shape"] = seconds_ * 1e6 / shapes;
        state.counters["wall_us_per_shape"] = wall_ * 1e6 / shapes;
        state.counters["cores"] = wall_ > 0 ? seconds_ / wall_ : 0.0;
    }

private:
    double at_ = 0, seconds_ = 0, wall_ = 0;
    QElapsedTimer clock_;
};

// A read document's memory, freed after a run, would serve the next run's
// read from the heap without the page faults a program's first opening
// takes: a small drawing, read many times, would be timed on warm memory
// while a million shapes, read once, pay for theirs. Handed back to the
// system, every run reads as a program just started does.
void handBackFreedMemory() { malloc_trim(0); }

void BM_Open(benchmark::State& state) {
    Sheet& s = sheet(int(state.range(0)));
    QuietWindow window;
    const long faults = minorFaults();
    ProcessorTime processor;
    const ProfiledSpan profiled;
    for (auto _ : state) {
        processor.start();
        auto core = std::make_unique<TEditorCore>(window);
        {
            TProjectCommands commands(*core, benchdrawing::irons());
            commands.loadProjectFile(s.project);
        }
        processor.stop();
        state.PauseTiming();  // freeing the document is not part of opening
        core.reset();
        handBackFreedMemory();
        state.ResumeTiming();
    }
    faultsPerShape(state, faults);
    processor.report(state);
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
    ProcessorTime processor;
    const ProfiledSpan profiled;
    for (auto _ : state) {
        processor.start();
        TProject read = loadProjectFile(s.project, context);
        processor.stop();
        state.PauseTiming();
        read = TProject();
        handBackFreedMemory();
        state.ResumeTiming();
    }
    faultsPerShape(state, faults);
    processor.report(state);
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
    s.outputBytes[QStringLiteral("save")] = QFileInfo(path).size();
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    perShape(state);
}

// The key of an export's output, as the floors name it.
QString exportKey(const QString& format, bool r14) {
    return format == QLatin1String("SVG") ? QStringLiteral("svg") : r14 ? QStringLiteral("dxf14") : QStringLiteral("dxf12");
}

TExportOptions benchExportOptions(bool r14) {
    TExportOptions options;
    options.holesAsDots = false;  // holes as their outlines, the larger output
    options.strokeDash = true;
    options.useDXFR14 = r14;
    return options;
}

void exportAs(benchmark::State& state, const QString& format, bool r14) {
    Sheet& s = sheet(int(state.range(0)));
    const TPalletList palette;
    const TExportOptions options = benchExportOptions(r14);
    const QString path = s.filePath(QStringLiteral("export.") + format.toLower());
    {
        const ProfiledSpan profiled;
        for (auto _ : state)
            benchmark::DoNotOptimize(exportAsSVGorDXF(s.doc, palette, options, path, false, format));
    }
    s.outputBytes[exportKey(format, r14)] = QFileInfo(path).size();
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    perShape(state);
}

// The choice, order and chains of what an export writes, without writing.
void BM_ExportPlan(benchmark::State& state) {
    Sheet& s = sheet(int(state.range(0)));
    const TPalletList palette;
    const ProfiledSpan profiled;
    for (auto _ : state)
        benchmark::DoNotOptimize(planExport(s.doc, palette, TExportOptions()).count);
    perShape(state);
}

void BM_ExportSvg(benchmark::State& state) { exportAs(state, QStringLiteral("SVG"), true); }
void BM_ExportDxfR14(benchmark::State& state) { exportAs(state, QStringLiteral("DXF"), true); }
void BM_ExportDxfR12(benchmark::State& state) { exportAs(state, QStringLiteral("DXF"), false); }

// ---- Floors ---------------------------------------------------------------------

// The heap's bytes in use, every arena and mapped block counted.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Bytes a read of the sheet's file holds in its document (shapes, their
// outlines, the document's tables, the intersections), per shape: measured
// once, from the heap in use with and without the read project.
double documentBytesPerShape(Sheet& s) {
    static std::map<int, double> measured;
    auto found = measured.find(s.shapes);
    if (found != measured.end())
        return found->second;
    TPalletList pallet;
    TProjectReadContext context;
    context.irons = &benchdrawing::irons();
    context.pallet = &pallet;
    const std::size_t before = heapInUse();
    TProject read = loadProjectFile(s.project, context);
    return measured[s.shapes] = double(heapInUse() - before) / double(s.shapes);
}

// Taking as many bytes fresh from the system as a read document holds, each
// page touched once; giving them back is not timed, as freeing the document
// is not part of opening.
void BM_FreshMemoryFloor(benchmark::State& state) {
    Sheet& s = sheet(int(state.range(0)));
    const double held = documentBytesPerShape(s);
    const std::size_t bytes = std::size_t(held * double(s.shapes));
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const long faults = minorFaults();
    for (auto _ : state) {
        void* area = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED) {
            state.SkipWithError("no memory");
            break;
        }
        for (std::size_t at = 0; at < bytes; at += page)
            static_cast<volatile char*>(area)[at] = 1;
        state.PauseTiming();
        munmap(area, bytes);
        state.ResumeTiming();
    }
    state.counters["bytes_per_shape"] = held;
    faultsPerShape(state, faults);
    perShape(state);
}

// The bytes of an output (key: "save", "svg", "dxf14", "dxf12"), from the
// benchmark that wrote it, or written once here.
qint64 outputBytes(Sheet& s, const QString& key) {
    auto found = s.outputBytes.find(key);
    if (found != s.outputBytes.end())
        return found->second;
    const QString path = s.filePath(QStringLiteral("output-once"));
    if (key == QLatin1String("save")) {
        saveProject(path, s.doc, {});
    } else {
        const QString format = key == QLatin1String("svg") ? QStringLiteral("SVG") : QStringLiteral("DXF");
        exportAsSVGorDXF(s.doc, TPalletList(), benchExportOptions(key == QLatin1String("dxf14")), path, false, format);
    }
    const qint64 bytes = QFileInfo(path).size();
    QFile::remove(path);
    return s.outputBytes[key] = bytes;
}

// Writing as many bytes as the output holds with plain write calls into a
// new file in the run's folder, flushed to disk as a save flushes it, and
// renaming it over the last one (whose removal is not timed).
void plainWriteFloor(benchmark::State& state, const QString& key) {
    Sheet& s = sheet(int(state.range(0)));
    const qint64 bytes = outputBytes(s, key);
    const QByteArray target = QFile::encodeName(s.filePath(QStringLiteral("floor-") + key));
    const QByteArray temporary = target + ".tmp";
    const std::string block(std::size_t(1) << 20, 'x');
    for (auto _ : state) {
        const int fd = open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool written = fd >= 0;
        for (qint64 left = bytes; written && left > 0;) {
            const ssize_t n = write(fd, block.data(), std::size_t(std::min<qint64>(left, qint64(block.size()))));
            written = n > 0;
            left -= n;
        }
        written = written && fsync(fd) == 0;
        if (fd >= 0)
            close(fd);
        if (!written || rename(temporary.constData(), target.constData()) != 0) {
            state.SkipWithError("cannot write");
            break;
        }
        state.PauseTiming();
        unlink(target.constData());
        state.ResumeTiming();
    }
    unlink(temporary.constData());
    state.counters["MB"] = double(bytes) / 1e6;
    perShape(state);
}

void BM_PlainWriteSaveFloor(benchmark::State& state) { plainWriteFloor(state, QStringLiteral("save")); }
void BM_PlainWriteSvgFloor(benchmark::State& state) { plainWriteFloor(state, QStringLiteral("svg")); }
void BM_PlainWriteDxfR14Floor(benchmark::State& state) { plainWriteFloor(state, QStringLiteral("dxf14")); }
void BM_PlainWriteDxfR12Floor(benchmark::State& state) { plainWriteFloor(state, QStringLiteral("dxf12")); }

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
BENCHMARK(BM_FreshMemoryFloor)->Apply(sizes);
BENCHMARK(BM_PlainWriteSaveFloor)->Apply(sizes);
BENCHMARK(BM_PlainWriteSvgFloor)->Apply(sizes);
BENCHMARK(BM_PlainWriteDxfR14Floor)->Apply(sizes);
BENCHMARK(BM_PlainWriteDxfR12Floor)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, {}, [] {
        if (!gFolder.empty())
            removeFolder(gFolder.c_str());
    });
}
