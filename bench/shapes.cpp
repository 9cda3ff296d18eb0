// Creating and copying a drawing's worth of shapes: 100,000 of mixed kinds,
// most of them stitching holes, as a large pattern holds. Reports the time
// and the memory one shape takes (its record plus what it owns on the heap).
#include "bench_main.h"

#include "model/vek_path.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <malloc.h>

#include <array>
#include <vector>

namespace {

constexpr int kShapes = 100000;

const std::array<TPrickingIronRef, 4>& irons() {
    static const std::array<TPrickingIronRef, 4> all = [] {
        std::array<TPrickingIronRef, 4> a;
        const char* blades[] = {"D", "F", "L", "R"};
        for (int i = 0; i < 4; ++i) {
            auto iron = std::make_shared<TPrickingIron>();
            iron->setBladeType(QString::fromLatin1(blades[i]));
            a[i] = iron;
        }
        return a;
    }();
    return all;
}

// 60 % holes, then lines, arcs, ellipses, Béziers, dots and a few texts.
TVek_Path makeShape(int i) {
    TVek_Path s(i % 40, 0xFF000000, 1.0f, TStrokeDash::Solid, i);
    const float x = float(i % 1000) * 0.7f;
    const float y = float(i / 1000) * 0.9f;
    const int pick = i % 100;
    if (pick < 60) {
        s.createStichPath({x, y}, (i & 1) != 0, irons()[i % 4], float(i % 360), 0);
    } else if (pick < 70) {
        s.drawLinePath({x, y}, {x + 10, y + 3});
    } else if (pick < 78) {
        s.drawArcPath({x, y}, {5, 5}, {x + 5, y}, {x, y + 5}, 90);
    } else if (pick < 85) {
        s.drawEllipsePath({x, y}, 8, 5);
    } else if (pick < 92) {
        s.drawBezierPath({x, y}, {x + 2, y - 4}, {x + 6, y + 4}, {x + 8, y});
    } else if (pick < 98) {
        s.drawDotPath({x, y}, 0.5f);
    } else {
        s.drawTextPath(QStringLiteral("A1"), {x, y}, 5, 0, QStringLiteral("Meiryo UI"), 0, 1);
    }
    return s;
}

long long heapInUse() { return static_cast<long long>(mallinfo2().uordblks); }

void BM_CreateMixedShapes(benchmark::State& state) {
    double bytesPerShape = 0;
    for (auto _ : state) {
        std::vector<TVek_Path> shapes;
        shapes.reserve(kShapes);
        const long long before = heapInUse();
        for (int i = 0; i < kShapes; ++i)
            shapes.push_back(makeShape(i));
        const long long owned = heapInUse() - before;  // the shapes' own heap; the vector was reserved before
        bytesPerShape = sizeof(TVek_Path) + double(owned) / kShapes;
        benchmark::DoNotOptimize(shapes.data());
    }
    state.counters["sizeof"] = double(sizeof(TVek_Path));
    state.counters["bytes_per_shape"] = bytesPerShape;
    state.counters["shapes_per_s"] = benchmark::Counter(double(kShapes), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CopyShapes(benchmark::State& state) {
    std::vector<TVek_Path> source;
    source.reserve(kShapes);
    for (int i = 0; i < kShapes; ++i)
        source.push_back(makeShape(i));
    double extraPerCopy = 0;
    for (auto _ : state) {
        std::vector<TVek_Path> copies;
        copies.reserve(kShapes);
        const long long before = heapInUse();
        for (const TVek_Path& s : source)
            copies.push_back(s.createCopy());
        extraPerCopy = double(heapInUse() - before) / kShapes;  // heap a copy adds beyond its record
        benchmark::DoNotOptimize(copies.data());
    }
    state.counters["heap_per_copy"] = extraPerCopy;
    state.counters["bytes_per_copy"] = sizeof(TVek_Path) + extraPerCopy;
    state.counters["copies_per_s"] = benchmark::Counter(double(kShapes), benchmark::Counter::kIsIterationInvariantRate);
}

// One kind at a time: 0 holes, 1 lines, 2 arcs, 3 ellipses, 4 Béziers, 5 dots, 6 texts.
void BM_CreateOneKind(benchmark::State& state) {
    static constexpr int kFirstOfKind[] = {0, 60, 70, 78, 85, 92, 98};
    static constexpr int kSpan[] = {60, 10, 8, 7, 7, 6, 2};
    const int kind = static_cast<int>(state.range(0));
    const int count = kind == 6 ? 2000 : 20000;
    double bytesPerShape = 0;
    for (auto _ : state) {
        std::vector<TVek_Path> shapes;
        shapes.reserve(count);
        const long long before = heapInUse();
        for (int i = 0; i < count; ++i)
            shapes.push_back(makeShape((i / kSpan[kind]) * 100 + kFirstOfKind[kind] + i % kSpan[kind]));
        bytesPerShape = sizeof(TVek_Path) + double(heapInUse() - before) / count;
        benchmark::DoNotOptimize(shapes.data());
    }
    state.counters["bytes_per_shape"] = bytesPerShape;
    state.counters["shapes_per_s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
}

// A copy that is then changed pays for its own outline only.
void BM_CopyAndMoveHoles(benchmark::State& state) {
    std::vector<TVek_Path> source;
    source.reserve(kShapes);
    for (int i = 0; i < kShapes; ++i)
        source.push_back(makeShape((i / 60) * 100 + i % 60));  // holes only
    for (auto _ : state) {
        std::vector<TVek_Path> copies;
        copies.reserve(kShapes);
        for (const TVek_Path& s : source) {
            TVek_Path c = s.createCopy();
            c.createStichPath(c.StoredCenter() + TPointF(1, 0), c.StitchInversed(), c.PrickingIron(), c.Rotation(), 0);
            copies.push_back(std::move(c));
        }
        benchmark::DoNotOptimize(copies.data());
    }
    state.counters["holes_per_s"] = benchmark::Counter(double(kShapes), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_CreateMixedShapes)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateOneKind)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAndMoveHoles)->Unit(benchmark::kMillisecond);

// Text shapes need the application object for their fonts.
int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { makeShape(98); });  // the font database is read once, before any timing
}
