// Exporting the 10,000-shape drawing of the SVG export benchmark to DXF R14
// and R12 files, beside the same number of LINE entities written as plain
// text to a file (the floor).
#include "bench_main.h"
#include "export_bench_drawing.h"

#include "core/atomic_file.h"
#include "core/number_format.h"
#include "io/export_drawing.h"
#include "model/draw_pallet.h"

#include <QTemporaryDir>

#include <string>

namespace {

TExportOptions options(bool r14) {
    TExportOptions o;
    o.holesAsDots = false;  // holes as their outlines, the larger output
    o.useDXFR14 = r14;
    return o;
}

int entitiesIn(const QByteArray& dxf) { return int(dxf.count("\r\n0\r\nLINE\r\n") + dxf.count("\r\n0\r\nARC\r\n")
                                                   + dxf.count("\r\n0\r\nCIRCLE\r\n")
                                                   + dxf.count("\r\n0\r\nSPLINE\r\n")); }

void exportDxf(benchmark::State& state, bool r14) {
    const TShapeList& doc = exportBenchDrawing();
    const TPalletList palette;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drawing.dxf"));
    int count = 0;
    for (auto _ : state)
        count = exportAsSVGorDXF(doc, palette, options(r14), file, false, QStringLiteral("DXF"));
    const QByteArray written = readWholeFile(file);
    state.counters["shapes"] = count;
    state.counters["entities"] = entitiesIn(written);
    state.counters["bytes"] = double(written.size());
}

void BM_ExportDxfR14File(benchmark::State& state) { exportDxf(state, true); }
BENCHMARK(BM_ExportDxfR14File)->Unit(benchmark::kMillisecond);

void BM_ExportDxfR12File(benchmark::State& state) { exportDxf(state, false); }
BENCHMARK(BM_ExportDxfR12File)->Unit(benchmark::kMillisecond);

// The floor: as many LINE entities as the R14 file holds, each with its
// four coordinates in the 15-digit text, no geometry, no tables.
void BM_BareLineTextFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString r14 = dir.filePath(QStringLiteral("r14.dxf"));
    exportAsSVGorDXF(exportBenchDrawing(), TPalletList(), options(true), r14, false, QStringLiteral("DXF"));
    const int entities = entitiesIn(readWholeFile(r14));
    const QString file = dir.filePath(QStringLiteral("bare.dxf"));
    for (auto _ : state) {
        std::string text;
        char number[numfmt::kGeneralMaxChars];
        const auto value = [&](const char* code, double v) {
            text += code;
            text += "\r\n";
            text.append(number, std::size_t(numfmt::generalTo(number, v) - number));
            text += "\r\n";
        };
        for (int i = 0; i < entities; ++i) {
            text += "0\r\nLINE\r\n8\r\n0\r\n";
            value("10", float(i) * 0.3f);
            value("20", float(i) * -0.7f);
            value("11", float(i) * 0.9f);
            value("21", float(i) * -0.1f);
        }
        writeFileAtomically(file, QByteArray(text.data(), qsizetype(text.size())));
    }
    state.counters["entities"] = entities;
}
BENCHMARK(BM_BareLineTextFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { exportBenchDrawing(); });
}
