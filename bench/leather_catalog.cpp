// The leather catalog: reading a catalogs folder of 50 leathers with
// 1500 × 1000 photographs (the start-up's worker thread does it while the
// window is up: see leather_window.cpp), a lookup by GUID among 10,000
// leathers, painting 1,000 leather-filled outlines beside a plain fill (also
// after a zoom step of the leather simulation), and
// a 20-megapixel photograph turned whole.
#include "bench_main.h"
#include "leather_grain.h"

#include "canvas/fill_painter.h"
#include "library/catalog_editor.h"
#include "library/catalog_files.h"
#include "library/catalog_model.h"
#include "model/draw_pallet.h"
#include "model/vek_path.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace {

// Built once and read by every run. Ownership moves upward, leather to brand, brand to shop, shop
// to catalog, so the tree must be complete before saveShops writes it. The files live as long as
// dir, whose destructor removes the folder.
struct Folder {
    QTemporaryDir dir;
    Folder() {
        TVek_CatalogDict catalog;
        auto shop = std::make_unique<TVek_CatalogShop>();
        shop->IsModified = true;
        auto brand = std::make_unique<TVek_CatalogGroup>();
        const QImage picture = leatherGrain(1500, 1000);
        for (int i = 0; i < 50; ++i) {
            auto leather = std::make_unique<TVek_Catalog>();
            leather->Name = QStringLiteral("Leather %1").arg(i);
            leather->setPicture(picture);
            brand->append(std::move(leather));
        }
        shop->append(std::move(brand));
        catalog.addShop(std::move(shop));
        catalog.saveShops(dir.path(), QStringLiteral("3.1.3"));
    }
};

void BM_StartUpReadsFiftyLeathers(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles the
    // iteration count; the fifty pictures are then written only once.
    static Folder folder;
    for (auto _ : state) {
        // A new catalog for each pass, so that every reading starts from an empty one; its
        // construction and destruction count in the time.
        TVek_CatalogDict catalog;
        QStringList problems;
        benchmark::DoNotOptimize(catalogfiles::loadShopCatalogs(catalog, folder.dir.path(), folder.dir.path(), problems));
    }
}
BENCHMARK(BM_StartUpReadsFiftyLeathers)->Unit(benchmark::kMillisecond);

void BM_FindLeatherAmongTenThousand(benchmark::State& state) {
    static TVek_CatalogDict catalog;
    static std::vector<QUuid> guids;
    // Only the first call fills the catalog, with that call's range(0); later calls reuse it
    // whatever their argument.
    if (guids.empty()) {
        auto shop = std::make_unique<TVek_CatalogShop>();
        auto brand = std::make_unique<TVek_CatalogGroup>();
        for (int i = 0; i < state.range(0); ++i) {
            auto leather = std::make_unique<TVek_Catalog>();
            // The GUID is noted before the move below, which leaves the pointer null.
            guids.push_back(leather->GUID);
            brand->append(std::move(leather));
        }
        shop->append(std::move(brand));
        catalog.addShop(std::move(shop));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalog.findCatalogItem(guids[i]));
        // 7919 shares no factor with 10,000, so every GUID is looked up once before any repeats,
        // in scattered order: 0, 7919, 5838, 3757 and so on.
        i = (i + 7919) % guids.size();
    }
}
BENCHMARK(BM_FindLeatherAmongTenThousand)->Arg(10000);

// Answers every GUID with the same item, so painting is measured without the cost of a catalog
// lookup. The pointer stays valid as long as this object does.
class OneLeather : public TLeatherSource {
public:
    TLeatherItem item{leatherGrain(1500, 1000), 300.0f};
    const TLeatherItem* find(const QUuid&) const override { return &item; }
};

// 1,000 closed outlines of 8 × 6 mm over a 1280 × 800 canvas at 10 px/mm;
// with zoomSteps, every leather's scale 1 % larger before each repaint, as
// the simulation's zoom leaves them (goal: at most 16 ms over a plain fill).
void paintOutlines(benchmark::State& state, bool leather, bool zoomSteps = false) {
    static const OneLeather leathers;
    TCanvasState st;
    st.fillOn = true;
    st.simulatorOn = true;
    static TPalletList palette;
    st.palette = &palette;
    std::vector<TVek_Path> shapes;
    std::vector<QPainterPath> outlines;
    for (int i = 0; i < 1000; ++i) {
        // Forty outlines to a row, 3 mm apart, so neighbours overlap. The last, i = 999, starts at
        // x = 117, y = 72 and ends at 125 × 78 mm, which is 1250 × 780 px and still within the
        // canvas.
        const float x = float(i % 40) * 3.0f, y = float(i / 40) * 3.0f;
        TVek_Path s(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, 1);
        s.setShapeType(shape_kind::Other);
        TPathData d;
        d.moveTo({x, y});
        d.lineTo({x + 8, y});
        d.lineTo({x + 8, y + 6});
        d.lineTo({x, y + 6});
        d.closePath();
        s.mutableData() = d;
        if (leather)
            s.setCatalogGUID(QUuid::createUuid());
        // Converted before the loop, so the timing covers the fill alone, and before s is moved
        // from on the next line.
        outlines.push_back(st.view.toScreenPath(s.Data()));
        shapes.push_back(std::move(s));
    }
    QImage canvas(1280, 800, QImage::Format_ARGB32_Premultiplied);
    float scale = 1.0f;
    for (auto _ : state) {
        if (zoomSteps) {
            state.PauseTiming();
            // Starts again at 1 after about fifty steps, so the scale stays bounded however many
            // iterations run.
            scale = scale >= 1.5f ? 1.0f : scale + 0.01f;
            for (TVek_Path& s : shapes)
                s.setCatalogScale({scale, scale});
            state.ResumeTiming();
        }
        // Made anew for each repaint, so beginning and ending the painter is part of the time in
        // the plain and leather runs alike.
        QPainter p(&canvas);
        for (std::size_t i = 0; i < shapes.size(); ++i)
            paintShapeFill(p, shapes[i], false, outlines[i], 1.0f, st, &leathers);
    }
}
void BM_PaintPlainOutlines(benchmark::State& state) { paintOutlines(state, false); }
void BM_PaintLeatherOutlines(benchmark::State& state) { paintOutlines(state, true); }
BENCHMARK(BM_PaintPlainOutlines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLeatherOutlines)->Unit(benchmark::kMillisecond);
void BM_RepaintLeatherOutlinesAfterZoomStep(benchmark::State& state) { paintOutlines(state, true, true); }
BENCHMARK(BM_RepaintLeatherOutlinesAfterZoomStep)->Unit(benchmark::kMillisecond);

void BM_TurnTwentyMegapixels(benchmark::State& state) {
    // 5472 × 3648 is 19,961,856 pixels. The 30° below is no quarter turn, so the result cannot
    // come from merely swapping rows and columns.
    static const QImage photograph = leatherGrain(5472, 3648);
    for (auto _ : state)
        benchmark::DoNotOptimize(rotatedPicture(photograph, 30.0));
}
BENCHMARK(BM_TurnTwentyMegapixels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
