// The letter-stamp simulator's work on large input: the usage report of a
// text of 10,000 characters with a full set of stamps (goal: under 20 ms),
// reading a font-set file of 1,000 sets of 95 stamps (goal: under 50 ms),
// and saving a grid of 550,000 rows whose letters repeat the most stamps a
// set holds (goal: under a second; it took 73 s while each row was compared
// with every stamp before it).
#include "generators/letter_stamp.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

namespace {

// The printable ASCII letters, 95 stamps.
TLS_FontSet fullSet(const QString& name) {
    TLS_FontSet set;
    set.FName = name;
    for (char16_t c = u' '; c <= u'~'; ++c)
        set.FLetterStamps.push_back({QString(QChar(c)), 3.2f, 4, 0});
    return set;
}

void BM_UsageReport(benchmark::State& state) {
    TLS_FontSet set = fullSet(QStringLiteral("Basic"));
    QString text;
    // Lines of 80 characters, some of them unregistered.
    for (int i = 0; text.size() < 10000; ++i)
        text += (i % 81 == 80) ? QChar(u'\n') : QChar(char16_t(i % 7 == 0 ? 0x00C4 : 0x21 + i % 90));
    for (auto _ : state) {
        const TStampUsage usage = calcStampUsage(set, text, 7, 1.5);
        benchmark::DoNotOptimize(usage.report.constData());
    }
}
BENCHMARK(BM_UsageReport)->Unit(benchmark::kMillisecond);

void BM_ReadFontSetFile(benchmark::State& state) {
    TLS_FontSets sets;
    for (int i = 0; i < 1000; ++i)
        sets.push_back(fullSet(QStringLiteral("Set %1").arg(i)));
    const QByteArray bytes = fontSetFileBytes(7, 1.5, sets);
    for (auto _ : state) {
        const TFontSetFileContent content = readFontSetFile(bytes);
        benchmark::DoNotOptimize(content.sets.data());
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_ReadFontSetFile)->Unit(benchmark::kMillisecond);

void BM_ReadStampGrid(benchmark::State& state) {
    std::vector<TStampGridRow> rows;
    rows.reserve(std::size_t(state.range(0)));
    for (int i = 0; i < state.range(0); ++i)
        rows.push_back({QString(QChar(char16_t(0x4E00 + i % kMaxStampsPerSet))), QStringLiteral("4"),
                        QStringLiteral("3.2")});
    for (auto _ : state) {
        const std::vector<TLetterStamp> stamps = readStampGrid(rows);
        benchmark::DoNotOptimize(stamps.data());
    }
}
BENCHMARK(BM_ReadStampGrid)->Arg(550000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
