// The leather simulation on a large pattern and catalog data files of a
// large shop: a leather click that joins 1,000 selected rectangles of four
// lines each into filled outlines (goal: under 200 ms); exporting and
// importing a shop of 1,000 leathers with pictures (goal: under 2 s each).
// The repaint after a zoom step is in leather_catalog.cpp.
#include "bench_main.h"
#include "leather_grain.h"
#include "leather_rectangles.h"
#include "quiet_editor.h"

#include "core/version.h"
#include "library/catalog_exchange.h"
#include "library/catalog_model.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/leather_simulation.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

const QUuid kLeather = QUuid::createUuid();

void BM_LeatherClickJoinsThousandRectangles(benchmark::State& state) {
    QuietWindow window;
    TEditorCore core{window};
    for (auto _ : state) {
        state.PauseTiming();
        drawLeatherRectangles(core);
        core.startHistory();
        state.ResumeTiming();
        if (assignLeather(core, kLeather) != TLeatherAssignment::Changed)
            state.SkipWithError("no outline made");
    }
}
BENCHMARK(BM_LeatherClickJoinsThousandRectangles)->Unit(benchmark::kMillisecond);

// A shop of ten brands of 100 leathers, each with its own 128 × 96 picture
// (the data file then stays within the size a shop file may have).
std::unique_ptr<TVek_CatalogShop> thousandLeathers() {
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->Name = QStringLiteral("Tannery");
    shop->Version = 4;
    for (int b = 0; b < 10; ++b) {
        auto brand = std::make_unique<TVek_CatalogGroup>();
        for (int i = 0; i < 100; ++i) {
            auto leather = std::make_unique<TVek_Catalog>();
            leather->Name = QStringLiteral("Leather %1").arg(b * 100 + i);
            QImage picture = leatherGrain(128, 96);
            picture.setPixel(0, 0, qRgb(b, i, 0));
            leather->setPicture(picture);
            brand->append(std::move(leather));
        }
        shop->append(std::move(brand));
    }
    return shop;
}

struct SharedShop {
    QTemporaryDir dir;
    std::unique_ptr<TVek_CatalogShop> shop = thousandLeathers();
    QString path = dir.filePath(QStringLiteral("shop.ctlg"));
    SharedShop() { catalogexchange::exportShop(path, *shop, tesvano::kProgramVersion); }
};

SharedShop& sharedShop() {
    static SharedShop s;
    return s;
}

// A shop read from a file: the pictures go out in the form they came in.
void BM_ExportThousandLeathersAsRead(benchmark::State& state) {
    SharedShop& shared = sharedShop();
    TVek_CatalogDict catalog;
    catalogexchange::importShopFile(catalog, shared.path, QString(), QString());
    QTemporaryDir dir;
    for (auto _ : state)
        catalogexchange::exportShop(dir.filePath(QStringLiteral("out.ctlg")), catalog.shop(0), tesvano::kProgramVersion);
}
BENCHMARK(BM_ExportThousandLeathersAsRead)->Unit(benchmark::kMillisecond);

// A shop made in the panel: each picture encoded on the way out.
void BM_ExportThousandLeathers(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const auto shop = thousandLeathers();
        state.ResumeTiming();
        catalogexchange::exportShop(dir.filePath(QStringLiteral("out.ctlg")), *shop, tesvano::kProgramVersion);
    }
    state.counters["MiB"] = double(QFileInfo(dir.filePath(QStringLiteral("out.ctlg"))).size()) / (1 << 20);
}
// The pictures are encoded on all cores: CPU counts every thread.
BENCHMARK(BM_ExportThousandLeathers)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Read from the file into a catalog that holds the shop already (replaced),
// every picture decoded as the list and the canvas will show them.
void BM_ImportThousandLeathers(benchmark::State& state) {
    SharedShop& shared = sharedShop();
    for (auto _ : state) {
        TVek_CatalogDict catalog;
        auto installed = std::make_unique<TVek_CatalogShop>();
        installed->GUID = shared.shop->GUID;
        catalog.addShop(std::move(installed));
        const auto result =
            catalogexchange::importShopFile(catalog, shared.path, QString(), QString());
        if (result.outcome != catalogexchange::TImportOutcome::Replaced)
            state.SkipWithError("not replaced");
        forEachLeather(catalog.shop(0), [](const TVek_Catalog& leather) { benchmark::DoNotOptimize(leather.picture()); });
    }
}
BENCHMARK(BM_ImportThousandLeathers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
