// Peak memory of opening a large project, measured in a process of its own:
//   bench_project_open_memory write <shapes> <file>   makes the project file
//   bench_project_open_memory open <file>             reads it and reports
// the peak resident size against the file's size.
#include "core/random.h"
#include "io/project_file.h"
#include "model/draw_pallet.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <sys/resource.h>

namespace {

const TPrickingIronGroups& irons() {
    static const TPrickingIronGroups all = [] {
        TPrickingIronGroups g;
        addSystemPrickingIrons(g, false);
        return g;
    }();
    return all;
}

// The shapes of the project benchmark (bench/project_file.cpp).
TVek_Path randomShape(TRandomGenerator& rnd, int id) {
    auto real = [&](double range) { return float(rnd.real() * range); };
    TVek_Path s(rnd.below(10), 0xFF00FF00, 1.0f, TStrokeDash::Solid, id);
    const TPointF a(std::round(real(1000) * 100) / 100, std::round(real(1000) * 100) / 100);
    switch (rnd.below(6)) {
    case 0:
        s.drawLinePath(a, a + TPointF(std::round(real(60)) - 30, std::round(real(60)) - 31));
        break;
    case 1: {
        const float d = 2 + real(30);
        s.drawEllipsePath(a, d, d);
        break;
    }
    case 2: {
        const float r = 1 + real(20), a0 = real(360), sweep = real(270) + 10;
        auto at = [&](float deg) {
            const double t = deg * std::numbers::pi / 180.0;
            return TPointF(float(a.x + r * std::cos(t)), float(a.y + r * std::sin(t)));
        };
        s.drawArcPath(a, {r, r}, at(a0), at(a0 + sweep), sweep);
        break;
    }
    case 3:
        s.drawBezierPath(a, a + TPointF(real(40) - 20, real(40) - 20), a + TPointF(real(40) - 20, real(40) - 20),
                         a + TPointF(real(40) - 20, real(40) - 20));
        break;
    default:
        s.setPalletIndex(TPalletList::kStitchingHole);
        s.createStichPath(a, false, irons().front()->ironRef(), real(360), 0);
        s.setPrevStitchID(id - 1);
        s.setNextStitchID(id + 1);
    }
    return s;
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
    if (argc == 3 && std::strcmp(argv[1], "open") == 0) {
        const QString path = QString::fromLocal8Bit(argv[2]);
        const double fileMB = double(QFileInfo(path).size()) / 1e6 * 1e6 / (1024.0 * 1024.0);
        const double before = peakMB();
        TPalletList pallet;
        TProjectReadContext context;
        context.irons = &irons();
        context.pallet = &pallet;
        const TProject project = loadProjectFile(path, context);
        const double after = peakMB();
        std::printf("shapes %d  file %.1f MiB  peak RSS before %.1f MiB, after open %.1f MiB (%.2f x file)\n",
                    project.document.count(), fileMB, before, after, after / fileMB);
        return 0;
    }
    std::fprintf(stderr, "usage: %s write <shapes> <file> | open <file>\n", argv[0]);
    return 2;
}
