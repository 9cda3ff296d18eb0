// Importing a 10,000-element SVG drawing (paths with lines, curves and arcs,
// lines, rectangles and circles, in transformed groups) in the split mode
// and painting it once, fitted to the window, beside rsvg-convert rendering
// the same file to a PNG (the whole process timed).
#include "bench_main.h"

#include "canvas/canvas_painter.h"
#include "canvas/colour_scheme.h"
#include "canvas/view_transform.h"
#include "io/svg_import.h"
#include "model/draw_pallet.h"
#include "model/intersection_upkeep.h"
#include "model/shape_list.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QSizeF kCanvas(1920, 1080);

// 100 groups of 100 elements in cells of 6 × 6 user units, 4 user units to
// the millimetre; each group moved into place by its transform.
QByteArray drawing() {
    QByteArray svg = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="600mm" height="600mm" viewBox="0 0 2400 2400">
)";
    for (int g = 0; g < 100; ++g) {
        svg += QStringLiteral("<g transform=\"translate(%1,%2)\">\n").arg((g % 10) * 240).arg((g / 10) * 240).toUtf8();
        for (int i = 0; i < 100; ++i) {
            const int x = (i % 10) * 24, y = (i / 10) * 24;
            switch (i % 4) {
            case 0:
                svg += QStringLiteral("<path d=\"M%1,%2 l10,0 c4,0 8,4 8,8 a6,6 0 0,1 -6,6 h-8 z\" "
                                      "style=\"fill:none;stroke:#000\"/>\n")
                           .arg(x)
                           .arg(y)
                           .toUtf8();
                break;
            case 1:
                svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"black\"/>\n")
                           .arg(x)
                           .arg(y)
                           .arg(x + 20)
                           .arg(y + 16)
                           .toUtf8();
                break;
            case 2:
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"20\" height=\"16\" fill=\"none\" stroke=\"black\"/>\n")
                           .arg(x)
                           .arg(y)
                           .toUtf8();
                break;
            default:
                svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"8\" fill=\"none\" stroke=\"black\"/>\n")
                           .arg(x + 10)
                           .arg(y + 10)
                           .toUtf8();
                break;
            }
        }
        svg += "</g>\n";
    }
    svg += "</svg>\n";
    return svg;
}

const QString& drawingFile() {
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString name = dir.filePath(QStringLiteral("drawing.svg"));
        QFile f(name);
        if (f.open(QIODevice::WriteOnly))
            f.write(drawing());
        return name;
    }();
    return file;
}

QImage& frame() {
    static QImage img(kCanvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    return img;
}

// The reading alone: XML, transforms, path data, split into shapes.
void BM_ReadSplit(benchmark::State& state) {
    const QString file = drawingFile();
    for (auto _ : state) {
        int last = 0;
        benchmark::DoNotOptimize(importSVGFile(file, {}, [&last] { return ++last; }).shapes.size());
    }
}
BENCHMARK(BM_ReadSplit)->Unit(benchmark::kMillisecond);

// What the import command does with the file, the question answered with
// Yes and the width with the offered one, then one paint of the canvas.
void BM_ImportSplitAndPaint(benchmark::State& state) {
    const QString file = drawingFile();
    std::size_t shapes = 0;
    for (auto _ : state) {
        int last = 0;
        TSvgImportResult read = importSVGFile(file, {}, [&last] { return ++last; });
        removeIdenticalShapes(read.shapes);
        TShapeList doc;
        TSelection selection;
        TIntersectionUpkeep intersections;
        const int layer = doc.Layers().front();
        for (TVek_Path& s : read.shapes) {
            const int at = doc.add(std::move(s), layer);
            selection.select(doc.keyAt(at));
            addIntersectionsOfNewIndex(doc, intersections.intersections(), at);
        }
        shapes = read.shapes.size();

        TPalletList palette;
        TCanvasState canvas;
        canvas.document = &doc;
        canvas.selection = &selection;
        canvas.palette = &palette;
        canvas.intersections = &intersections.intersections();
        canvas.scheme = applyBackgroundColorScheme(true, palette);
        canvas.canvasSize = kCanvas;
        fitAll(canvas.view, doc, kCanvas);
        QPainter p(&frame());
        benchmark::DoNotOptimize(paintCanvas(p, canvas));
    }
    state.counters["shapes"] = double(shapes);
}
BENCHMARK(BM_ImportSplitAndPaint)->Unit(benchmark::kMillisecond);

void BM_RsvgConvertToPng(benchmark::State& state) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (program.isEmpty()) {
        state.SkipWithError("rsvg-convert is not installed (scripts/install-deps.sh)");
        return;
    }
    const QString file = drawingFile();
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("drawing.png"));
    for (auto _ : state) {
        QProcess rsvg;
        rsvg.start(program, {QStringLiteral("-w"), QStringLiteral("1080"), QStringLiteral("-h"),
                             QStringLiteral("1080"), QStringLiteral("-o"), png, file});
        if (!rsvg.waitForFinished(-1) || rsvg.exitCode() != 0) {
            state.SkipWithError("rsvg-convert failed");
            return;
        }
    }
}
BENCHMARK(BM_RsvgConvertToPng)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { drawingFile(); });
}
