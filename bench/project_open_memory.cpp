// Peak memory of opening a large project, measured in a process of its own:
//   bench_project_open_memory write <shapes> <file>   makes the project file
//   bench_project_open_memory star <lines> <file>     lines through one point
//   bench_project_open_memory open <file> [times]     reads it and reports
// the peak resident size against the file's size (and, read more times, the
// time of each read: a process to profile the reader alone).
#include "core/random.h"
#include "project_drawing.h"
#include "io/project_file.h"
#include "model/draw_pallet.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <sys/resource.h>

namespace {

using benchdrawing::irons;
using benchdrawing::randomShape;

// Processor time of every thread so far, in milliseconds.
double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double peakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
        TShapeList doc;
        TRandomGenerator rnd(2024);
        const int shapes = std::atoi(argv[2]);
        for (int i = 0; i < shapes; ++i)
            doc.add(randomShape(rnd, i + 1), 0);
        doc.setMemo(QStringLiteral("benchmark"));
        doc.clearPrintPagesInfo();
        saveProject(QString::fromLocal8Bit(argv[3]), doc, {});
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "star") == 0) {
        // Lines all through one point: every pair meets there.
        TShapeList doc;
        const int lines = std::atoi(argv[2]);
        for (int k = 0; k < lines; ++k) {
            const double a = std::numbers::pi * (k + 0.5) / lines;
            const TPointF d(float(100 * std::cos(a)), float(100 * std::sin(a)));
            TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, k + 1);
            s.drawLinePath(TPointF(200 - d.x, 200 - d.y), TPointF(200 + d.x, 200 + d.y));
            doc.add(std::move(s), 0);
        }
        doc.clearPrintPagesInfo();
        saveProject(QString::fromLocal8Bit(argv[3]), doc, {});
        return 0;
    }
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "open") == 0) {
        const QString path = QString::fromLocal8Bit(argv[2]);
        const double fileMB = double(QFileInfo(path).size()) / 1e6 * 1e6 / (1024.0 * 1024.0);
        const double before = peakMB();
        TPalletList pallet;
        TProjectReadContext context;
        context.irons = &irons();
        context.pallet = &pallet;
        const TProject project = loadProjectFile(path, context);
        const double after = peakMB();
        std::printf("shapes %d  intersections %d%s  file %.1f MiB  peak RSS before %.1f MiB, after open %.1f MiB "
                    "(%.2f x file)\n",
                    project.document.count(), project.intersections.count(),
                    project.intersections.overBudget() ? " (over budget)" : "", fileMB, before, after, after / fileMB);
        const int times = argc == 4 ? std::atoi(argv[3]) : 1;
        for (int i = 1; i < times; ++i) {
            QElapsedTimer clock;
            clock.start();
            const double cpu = cpuMs();
            {
                const TProject again = loadProjectFile(path, context);
                std::printf("read %d: %.1f ms, processor %.1f ms", i, double(clock.nsecsElapsed()) / 1e6,
                            cpuMs() - cpu);
            }
            std::printf(" (%.1f ms with freeing it)\n", double(clock.nsecsElapsed()) / 1e6);
        }
        return 0;
    }
    std::fprintf(stderr, "usage: %s write <shapes> <file> | star <lines> <file> | open <file> [times]\n", argv[0]);
    return 2;
}
