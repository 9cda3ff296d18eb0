// A leather whose stored picture is a camera's photograph of 6000 × 4000
// pixels (as earlier versions stored it) in the window, run in a process of
// its own so that the peak is the run's:
//   bench_leather_photo make <data folder>  a catalogs folder with that leather at 300 DPI
//   bench_leather_photo run <data folder>   starts the window on it and reports
// The run starts the window and waits for the catalog, opens the leather page
// and lets it paint its list (goal: within 300 MB peak resident memory), then
// lays a 200 mm square filled with the leather into view at 3 px/mm: its
// first paint decodes the picture; each repaint after a pan of a pixel is
// timed (goal: within a frame of 16 ms), beside the square filled plain.
#include "leather_grain.h"
#include "leather_rectangles.h"
#include "quiet_editor.h"
#include "window_data_folder.h"

#include "library/catalog_model.h"
#include "mainwindow/canvas_controller.h"
#include "mainwindow/main_window.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "widgets/canvas_widget.h"
#include "widgets/leather_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>
#include <sys/resource.h>

namespace {

double peakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

bool make(const QString& dataFolder) {
    TVek_CatalogDict catalog;
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->Name = QStringLiteral("Shop");
    shop->IsModified = true;
    auto leather = std::make_unique<TVek_Catalog>();
    leather->Name = QStringLiteral("Camera");
    leather->setPicture(leatherGrain(6000, 4000));
    shop->append(std::make_unique<TVek_CatalogGroup>()).append(std::move(leather));
    catalog.addShop(std::move(shop));
    const QString folder = QDir(dataFolder).filePath(QStringLiteral("catalogs"));
    QDir().mkpath(folder);
    catalog.saveShops(folder, QStringLiteral("3.1.3"));
    return true;
}

// Waits a second for what the window left to do (paint, the worker's messages).
void settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The median of 50 canvas paints, each after a pan of a pixel: the canvas's
// retained frame holds no longer.
double repaintMs(TCanvasWidget& canvas, TViewTransform view) {
    std::vector<double> times;
    for (int i = 0; i < 50; ++i) {
        view.FOffset.x += i % 2 ? -1.0f : 1.0f;
        canvas.setView(view);
        QElapsedTimer clock;
        clock.start();
        canvas.repaint();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + 25, times.end());
    return times[25];
}

int run(const QString& dataFolder) {
    useQuietDataFolder(dataFolder);
    QuietPrompts prompts;
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<TfrmTesvano>(prompts);
    window->resize(1920, 1080);
    window->show();
    window->findChild<TLeatherPanel*>()->waitForCatalog();
    settle();
    std::printf("%-26s %.2f s, peak RSS %.0f MB\n", "start, catalog read:", double(clock.restart() - 1000) / 1000.0,
                peakMB());
    // The page's list is painted, its thumbnail made, as the click's events run.
    clock.restart();
    window->findChild<QAbstractButton*>(QStringLiteral("sbLeatherSimulator"))->click();
    QApplication::processEvents();
    const double shownSeconds = double(clock.elapsed()) / 1000.0;
    settle();
    std::printf("%-26s %.2f s, peak RSS %.0f MB\n", "leather page shown:", shownSeconds, peakMB());

    const TVek_Catalog& leather = window->state().services.FCatalogDict->shop(0).at(0).at(0);
    addLeatherSquare(window->editorCore(), leather.GUID);
    TCanvasWidget& canvas = window->canvasController().canvas();
    TViewTransform view = canvas.view();
    view.FScale = {3.0f, 3.0f};
    view.FOffset = {40.0f, 40.0f};
    canvas.setView(view);
    clock.restart();
    canvas.repaint();
    std::printf("%-26s %.2f s, peak RSS %.0f MB (picture %d × %d at %.1f DPI)\n", "first fill painted:",
                double(clock.elapsed()) / 1000.0, peakMB(), leather.picture().width(), leather.picture().height(),
                double(leather.ImageDPI) * leather.picture().width() / leather.storedSize().width());
    std::printf("%-26s %.2f ms (median of 50)\n", "leather fill repainted:", repaintMs(canvas, view));
    window->findChild<QCheckBox*>(QStringLiteral("chkSimulatorOn"))->setChecked(false);
    std::printf("%-26s %.2f ms (median of 50)\n", "plain fill repainted:", repaintMs(canvas, view));
    window.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "make") == 0)
        return make(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "run") == 0)
        return run(QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "usage: %s make <data folder> | run <data folder>\n", argv[0]);
    return 2;
}
