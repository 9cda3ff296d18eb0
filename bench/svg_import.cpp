// Importing a 10,000-element SVG drawing (paths with lines, curves and arcs,
// lines, rectangles and circles, in transformed groups) in the split mode
// and painting it once, fitted to the window, beside rsvg-convert rendering
// the same file to a PNG (the whole process timed). Then hostile files of at
// most 10 MB, each read once: imported or refused, the goal is under 5 s
// and 300 MB (run one at a time under /usr/bin/time -v for the memory).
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

#include "core/errors.h"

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

// Hostile files, made in memory; each at most 10 MB.
constexpr qsizetype kTenMB = 10 * 1000 * 1000;

QByteArray repeatedUpTo(const QByteArray& head, const std::function<QByteArray(int)>& item, const QByteArray& tail,
                        qsizetype limit = kTenMB) {
    QByteArray svg = head;
    for (int i = 0;; ++i) {
        const QByteArray next = item(i);
        if (svg.size() + next.size() + tail.size() > limit)
            break;
        svg += next;
    }
    return svg + tail;
}

QByteArray attributes(int n) {
    QByteArray a;
    for (int i = 0; i < n; ++i)
        a += " a" + QByteArray::number(i) + "=\"1\"";
    return a;
}

QByteArray hostileFile(int which) {
    const QByteArray head = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)";
    const QByteArray tail = "</svg>";
    switch (which) {
    case 0:  // 400 circles half a kilometre wide
        return repeatedUpTo(head, [](int) { return QByteArray(R"(<circle r="499999"/>)"); }, tail, 8500);
    case 1:  // 10,000 attributes on one element
        return head + "<line x2=\"1\"" + attributes(10000) + "/>" + tail;
    case 2:  // 40,000
        return head + "<line x2=\"1\"" + attributes(40000) + "/>" + tail;
    case 3:  // a text of 100,000 characters
        return head + "<text>" + QByteArray(100000, 'a') + "</text>" + tail;
    case 4:  // 10 MB of lines
        return repeatedUpTo(head, [](int i) {
            return "<line x1=\"" + QByteArray::number(i % 1000) + "\" y1=\"" + QByteArray::number(i / 1000)
                   + "\" x2=\"" + QByteArray::number(i % 1000 + 1) + "\"/>";
        }, tail);
    case 5:  // 10 MB of empty groups
        return repeatedUpTo(head, [](int) { return QByteArray("<g/>"); }, tail);
    case 6:  // 10 MB of elements with as many attributes as are read
        return repeatedUpTo(head, [](int) { return "<g" + attributes(int(kSvgMaxAttributes) - 1) + "/>"; }, tail);
    case 7:  // 10 MB of kilometre curves, split
        return repeatedUpTo(head + "<path d=\"M0,0", [](int) { return QByteArray(" C999999,0 999999,999999 0,999999"); },
                            "\"/>" + tail);
    case 8:  // uses doubling 40 times over
    {
        QByteArray svg = head + R"(<defs><line id="u0" x2="1"/>)";
        for (int i = 1; i <= 40; ++i)
            svg += "<g id=\"u" + QByteArray::number(i) + "\"><use href=\"#u" + QByteArray::number(i - 1)
                   + "\"/><use href=\"#u" + QByteArray::number(i - 1) + "\"/></g>";
        return svg + R"(</defs><use href="#u40"/>)" + tail;
    }
    case 10:  // 10 MB of groups with the attributes of lines: the elements as read, no shapes
        return repeatedUpTo(head, [](int i) {
            return "<g x1=\"" + QByteArray::number(i % 1000) + "\" y1=\"" + QByteArray::number(i / 1000)
                   + "\" x2=\"" + QByteArray::number(i % 1000 + 1) + "\"/>";
        }, tail);
    default:  // 10 MB of circles
        return repeatedUpTo(head, [](int i) {
            return "<circle cx=\"" + QByteArray::number(i % 100) + "\" r=\"" + QByteArray::number(1 + i % 7) + "\"/>";
        }, tail);
    }
}

void BM_HostileFile(benchmark::State& state) {
    const QByteArray svg = hostileFile(int(state.range(0)));
    std::size_t shapes = 0;
    bool refused = false;
    for (auto _ : state) {
        int last = 0;
        try {
            shapes = importSVGData(svg, {}, [&last] { return ++last; }).shapes.size();
        } catch (const UserError&) {
            refused = true;
        }
    }
    state.counters["bytes"] = double(svg.size());
    state.counters["shapes"] = double(shapes);
    state.counters["refused"] = refused ? 1 : 0;
}
BENCHMARK(BM_HostileFile)->DenseRange(0, 10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { drawingFile(); });
}
