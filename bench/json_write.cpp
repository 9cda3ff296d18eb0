// Writing and reading a project-sized JSON document (about 10 MB of text):
// our ordered writer against QJsonDocument::toJson(Compact) on the same
// data, and reading the file back through the lenient reader's parser.
#include "core/json_read.h"
#include "core/json_writer.h"
#include "core/number_format.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// The same tree in either object model or both.
struct Trees {
    JsonObject ours;
    QJsonObject qt;
    bool makeOurs = true;
    bool makeQt = true;
};

// Deterministic pseudo-random values, so every run writes the same bytes.
class Values {
public:
    float next(float range) {
        seed_ = seed_ * 134775813u + 1u;
        return float(seed_ >> 8) / float(1u << 24) * range;
    }

private:
    std::uint32_t seed_ = 12345;
};

QString pathText(Values& v, int segments) {
    QString s;
    s.reserve(segments * 40);
    s += QStringLiteral("M ") + numfmt::fixed(v.next(300), 4) + QLatin1Char(' ') + numfmt::fixed(v.next(300), 4) + QLatin1Char(' ');
    for (int i = 0; i < segments; ++i)
        s += QStringLiteral("L ") + numfmt::fixed(v.next(300), 4) + QLatin1Char(' ') + numfmt::fixed(v.next(300), 4) + QLatin1Char(' ');
    return s + QStringLiteral("Z ");
}

// Keys are shared texts, as the program's writers use literals: one copy
// per key, not one per shape.
QString keyText(const char* key) {
    static std::map<std::string, QString> keys;
    auto [it, fresh] = keys.try_emplace(key);
    if (fresh)
        it->second = QString::fromLatin1(key);
    return it->second;
}

void addPair(Trees& t, const char* key, const JsonValue& ours, const QJsonValue& qt) {
    if (t.makeOurs)
        t.ours.insert(keyText(key), ours);
    if (t.makeQt)
        t.qt.insert(keyText(key), qt);
}

void addText(Trees& t, const char* key, const QString& text) { addPair(t, key, text, text); }
void addFloat(Trees& t, const char* key, float value) { addText(t, key, numfmt::generalPointZero(value)); }
void addPoint(Trees& t, const char* key, float x, float y) {
    addPair(t, key, pointFToJson(TPointF(x, y)), QJsonArray{double(x), double(y)});
}

Trees shape(Values& v, int id, bool makeOurs, bool makeQt) {
    Trees t;
    t.makeOurs = makeOurs;
    t.makeQt = makeQt;
    if (makeOurs)
        t.ours.reserve(40);
    addText(t, "id", QString::number(id));
    addText(t, "type", id % 3 == 0 ? QStringLiteral("LINE") : QStringLiteral("BEZIER"));
    addPoint(t, "sp", v.next(300), v.next(300));
    addPoint(t, "ep", v.next(300), v.next(300));
    addPoint(t, "ct", v.next(300), v.next(300));
    addFloat(t, "w", v.next(100));
    addFloat(t, "h", v.next(100));
    addText(t, "color", QStringLiteral("#FF1E90FF"));
    addText(t, "dash", QStringLiteral("Solid"));
    addFloat(t, "opc", 0.5f);
    addText(t, "path", pathText(v, 24));
    addFloat(t, "rt", v.next(360));
    addText(t, "st", QString());
    addText(t, "inv", QStringLiteral("0"));
    addPoint(t, "bz1", v.next(300), v.next(300));
    addPoint(t, "bz2", v.next(300), v.next(300));
    addFloat(t, "thk", 0.3f);
    addFloat(t, "la", v.next(10));
    addFloat(t, "lb", v.next(10));
    addText(t, "iv", QStringLiteral("0"));
    addText(t, "ih", QStringLiteral("-1"));
    addFloat(t, "sta", v.next(360));
    addFloat(t, "swa", v.next(360));
    {
        Trees pr;
        pr.makeOurs = makeOurs;
        pr.makeQt = makeQt;
        addText(pr, "bt", QStringLiteral("D"));
        addFloat(pr, "p", 3.38f);
        addPair(t, "pr", pr.ours, pr.qt);
    }
    // Non-ASCII text: every such character is escaped by our writer.
    addText(t, "tx", QString::fromUtf8("Caf\u00E9 \u83F1\u76EE %1").arg(id));
    addFloat(t, "fs", 10.0f);
    addText(t, "ff", QStringLiteral("Meiryo UI"));
    addText(t, "guid", QStringLiteral("{3F2504E0-4F89-11D3-9A0C-0305E82C3301}"));
    addText(t, "nm", QString::fromUtf8("Teil \u00FC/\u00DF \U0001F600"));
    addText(t, "gid", QString::number(id / 4));
    addText(t, "layer", QStringLiteral("0"));
    addText(t, "plidx", QString::number(id % 36));
    return t;
}

