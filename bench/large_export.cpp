// Exporting a large project as SVG, in a process of its own:
//   bench_large_export <project file> <svg file> [times]
// reads the project (made by bench_project_open_memory write), then writes
// it as SVG `times` times, reporting the wall and processor time of each
// export (the plan and the file written), and the file's size; the plan
// alone is timed first.
#include "project_drawing.h"

#include "io/export_chain.h"
#include "io/export_drawing.h"
#include "io/project_file.h"
#include "model/draw_pallet.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// Processor time of every thread so far, in milliseconds.
double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <project file> <svg file> [times]\n", argv[0]);
        return 2;
    }
    TPalletList pallet;
    TProjectReadContext context;
    context.irons = &benchdrawing::irons();
    context.pallet = &pallet;
    const TProject project = loadProjectFile(QString::fromLocal8Bit(argv[1]), context);
    const QString out = QString::fromLocal8Bit(argv[2]);
    TExportOptions options;
    options.strokeDash = true;
    const int times = argc == 4 ? std::max(1, std::atoi(argv[3])) : 1;
    for (int i = 0; i < times; ++i) {
        {
            QElapsedTimer clock;
            clock.start();
            const TExportPlan plan = planExport(project.document, pallet, options);
            std::printf("plan alone: %.1f ms wall\n", double(clock.nsecsElapsed()) / 1e6);
        }
        QElapsedTimer clock;
        clock.start();
        const double cpu = cpuMs();
        const int count = exportAsSVGorDXF(project.document, pallet, options, out, false, QStringLiteral("SVG"));
        std::printf("SVG export of %d shapes (%d items): %.1f ms wall, processor %.1f ms, %.1f MiB\n",
                    project.document.count(), count, double(clock.nsecsElapsed()) / 1e6, cpuMs() - cpu,
                    double(QFileInfo(out).size()) / (1024.0 * 1024.0));
    }
    return 0;
}
