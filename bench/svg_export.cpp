// Exporting a 10,000-shape drawing (closed square loops, arcs, circles and
// stitching holes) to an SVG file, beside a bare QXmlStreamWriter writing the
// same number of elements with as many numeric attributes to a file.
#include "bench_main.h"

#include "core/atomic_file.h"
#include "io/export_drawing.h"
#include "io/svg_export.h"
#include "model/draw_pallet.h"
#include "model/shape_list.h"

#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <cmath>
#include <numbers>

namespace {

TVek_Path styled(int pallet) { return TVek_Path(pallet, 0xFF000000, 1.0f, TStrokeDash::Solid, -1); }

// 1500 squares of four lines, 1500 arcs (120 and 270 degrees), 1000 circles
// and 1500 holes: 10,000 shapes in 5500 elements.
const TShapeList& drawing() {
    static const TShapeList doc = [] {
        TShapeList d;
        const auto iron = std::make_shared<TPrickingIron>();
        iron->setBladeType(QStringLiteral("D"));
        for (int i = 0; i < 1500; ++i) {
            const float x = float(i % 50) * 20.0f, y = float(i / 50) * 20.0f;
            const TPointF c[] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}};
            for (int k = 0; k < 4; ++k) {
                TVek_Path s = styled(0);
                s.drawLinePath(c[k], c[(k + 1) % 4]);
                d.add(std::move(s), 0);
            }
        }
        for (int i = 0; i < 1500; ++i) {
            const float x = 1100.0f + float(i % 50) * 20.0f, y = float(i / 50) * 20.0f;
            const float sweep = i % 2 ? 270.0f : 120.0f;
            const double end = sweep * std::numbers::pi / 180.0;
            TVek_Path s = styled(1);
            s.drawArcPath({x, y}, {6, 6}, {x + 6, y}, {float(x + 6 * std::cos(end)), float(y + 6 * std::sin(end))},
                          sweep);
            d.add(std::move(s), 0);
        }
        for (int i = 0; i < 1000; ++i) {
            TVek_Path s = styled(2);
            s.drawEllipsePath({2200.0f + float(i % 50) * 20.0f, float(i / 50) * 20.0f}, 8, 8);
            d.add(std::move(s), 0);
        }
        for (int i = 0; i < 1500; ++i) {
            TVek_Path s = styled(36);
            s.createStichPath({3300.0f + float(i % 100) * 4.0f, float(i / 100) * 4.0f}, false, iron, 30.0f, 0.0f);
            d.add(std::move(s), 0);
        }
        return d;
    }();
    return doc;
}

TExportOptions options() {
    TExportOptions o;
    o.holesAsDots = false;  // holes as their outlines, the larger output
    o.strokeDash = true;
    return o;
}

void BM_PlanOnly(benchmark::State& state) {
    const TShapeList& doc = drawing();
    const TPalletList palette;
    for (auto _ : state)
        benchmark::DoNotOptimize(planExport(doc, palette, options()).count);
}
BENCHMARK(BM_PlanOnly)->Unit(benchmark::kMillisecond);

void BM_ExportSvgFile(benchmark::State& state) {
    const TShapeList& doc = drawing();
    const TPalletList palette;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drawing.svg"));
    int count = 0;
    for (auto _ : state)
        count = exportAsSVGorDXF(doc, palette, options(), file, false, QStringLiteral("SVG"));
    state.counters["shapes"] = count;
    state.counters["bytes"] = double(readWholeFile(file).size());
}
BENCHMARK(BM_ExportSvgFile)->Unit(benchmark::kMillisecond);

// The floor: as many elements with six numeric attributes each, no geometry.
void BM_BareXmlWriterFile(benchmark::State& state) {
    const TExportPlan plan = planExport(drawing(), TPalletList(), options());
    const int elements = int(plan.items.size());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bare.svg"));
    for (auto _ : state) {
        QByteArray bytes;
        QXmlStreamWriter xml(&bytes);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("svg"));
        xml.writeStartElement(QStringLiteral("g"));
        for (int i = 0; i < elements; ++i) {
            xml.writeStartElement(QStringLiteral("line"));
            xml.writeAttribute(QStringLiteral("x1"), QString::number(i * 0.5, 'f', 3));
            xml.writeAttribute(QStringLiteral("y1"), QString::number(i * 0.25, 'f', 3));
            xml.writeAttribute(QStringLiteral("x2"), QString::number(i * 0.75, 'f', 3));
            xml.writeAttribute(QStringLiteral("y2"), QString::number(i * 0.125, 'f', 3));
            xml.writeAttribute(QStringLiteral("stroke"), QStringLiteral("Black"));
            xml.writeAttribute(QStringLiteral("stroke-width"), QString::number(0.1, 'f', 3));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
        writeFileAtomically(file, bytes);
    }
    state.counters["elements"] = elements;
}
BENCHMARK(BM_BareXmlWriterFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { drawing(); });
}