struct Document {
    JsonObject ours;
    QJsonObject qt;
    QByteArray file;  // our file bytes, for the reading benchmark
};

// 8200 shapes make about 10 MB of text; 820 about 1 MB.
const Document& document(int count) {
    static std::map<int, Document> documents;
    auto found = documents.find(count);
    if (found != documents.end())
        return found->second;
    const Document& doc = documents[count] = [count] {
        // Each tree made whole before the other, as a program makes one:
        // made side by side, each would lie spread over twice the memory.
        JsonArray ours;
        QJsonArray qt;
        ours.reserve(count);
        Values forOurs, forQt;
        for (int i = 0; i < count; ++i)
            ours.append(std::move(shape(forOurs, i + 1, true, false).ours));
        for (int i = 0; i < count; ++i)
            qt.append(shape(forQt, i + 1, false, true).qt);
        Document d;
        JsonObject meta;
        meta.insert("file_type", "TesvanoCAD_Project").insert("version", "3.1.3");
        d.ours.insert("meta", meta).insert("shapes", std::move(ours));
        d.qt.insert("meta", QJsonObject{{"file_type", "TesvanoCAD_Project"}, {"version", "3.1.3"}});
        d.qt.insert("shapes", qt);
        d.file = toJsonFileBytes(d.ours);
        return d;
    }();
    return doc;
}

void BM_WriteOurs(benchmark::State& state) {
    const Document& doc = document(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray out = toJsonFileBytes(doc.ours);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_WriteOurs)->Arg(820)->Arg(8200)->Unit(benchmark::kMillisecond);

// The writer as a save uses it: the text in blocks, handed to the file
// block by block, never one array. fromMemory: the tree is pushed out of the
// cache before each write, as after other work; a small tree then no longer
// has the advantage of lying in the cache whole, which a large one cannot,
// so what is left of the difference between sizes is the writer's.
void writeInBlocks(benchmark::State& state, bool fromMemory) {
    const Document& doc = document(int(state.range(0)));
    std::vector<char> other(fromMemory ? std::size_t(256) << 20 : 0);
    qint64 bytes = 0;
    for (auto _ : state) {
        if (fromMemory) {
            state.PauseTiming();
            for (std::size_t i = 0; i < other.size(); i += 64)
                other[i] = char(i);
            benchmark::ClobberMemory();
            state.ResumeTiming();
        }
        JsonTextBlocks text;
        text.append(doc.ours);
        bytes = text.size();
        benchmark::DoNotOptimize(text.blocks().data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_WriteOursInBlocks(benchmark::State& state) { writeInBlocks(state, false); }
BENCHMARK(BM_WriteOursInBlocks)->Arg(820)->Arg(8200)->Unit(benchmark::kMillisecond);

void BM_WriteOursInBlocksFromMemory(benchmark::State& state) { writeInBlocks(state, true); }
BENCHMARK(BM_WriteOursInBlocksFromMemory)->Arg(820)->Arg(8200)->Unit(benchmark::kMillisecond);

void BM_WriteQtCompact(benchmark::State& state) {
    const Document& doc = document(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray out = QJsonDocument(doc.qt).toJson(QJsonDocument::Compact);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_WriteQtCompact)->Arg(820)->Arg(8200)->Unit(benchmark::kMillisecond);

void BM_ReadBack(benchmark::State& state) {
    const Document& doc = document(int(state.range(0)));
    for (auto _ : state) {
        QJsonObject root = jsonread::parseObject(doc.file);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * doc.file.size());
    state.counters["MB"] = double(doc.file.size()) / 1e6;
}
BENCHMARK(BM_ReadBack)->Arg(820)->Arg(8200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
