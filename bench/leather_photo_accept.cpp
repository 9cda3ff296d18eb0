// Camera photographs added to the leather catalog in one sitting through the
// real window, each step in a process of its own so that the peak is the
// step's:
//   bench_leather_photo_accept make <data folder> <count>
//       that many photographs of 6000 × 4000 pixels with a sensor's noise,
//       as a camera gives them (JPEG), in the data folder
//   bench_leather_photo_accept run <data folder>
//       starts the window on an empty catalog, shows the leather page, adds
//       a shop and a brand, then one leather per photograph through the
//       page's "+", the editor's import and OK; fills a 200 mm square with
//       the first leather, and closes the window
// Goal: the photographs stay within 300 MB above the empty catalog (the
// leather page and the fill included), each is stored when it is accepted,
// and the shut-down copies their texts without encoding them again. Run it
// under Xvfb on the xcb platform for the path a user takes; each line gives
// the wall time of its step and the peak resident memory so far.
#include "leather_grain.h"
#include "leather_rectangles.h"
#include "window_data_folder.h"

#include "library/catalog_model.h"
#include "mainwindow/canvas_controller.h"
#include "mainwindow/main_window.h"
#include "tools/editor_core.h"
#include "tools/prompts.h"
#include "widgets/canvas_widget.h"
#include "widgets/catalog_dialogs.h"
#include "widgets/leather_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <sys/resource.h>

namespace {

double peakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void report(const char* step, double seconds) {
    std::printf("%-40s %7.2f s  peak RSS %5.0f MB\n", step, seconds, peakMB());
    std::fflush(stdout);
}

QString photoPath(const QString& dataFolder, int i) {
    return QDir(dataFolder).filePath(QStringLiteral("photo_%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
}

int make(const QString& dataFolder, int count) {
    QDir().mkpath(dataFolder);
    for (int i = 0; i < count; ++i)
        if (!noisyGrain(6000, 4000, quint32(i + 1)).save(photoPath(dataFolder, i), "JPEG", 95))
            return 1;
    std::printf("%d photographs, %.1f MB each\n", count, double(QFileInfo(photoPath(dataFolder, 0)).size()) / 1e6);
    return 0;
}

// The user's side of the dialogs: the photograph to import next, No to
// saving the drawing, and every message kept to be printed.
class BenchPrompts : public Prompts {
public:
    std::deque<QString> photos;
    QStringList messages;

    void showMessage(Kind, const QString& text) override { messages.append(text); }
    Answer ask(Kind, const QString&, QList<Answer> buttons) override {
        return buttons.contains(Answer::No) ? Answer::No : Answer::Cancel;
    }
    QString openFileName(const QString&, const QString&, const QString&) override {
        if (photos.empty())
            return {};
        const QString next = photos.front();
        photos.pop_front();
        return next;
    }
    QStringList openFileNames(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

// Runs the events for a while: what the window left to do (paint, messages).
void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

template <typename Dialog>
void answerOnce(QWidget* window, std::function<void(Dialog&)> fill) {
    QTimer::singleShot(0, window, [window, fill] {
        if (Dialog* d = window->findChild<Dialog*>(); d && d->isVisible())
            fill(*d);
    });
}

int run(const QString& dataFolder) {
    useQuietDataFolder(dataFolder);
    BenchPrompts prompts;
    for (int i = 0; QFileInfo::exists(photoPath(dataFolder, i)); ++i)
        prompts.photos.push_back(photoPath(dataFolder, i));
    const int count = int(prompts.photos.size());
    if (count == 0) {
        std::fprintf(stderr, "no photographs in %s: run make first\n", qPrintable(dataFolder));
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<TfrmTesvano>(prompts);
    window->resize(1366, 768);
    window->show();
    auto* panel = window->findChild<TLeatherPanel*>();
    panel->waitForCatalog();
    window->findChild<QAbstractButton*>(QStringLiteral("sbLeatherSimulator"))->click();
    const auto button = [&](const char* name) { return panel->findChild<QAbstractButton*>(QString::fromLatin1(name)); };
    answerOnce<TfrmCatalogShop>(window.get(), [](TfrmCatalogShop& d) {
        d.edName->setText(QStringLiteral("Photographs"));
        d.Button1->click();
    });
    button("sbLeather_addShop")->click();
    answerOnce<TfrmCatalogGroup>(window.get(), [](TfrmCatalogGroup& d) {
        d.edName->setText(QStringLiteral("Hides"));
        d.Button1->click();
    });
    button("sbLeather_addBrand")->click();
    settle(1000);
    report("empty catalog, leather page shown:", double(clock.elapsed() - 1000) / 1000.0);
    const double emptyPeak = peakMB();

    const TVek_CatalogGroup* brand = panel->chosenBrand();
    if (!brand) {
        std::fprintf(stderr, "no brand to add to: %s\n", qPrintable(prompts.messages.join(QLatin1Char('\n'))));
        return 1;
    }
    double slowest = 0.0;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer accept;
        answerOnce<TfrmCatalogItem>(window.get(), [&accept, i](TfrmCatalogItem& d) {
            d.edName->setText(QStringLiteral("Hide %1").arg(i + 1));
            d.btnCatalogItemImportImage->click();
            d.btnCatalogItemMax->click();
            accept.start();
            d.Button1->click();
        });
        button("sbLeather_addLeather")->click();
        const double seconds = double(accept.elapsed()) / 1000.0;
        slowest = std::max(slowest, seconds);
        char step[64];
        std::snprintf(step, sizeof step, "photograph %2d accepted (OK to stored):", i + 1);
        report(step, seconds);
        settle(100);
    }
    int unstored = 0;
    for (int i = 0; i < brand->count(); ++i)
        unstored += brand->at(i).hasUnstoredPicture() ? 1 : 0;

    // A 200 mm square filled with the first leather, in view at 3 px/mm.
    addLeatherSquare(window->editorCore(), brand->at(0).GUID);
    TCanvasWidget& canvas = window->canvasController().canvas();
    TViewTransform view = canvas.view();
    view.FScale = {3.0f, 3.0f};
    view.FOffset = {40.0f, 40.0f};
    canvas.setView(view);
    QElapsedTimer fill;
    fill.start();
    canvas.repaint();
    report("200 mm square filled:", double(fill.elapsed()) / 1000.0);
    settle(1000);
    report("after the photographs, page and fill:", 0.0);
    std::printf("%-40s %7d of %d\n", "leathers listed:", brand->count(), count);
    std::printf("%-40s %7d\n", "leathers with pixels not stored:", unstored);
    std::printf("%-40s %7.0f MB above the empty catalog (goal: 300)\n", "peak RSS:", peakMB() - emptyPeak);
    std::printf("%-40s %7.2f s\n", "slowest accept:", slowest);

    QElapsedTimer shutDown;
    shutDown.start();
    window->close();
    window.reset();
    report("shut-down (shop file written):", double(shutDown.elapsed()) / 1000.0);
    const QFileInfoList shops = QDir(QDir(dataFolder).filePath(QStringLiteral("catalogs")))
                                    .entryInfoList({QStringLiteral("catalog_shop_*.json")}, QDir::Files);
    for (const QFileInfo& shop : shops)
        std::printf("%-40s %7.0f MB\n", "shop file:", double(shop.size()) / 1e6);
    if (!prompts.messages.isEmpty())
        std::printf("messages shown:\n%s\n", qPrintable(prompts.messages.join(QLatin1Char('\n'))));
    return shops.isEmpty() ? 1 : 0;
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
    std::fprintf(stderr, "usage: %s make <data folder> <count> | run <data folder>\n", argv[0]);
    return 2;
}
