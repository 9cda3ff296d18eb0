// Exporting a 10,000-shape drawing (closed square loops, arcs, circles and
// stitching holes) to an SVG file, beside a bare QXmlStreamWriter writing the
// same number of elements with as many numeric attributes to a file.
#include "bench_main.h"
#include "export_bench_drawing.h"

#include "core/atomic_file.h"
#include "io/export_drawing.h"
#include "io/svg_export.h"
#include "model/draw_pallet.h"

#include <QTemporaryDir>
#include <QXmlStreamWriter>

namespace {

// Times planning alone, the full export to disk and a plain XML writer on the same drawing, so the
// cost of each can be set against the others. The options come from one function, so the planning
// and export runs work under the same settings. The XML run also plans once, untimed, to learn how
// many elements to write. The drawing is handed to the runner as a setup step in main.
const TShapeList& drawing() { return exportBenchDrawing(); }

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
    // The directory is deleted with this object, so the exported file must be read back before the
    // function returns.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drawing.svg"));
    int count = 0;
    // Each pass writes to the same path, so the count and the file size reported below are those
    // of the last pass.
    for (auto _ : state)
        count = exportAsSVGorDXF(doc, palette, options(), file, false, QStringLiteral("SVG"));
    state.counters["shapes"] = count;
    state.counters["bytes"] = double(readWholeFile(file).size());
}
BENCHMARK(BM_ExportSvgFile)->Unit(benchmark::kMillisecond);

// The floor: as many elements with six numeric attributes each, no geometry.
void BM_BareXmlWriterFile(benchmark::State& state) {
    // Planned outside the loop: only the number of items is used.
    const TExportPlan plan = planExport(drawing(), TPalletList(), options());
    const int elements = int(plan.items.size());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bare.svg"));
    for (auto _ : state) {
        // Made anew in each pass, so growing the buffer from empty is part of the time.
        QByteArray bytes;
        QXmlStreamWriter xml(&bytes);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("svg"));
        xml.writeStartElement(QStringLiteral("g"));
        for (int i = 0; i < elements; ++i) {
            xml.writeStartElement(QStringLiteral("line"));
            // Values follow the index: element 3 gets x1 1.500, y1 0.750, x2 2.250 and y2 0.375.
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
        // Inside the loop, so the disk write is timed here as it is in the export.
        writeFileAtomically(file, bytes);
    }
    state.counters["elements"] = elements;
}
BENCHMARK(BM_BareXmlWriterFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { drawing(); });
}
