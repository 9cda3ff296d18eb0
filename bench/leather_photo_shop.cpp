// A shop of camera photographs (near a gigabyte of shop file) in the window,
// each step in a process of its own so that the peak is the step's:
//   bench_leather_photo_shop make <data folder> <count>
//       one shop of that many leathers, each a 6000 × 4000 photograph with a
//       sensor's noise at 300 DPI, added five at a time and written at each
//       shut-down, as a user adds them over several sessions
//   bench_leather_photo_shop run <data folder>
//       starts the window on it (goal: the start's peak grows with the shop's
//       texts, not its pictures: within 300 MB above an empty catalog, the
//       leather page and a fill included, while the window keeps answering
//       as the list's pictures are decoded) and reports
//   bench_leather_photo_shop exchange <data folder>
//       exports the shop and imports the export back into a second catalog
// Run it under Xvfb on the xcb platform for the path a user takes; each line
// gives the wall time, the peak resident memory so far and, where the window
// waits, the longest time its thread did not answer.
#include "leather_grain.h"
#include "leather_rectangles.h"
#include "quiet_editor.h"
#include "window_data_folder.h"

#include "core/version.h"
#include "library/catalog_exchange.h"
#include "library/catalog_files.h"
#include "library/catalog_model.h"
#include "mainwindow/canvas_controller.h"
#include "mainwindow/main_window.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "widgets/canvas_widget.h"
#include "widgets/leather_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

double peakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

QString catalogsOf(const QString& dataFolder) { return QDir(dataFolder).filePath(QStringLiteral("catalogs")); }

int make(const QString& dataFolder, int count) {
    const QString folder = catalogsOf(dataFolder);
    QDir().mkpath(folder);
    for (int made = 0; made < count;) {
        TVek_CatalogDict catalog;
        QStringList problems;
        catalog.loadShops(folder, &problems);
        if (catalog.count() == 0) {
            auto shop = std::make_unique<TVek_CatalogShop>();
            shop->Name = QStringLiteral("Photographs");
            shop->append(std::make_unique<TVek_CatalogGroup>()).Name = QStringLiteral("Hides");
            catalog.addShop(std::move(shop));
        }
        TVek_CatalogShop& shop = catalog.shop(0);
        for (int i = 0; i < 5 && made < count; ++i, ++made) {
            auto leather = std::make_unique<TVek_Catalog>();
            leather->Name = QStringLiteral("Hide %1").arg(made + 1);
            leather->setPicture(noisyGrain(6000, 4000, quint32(made + 1)));
            shop.at(0).append(std::move(leather));
        }
        catalog.addShop(shop);
        shop.IsModified = true;
        QElapsedTimer clock;
        clock.start();
        catalog.saveShops(folder, tesvano::kProgramVersion);
        std::printf("%d leathers written in %.1f s\n", made, double(clock.elapsed()) / 1000.0);
    }
    const QStringList files = QDir(folder).entryList({QStringLiteral("catalog_shop_*.json")});
    if (!files.isEmpty())
        std::printf("shop file: %.0f MB\n", double(QFileInfo(QDir(folder).filePath(files.front())).size()) / 1e6);
    return 0;
}

// The longest time the window's thread did not answer a timer of 10 ms while
// wait ran the events, until done or timeoutMs of wall time.
struct Waited {
    double seconds = 0.0;
    double longestStallMs = 0.0;
    bool done = false;
};

template <typename Done>
Waited waitUntil(Done done, int timeoutMs) {
    Waited w;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer beat;
    beat.start();
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        w.longestStallMs = std::max(w.longestStallMs, double(beat.nsecsElapsed()) / 1e6 - 10.0);
        beat.restart();
    });
    timer.start();
    while (!(w.done = done()) && clock.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    w.seconds = double(clock.elapsed()) / 1000.0;
    return w;
}

void report(const char* step, double seconds, double stallMs = -1.0) {
    if (stallMs >= 0)
        std::printf("%-34s %7.2f s  peak RSS %5.0f MB  longest stall %6.0f ms\n", step, seconds, peakMB(), stallMs);
    else
        std::printf("%-34s %7.2f s  peak RSS %5.0f MB\n", step, seconds, peakMB());
    std::fflush(stdout);
}

