// A click on a leather in the leather page, as the user makes it, until the
// canvas has shown the result (goal: under 200 ms): 1,000 selected
// rectangles of four lines each joined into outlines and filled, and 1,000
// filled outlines given the other leather. Wall time and the CPU time of
// every thread.
#include "bench_main.h"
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

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

// The list's rows: "-" (no leather) first, then the leathers.
constexpr int kA = 1;
constexpr int kB = 2;

struct LeatherWindow {
    LeatherWindow() {
        useQuietDataFolder(dir.path());
        // One shop of two leathers with 1500 × 1000 photographs at 300 DPI.
        TVek_CatalogDict catalog;
        auto shop = std::make_unique<TVek_CatalogShop>();
        shop->IsModified = true;
        auto brand = std::make_unique<TVek_CatalogGroup>();
        const QImage picture = leatherGrain(1500, 1000);
        for (const char* name : {"A", "B"}) {
            auto leather = std::make_unique<TVek_Catalog>();
            leather->Name = QString::fromLatin1(name);
            leather->setPicture(picture);
            brand->append(std::move(leather));
        }
        shop->append(std::move(brand));
        catalog.addShop(std::move(shop));
        const QString catalogs = QDir(dir.path()).filePath(QStringLiteral("catalogs"));
        QDir().mkpath(catalogs);
        catalog.saveShops(catalogs, QStringLiteral("3.1.3"));

        window = std::make_unique<TfrmTesvano>(prompts);
        window->resize(1366, 768);
        window->show();
        window->findChild<TLeatherPanel*>()->waitForCatalog();
        QApplication::processEvents();
        window->findChild<QToolButton*>(QStringLiteral("sbLeatherSimulator"))->click();
        QApplication::processEvents();
        drawLeatherRectangles(core());
        // The whole grid of 400 × 250 mm in view.
        TCanvasWidget& canvas = window->canvasController().canvas();
        TViewTransform view;
        const float scale = float(qMin(canvas.width() / 420.0, canvas.height() / 270.0));
        view.FScale = {scale, scale};
        view.FOffset = {10, 10};
        canvas.setView(view);
        QApplication::processEvents();
    }

    TEditorCore& core() { return window->editorCore(); }

    // A press and release on the leather list's row, then whatever the
    // click posted (the canvas's repaint) runs.
    void clickLeather(int row) {
        auto* list = window->findChild<QListWidget*>(QStringLiteral("lbLeatherItems"));
        const QPoint p = list->visualItemRect(list->item(row)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(p), list->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &event);
        }
        QApplication::processEvents();
    }
    int outlines() {
        int n = 0;
        for (const TVek_Path& s : core().document())
            n += s.ShapeType() == shape_kind::Other && !s.CatalogGUID().isNull();
        return n;
    }

    QTemporaryDir dir;
    QuietPrompts prompts;
    std::unique_ptr<TfrmTesvano> window;
};

// The rectangles' lines selected: each click joins them into 1,000 filled
// outlines; the rectangles are drawn afresh between the clicks.
void BM_LeatherClickJoinsThousandRectanglesInWindow(benchmark::State& state) {
    LeatherWindow w;
    for (auto _ : state) {
        w.clickLeather(kA);
        state.PauseTiming();
        if (w.outlines() != 1000) {
            state.SkipWithError("no outlines made");
            break;
        }
        drawLeatherRectangles(w.core());
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LeatherClickJoinsThousandRectanglesInWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// 1,000 filled outlines selected: each click gives them the other leather.
void BM_LeatherClickRefillsThousandOutlinesInWindow(benchmark::State& state) {
    LeatherWindow w;
    w.clickLeather(kA);
    if (w.outlines() != 1000)
        state.SkipWithError("no outlines made");
    int row = kB;
    for (auto _ : state) {
        w.clickLeather(row);
        row = row == kA ? kB : kA;
    }
}
BENCHMARK(BM_LeatherClickRefillsThousandOutlinesInWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
