// Time and peak memory of reading hostile files, each read in a process of
// its own so the peak is the read's:
//   bench_hostile_files make <kind> <size> <file>   writes the file
//   bench_hostile_files read <kind> <file>          reads it and reports
// Kinds (size in the unit named):
//   memo <MB>          a project whose memo is that large
//   translation <MB>   a translation table with one line that long
//   irons <count>      a pricking-iron file with that many irons
//   iron-name <MB>     a pricking-iron file whose one iron has a name that long
//   star <lines>       a project of lines all through one point
//   drawing <shapes>   an ordinary drawing of that many shapes, to compare
// The file is written without holding it in memory, so a gigabyte file
// takes no gigabyte to make.
#include "core/errors.h"
#include "i18n/error_messages.h"
#include "i18n/messages.h"
#include "i18n/multi_lang.h"
#include "io/project_file.h"
#include "model/draw_pallet.h"
#include "model/pricking_iron_group.h"
#include "project_drawing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <sys/resource.h>

namespace {

double peakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Writes head, then count bytes of fill, then tail, a mebibyte at a time.
bool writeFilled(const QString& path, const QByteArray& head, qint64 count, char fill, const QByteArray& tail) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray chunk(1 << 20, fill);
    bool ok = file.write(head) == head.size();
    for (qint64 left = count; ok && left > 0; left -= chunk.size())
        ok = file.write(chunk.constData(), std::min<qint64>(left, chunk.size())) > 0;
    return ok && file.write(tail) == tail.size();
}

QByteArray ironText(const QByteArray& name) {
    return R"({"iron":{"nm":")" + name + R"(","bt":"D","p":"3.85","w":"0.8","h":"2.2","a":"32"},"blades":["1","2","5","9"],"system_iron":false})";
}

bool make(const std::string& kind, qint64 size, const QString& path) {
    constexpr qint64 kMiB = qint64(1) << 20;
    if (kind == "memo")
        return writeFilled(path, "\xEF\xBB\xBF{\"meta\":{\"file_type\":\"TesvanoCAD\",\"version\":\"3.1.3\",\"memo\":\"",
                           size * kMiB, 'm', "\"},\"layers\":[],\"shapes\":[],\"backdrops\":[],\"printareas\":[]}\r\n");
    if (kind == "translation")
        return writeFilled(path, "\ttwo-letter-codes\ten\tde\n\tactUndo\t", size * kMiB, 'u', "\tx\n");
    if (kind == "iron-name")
        return writeFilled(path, R"({"meta":{},"pricking_iron_groups":[{"iron":{"nm":")", size * kMiB, 'n',
                           R"(","bt":"D","p":"3","w":"1","h":"2","a":"0"}}]})");
    if (kind == "irons") {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(R"({"meta":{},"pricking_iron_groups":[)");
        for (qint64 i = 0; i < size; ++i)
            file.write((i ? "," : "") + ironText("Iron " + QByteArray::number(i)));
        return file.write("]}") > 0;
    }
    if (kind == "drawing") {
        TShapeList doc;
        TRandomGenerator rnd(2024);
        for (qint64 i = 0; i < size; ++i)
            doc.add(benchdrawing::randomShape(rnd, int(i) + 1), 0);
        doc.clearPrintPagesInfo();
        saveProject(path, doc, {});
        return true;
    }
    if (kind == "star") {
        TShapeList doc;
        for (qint64 k = 0; k < size; ++k) {
            const double a = std::numbers::pi * (double(k) + 0.5) / double(size);
            const TPointF d(float(100 * std::cos(a)), float(100 * std::sin(a)));
            TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, int(k) + 1);
            s.drawLinePath(TPointF(200 - d.x, 200 - d.y), TPointF(200 + d.x, 200 + d.y));
            doc.add(std::move(s), 0);
        }
        doc.clearPrintPagesInfo();
        saveProject(path, doc, {});
        return true;
    }
    return false;
}

// Reads the file as the program does; what the user would be told.
QString read(const std::string& kind, const QString& path) {
    try {
        if (kind == "memo" || kind == "star" || kind == "drawing") {
            TPrickingIronGroups irons;
            addSystemPrickingIrons(irons, false);
            TPalletList pallet;
            TProjectReadContext context;
            context.irons = &irons;
            context.pallet = &pallet;
            const TProject project = loadProjectFile(path, context);
            return QStringLiteral("opened: %1 shapes, %2 intersections%3")
                .arg(project.document.count())
                .arg(project.intersections.count())
                .arg(project.intersections.overBudget() ? QStringLiteral(" (over budget, warned)") : QString());
        }
        if (kind == "translation") {
            TMultiLang store;
            store.importTSV(path);
            return QStringLiteral("imported: %1 languages").arg(store.languageIds().size());
        }
        if (kind == "irons" || kind == "iron-name") {
            // Start-up: the file in the data folder, else the built-in set.
            TPrickingIronGroups groups;
            const TPrickingIronLoadReport report = loadPrickingIronGroups(groups, QFileInfo(path).absolutePath());
            if (groups.empty())
                addSystemPrickingIrons(groups, false);
            return QStringLiteral("%1 irons in use%2").arg(groups.size()).arg(
                report.message.isEmpty() ? QString() : QStringLiteral("; told: ") + report.message.left(300));
        }
    } catch (const std::exception& e) {
        return QStringLiteral("refused: ") + i18n::messageOf(e).left(300);
    }
    return QStringLiteral("unknown kind");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "make") == 0)
        return make(argv[2], std::atoll(argv[3]), QString::fromLocal8Bit(argv[4])) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "read") == 0) {
        const QString path = QString::fromLocal8Bit(argv[3]);
        const double before = peakMB();
        QElapsedTimer clock;
        clock.start();
        const QString outcome = read(argv[2], path);
        std::printf("%s: file %.1f MB, %.2f s, peak RSS %.0f MB (%.0f MB before the read)\n  %s\n", argv[2],
                    double(QFileInfo(path).size()) / (1 << 20), double(clock.nsecsElapsed()) / 1e9, peakMB(), before,
                    outcome.toStdString().c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: %s make <kind> <size> <file> | read <kind> <file>\n", argv[0]);
    return 2;
}