int run(const QString& dataFolder) {
    useQuietDataFolder(dataFolder);
    // TESVANO_BENCH_LANGUAGE=<code>: the window in that language.
    if (const QByteArray language = qgetenv("TESVANO_BENCH_LANGUAGE"); !language.isEmpty()) {
        QFile options(QDir(dataFolder).filePath(QStringLiteral("vek_options.ini")));
        if (options.open(QIODevice::Append))
            options.write("[General]\nLangID=" + language + "\n");
    }
    QuietPrompts prompts;
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<TfrmTesvano>(prompts);
    window->resize(1366, 768);
    window->show();
    QApplication::processEvents();
    report("window shown:", double(clock.elapsed()) / 1000.0);

    auto* panel = window->findChild<TLeatherPanel*>();
    const Waited read = waitUntil([&] { return window->state().services.FCatalogDict != nullptr; }, 120000);
    report("catalog read (worker):", double(clock.elapsed()) / 1000.0, read.longestStallMs);
    panel->waitForCatalog();

    // The page shows the shop's list at once; its pictures come as they are
    // decoded.
    QElapsedTimer page;
    page.start();
    window->findChild<QAbstractButton*>(QStringLiteral("sbLeatherSimulator"))->click();
    QApplication::processEvents();
    report("shop's list shown:", double(page.elapsed()) / 1000.0);
    const TVek_CatalogDict* catalog = window->state().services.FCatalogDict.get();
    if (!catalog || catalog->count() == 0) {
        report("no shop (empty catalog):", 0.0);
    } else {
        const TVek_CatalogGroup& brand = catalog->shop(0).at(0);
        // The user scrolls down the list a page at a time once the entries in
        // view show their pictures.
        auto* list = panel->findChild<QListWidget*>(QStringLiteral("lbLeatherItems"));
        const auto shownInView = [&] {
            const QRect view = list->viewport()->rect();
            for (int row = 1; row < list->count(); ++row)
                if (list->visualItemRect(list->item(row)).intersects(view) && !brand.at(row - 1).hasThumbnail(60))
                    return false;
            return true;
        };
        Waited pictures;
        pictures.done = true;
        for (;;) {
            const Waited w = waitUntil(shownInView, 300000);
            pictures.longestStallMs = std::max(pictures.longestStallMs, w.longestStallMs);
            pictures.done = pictures.done && w.done;
            QScrollBar* bar = list->verticalScrollBar();
            if (!w.done || bar->value() >= bar->maximum())
                break;
            bar->setValue(bar->value() + bar->pageStep());
        }
        report(pictures.done ? "list's last picture shown:" : "list's pictures NOT all shown:",
               double(page.elapsed()) / 1000.0, pictures.longestStallMs);
        // TESVANO_BENCH_SHOT=<file.png>: the window as it stands now, to look at.
        if (const QString shot = qEnvironmentVariable("TESVANO_BENCH_SHOT"); !shot.isEmpty())
            window->grab().save(shot);
        std::printf("%-34s %d leathers\n", "", brand.count());

        const TVek_Catalog& leather = brand.at(0);
        addLeatherSquare(window->editorCore(), leather.GUID);
        TCanvasWidget& canvas = window->canvasController().canvas();
        TViewTransform view = canvas.view();
        view.FScale = {3.0f, 3.0f};
        view.FOffset = {40.0f, 40.0f};
        canvas.setView(view);
        QElapsedTimer fill;
        fill.start();
        canvas.repaint();
        report("first fill painted:", double(fill.elapsed()) / 1000.0);
    }
    window.reset();
    return 0;
}

int exchange(const QString& dataFolder) {
    TVek_CatalogDict catalog;
    QStringList problems;
    QElapsedTimer clock;
    clock.start();
    catalog.loadShops(catalogsOf(dataFolder), &problems);
    report("shop read:", double(clock.restart()) / 1000.0);
    if (catalog.count() == 0)
        return 1;
    const QString path = QDir(dataFolder).filePath(QStringLiteral("export.ctlg"));
    catalogexchange::exportShop(path, catalog.shop(0), tesvano::kProgramVersion, dataFolder);
    report("exported:", double(clock.restart()) / 1000.0);
    std::printf("%-34s %.0f MB\n", "export file:", double(QFileInfo(path).size()) / 1e6);
    TVek_CatalogDict other;
    const auto result = catalogexchange::importShopFile(other, path, QString(), dataFolder);
    report(result.outcome == catalogexchange::TImportOutcome::Added ? "imported back:" : "NOT imported:",
           double(clock.restart()) / 1000.0);
    std::printf("%-34s %d leathers\n", "", other.count() ? other.shop(0).at(0).count() : 0);
    QFile::remove(path);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "make") == 0)
        return make(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "run") == 0)
        return run(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "exchange") == 0)
        return exchange(QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "usage: %s make <data folder> <count> | run <data folder> | exchange <data folder>\n",
                 argv[0]);
    return 2;
}
