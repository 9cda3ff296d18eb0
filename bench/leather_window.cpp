// The leather catalog as the user meets it: what a catalogs folder of 50
// leathers with 1500 × 1000 photographs adds to the window's start (goal: at
// most 20 ms) and how long until the leather page shows them; filling the
// page's list with a brand of 1,000 leathers (goal: under 100 ms, the
// thumbnails kept); turning a 20-megapixel photograph in the leather editor
// (goal: under 150 ms) and cutting the turned leather out at OK.
#include "bench_main.h"
#include "leather_grain.h"
#include "quiet_editor.h"
#include "window_data_folder.h"

#include "library/catalog_editor.h"
#include "library/catalog_model.h"
#include "mainwindow/main_window.h"
#include "widgets/catalog_dialogs.h"
#include "widgets/leather_panel.h"
#include "widgets/number_box.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

// One shop of brands, each of `leathers` leathers sharing one picture.
std::unique_ptr<TVek_CatalogShop> shopOf(int brands, int leathers, const QImage& picture) {
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->IsModified = true;
    for (int b = 0; b < brands; ++b) {
        auto brand = std::make_unique<TVek_CatalogGroup>();
        brand->Name = QStringLiteral("Brand %1").arg(b);
        for (int i = 0; i < leathers; ++i) {
            auto leather = std::make_unique<TVek_Catalog>();
            leather->Name = QStringLiteral("Leather %1").arg(i);
            leather->setPicture(picture);
            brand->append(std::move(leather));
        }
        shop->append(std::move(brand));
    }
    return shop;
}

// Two data folders: one whose catalogs folder holds 50 leathers of
// 1500 × 1000, one without a catalog.
struct DataFolders {
    DataFolders() {
        for (QTemporaryDir* dir : {&plain, &withLeathers}) {
            useQuietDataFolder(dir->path());
            // The first run unpacks the parts; the runs measured find them there.
            TfrmTesvano first(prompts);
        }
        TVek_CatalogDict catalog;
        catalog.addShop(shopOf(1, 50, leatherGrain(1500, 1000)));
        catalog.saveShops(QDir(withLeathers.path()).filePath(QStringLiteral("catalogs")), QStringLiteral("3.1.3"));
    }
    QTemporaryDir plain;
    QTemporaryDir withLeathers;
    QuietPrompts prompts;
};

DataFolders& dataFolders() {
    static DataFolders d;
    return d;
}

void start(benchmark::State& state, bool leathers, bool untilShown) {
    DataFolders& d = dataFolders();
    useQuietDataFolder((leathers ? d.withLeathers : d.plain).path());
    for (auto _ : state) {
        auto window = std::make_unique<TfrmTesvano>(d.prompts);
        if (untilShown)
            window->findChild<TLeatherPanel*>()->waitForCatalog();
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_StartWithoutLeathers(benchmark::State& state) { start(state, false, false); }
void BM_StartWithFiftyLeathers(benchmark::State& state) { start(state, true, false); }
void BM_StartUntilFiftyLeathersShown(benchmark::State& state) { start(state, true, true); }
BENCHMARK(BM_StartWithoutLeathers)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_StartWithFiftyLeathers)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_StartUntilFiftyLeathersShown)->Unit(benchmark::kMillisecond)->MinTime(3.0);

class QuietHost : public TLeatherPanelHost {
public:
    void refreshCanvas() override {}
    void openAddress(const QString&) override {}
    QString translate(const QString& key) const override { return key; }
    int execDialog(QDialog* dialog) override { return dialog->exec(); }
    void catalogArrived(const std::shared_ptr<TVek_CatalogDict>&) override {}
    void listItemLeatherClick(const TVek_Catalog&) override {}
};

// A catalogs folder of one shop with two brands of 1,000 leathers.
struct ThousandLeathers {
    ThousandLeathers() {
        TVek_CatalogDict catalog;
        catalog.addShop(shopOf(2, 1000, leatherGrain(150, 100)));
        catalog.saveShops(dir.path(), QStringLiteral("3.1.3"));
    }
    // As read at start-up: no picture decoded yet.
    std::unique_ptr<TVek_CatalogDict> read() const {
        auto catalog = std::make_unique<TVek_CatalogDict>();
        catalog->loadShops(dir.path());
        return catalog;
    }
    QTemporaryDir dir;
};

// The leather page, laid out and shown.
struct Page {
    explicit Page(TVek_CatalogDict& catalog) {
        panel.resize(250, 700);
        panel.show();
        panel.showCatalog(&catalog, QString());
        QApplication::processEvents();
    }
    // The other brand chosen: the list filled, laid out and painted.
    void switchBrand() {
        auto* brands = panel.findChild<QComboBox*>(QStringLiteral("cmbLeatherBrand"));
        brands->setCurrentIndex(1 - brands->currentIndex());
        QApplication::processEvents();
    }
    QuietPrompts prompts;
    QuietHost host;
    TLeatherPanel panel{nullptr, prompts, host};
};

// Switching between the two brands, their thumbnails kept after the first
// showing.
void BM_FillBrandOfThousandLeathers(benchmark::State& state) {
    static const ThousandLeathers folder;
    const std::unique_ptr<TVek_CatalogDict> catalog = folder.read();
    Page page(*catalog);
    for (auto _ : state)
        page.switchBrand();
}
BENCHMARK(BM_FillBrandOfThousandLeathers)->Unit(benchmark::kMillisecond);

// The first showing of a brand just read: its pictures still stored.
void BM_FirstFillBrandOfThousandLeathers(benchmark::State& state) {
    static const ThousandLeathers folder;
    std::unique_ptr<TVek_CatalogDict> catalog;
    std::unique_ptr<Page> page;
    for (auto _ : state) {
        state.PauseTiming();
        page.reset();
        catalog = folder.read();
        page = std::make_unique<Page>(*catalog);
        state.ResumeTiming();
        page->switchBrand();
    }
}
BENCHMARK(BM_FirstFillBrandOfThousandLeathers)->Unit(benchmark::kMillisecond);

// The leather editor with a 20-megapixel photograph.
struct Editor {
    Editor() {
        const QImage photograph = leatherGrain(5472, 3648);
        editor.setImage(&photograph, 300.0);
    }
    QuietPrompts prompts;
    TfrmCatalogItem editor{nullptr, prompts};
};

// The rotation box changed, and the editor painted once to show it.
void BM_TurnTwentyMegapixelsInEditor(benchmark::State& state) {
    Editor e;
    TfrmCatalogItem& editor = e.editor;
    double degrees = 30.0;
    for (auto _ : state) {
        editor.nbCatalogItemImageRotation->setValue(degrees);
        degrees = degrees == 30.0 ? 31.5 : 30.0;
        benchmark::DoNotOptimize(editor.grab());
    }
}
BENCHMARK(BM_TurnTwentyMegapixelsInEditor)->Unit(benchmark::kMillisecond);

// OK on a turned 20-megapixel photograph: a 2000 × 2000 leather cut out.
void BM_CutTurnedLeatherAtOk(benchmark::State& state) {
    Editor e;
    TfrmCatalogItem& editor = e.editor;
    editor.nbCatalogItemImageRotation->setValue(30.0);
    editor.setSelection(QRectF(1000, 1000, 2000, 2000));
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.cutOut());
}
BENCHMARK(BM_CutTurnedLeatherAtOk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QApplication>(argc, argv, [] { dataFolders(); });
}
