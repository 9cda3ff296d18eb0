// One rebuild of the box joint maker's preview as the user types, for a
// 1000 mm cube with 2 mm pins: the boxes read, the box checked and built,
// and the preview painted into an image of the dialog's size (goal: under
// 16 ms).
#include "bench_main.h"

#include "io/vek_options.h"
#include "widgets/box_joint_dialog.h"
#include "widgets/number_box.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

void BM_BoxPreviewRebuild(benchmark::State& state) {
    TfrmBoxJoint dialog;
    TVek_Options options;
    dialog.setUnitMode(options);
    dialog.nbBJ_BoxHeight->setValue(1000);
    dialog.nbBJ_BoxDepth->setValue(1000);
    dialog.nbBJ_PinWidth->setValue(2);
    dialog.nbBJ_Kerf->setValue(0.1);
    QImage image(1000, 560, QImage::Format_ARGB32_Premultiplied);
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        dialog.nbBJ_BoxWidth->setValue(odd ? 1000 : 999);  // rebuilds
        QPainter painter(&image);
        dialog.paintPreview(painter, image.size());
    }
    state.counters["points"] = double(dialog.paths().CutPath.count());
}
BENCHMARK(BM_BoxPreviewRebuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
