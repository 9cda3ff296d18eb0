// Opens a project whose tracing images are zip bombs (one entry declaring
// 1000 MiB of zeros, one claiming 4 KiB and holding the same 1000 MiB, and
// an archive of three such entries) beside two shapes, and reports the time
// and the peak memory of the read. Run by hand on a Release build:
//   bench_open_zip_bomb
// With "at-cap", the project holds instead one honest entry of 256 MiB of
// zeros, the most a tracing image may hold: the worst the limits allow.
#include "io/project_file.h"
#include "support/hostile_zip.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Peak resident memory of the process in MiB (VmHWM).
double peakMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

std::shared_ptr<TBackdrop> storedImage(const QString& name, const QString& zipbmp) {
    auto image = std::make_shared<TBackdrop>();
    image->loadJson({{"topleft", QJsonArray{0, 0}}, {"angle", "0"}, {"dpi", "300"}, {"w", "100"}, {"h", "100"},
                     {"zipbmp", zipbmp}});
    image->setFullPath(name);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    using namespace hostile;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bombs.vekc"));
    {
        TShapeList doc;
        for (int i = 0; i < 2; ++i) {
            TVek_Path line(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, i + 1);
            line.drawLinePath({0, float(10 * i)}, {50, float(10 * i)});
            doc.append(line);
        }
        TBackdropList images;
        if (argc > 1 && QByteArray(argv[1]) == "at-cap") {
            const Zeros zeros = deflatedZeros(256);
            images = {storedImage(QStringLiteral("holds_256_MiB.png"),
                                  zipbmpOf({{QStringLiteral("trace_image.bmp"), zeros.deflated, zeros.crc, 256 * kMiB}}))};
        } else {
            images = {storedImage(QStringLiteral("declares_1000_MiB.png"), zipbmpOf({honestBomb()})),
                      storedImage(QStringLiteral("claims_4_KiB.png"), zipbmpOf({lyingBomb(4096)})),
                      storedImage(QStringLiteral("three_entries.png"),
                                  zipbmpOf({honestBomb("a.bmp"), honestBomb("b.bmp"), honestBomb("c.bmp")}))};
        }
        saveProject(path, doc, images);
    }
    std::printf("project file: %.2f MB\n", double(QFile(path).size()) / 1e6);

    resetPeak();
    const double before = peakMiB();
    QElapsedTimer timer;
    timer.start();
    const TProject project = loadProjectFile(path, {});
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("opened in %.1f ms, peak resident memory %.1f MiB (%.1f MiB before the read)\n", ms, peakMiB(),
                before);
    std::printf("%d shapes\n", project.document.count());
    for (const auto& image : project.backdrops)
        std::printf("  %s\n", qPrintable(image->PictureRefusal()));
    return 0;
}
