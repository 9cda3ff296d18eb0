// Saving and opening a 10,000-shape project: lines, circles, arcs, Béziers
// and linked stitching holes spread over a 1 m square, as a large pattern
// sheet holds. Opening is measured as the open command does it: reading,
// the intersections shape by shape, the link repair, the duplicate check and
// the first history step. Goals: open under 1 s, save under 300 ms.
#include "dialogs/prompts.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/project_commands.h"
#include "core/atomic_file.h"
#include "model/draw_pallet.h"
#include "io/project_file.h"
#include "core/random.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

namespace {

constexpr int kShapes = 10000;

class NoPrompts : public Prompts {
public:
    void showMessage(Kind, const QString&) override {}
    Answer ask(Kind, const QString&, QList<Answer>) override { return Answer::Cancel; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

const TPrickingIronGroups& irons() {
    static const TPrickingIronGroups all = [] {
        TPrickingIronGroups g;
        addSystemPrickingIrons(g, false);
        return g;
    }();
    return all;
}

TVek_Path randomShape(TRandomGenerator& rnd, int id) {
    auto real = [&](double range) { return float(rnd.real() * range); };
    TVek_Path s(rnd.below(10), 0xFF00FF00, 1.0f, TStrokeDash::Solid, id);
    const TPointF a(std::round(real(1000) * 100) / 100, std::round(real(1000) * 100) / 100);
    switch (rnd.below(6)) {
    case 0:
        s.drawLinePath(a, a + TPointF(std::round(real(60)) - 30, std::round(real(60)) - 31));
        break;
    case 1: {
        const float d = 2 + real(30);
        s.drawEllipsePath(a, d, d);
        break;
    }
    case 2: {
        const float r = 1 + real(20), a0 = real(360), sweep = real(270) + 10;
        auto at = [&](float deg) {
            const double t = deg * std::numbers::pi / 180.0;
            return TPointF(float(a.x + r * std::cos(t)), float(a.y + r * std::sin(t)));
        };
        s.drawArcPath(a, {r, r}, at(a0), at(a0 + sweep), sweep);
        break;
    }
    case 3:
        s.drawBezierPath(a, a + TPointF(real(40) - 20, real(40) - 20), a + TPointF(real(40) - 20, real(40) - 20),
                         a + TPointF(real(40) - 20, real(40) - 20));
        break;
    default:
        s.setPalletIndex(TPalletList::kStitchingHole);
        s.createStichPath(a, false, irons().front()->ironRef(), real(360), 0);
        s.setPrevStitchID(id - 1);
        s.setNextStitchID(id + 1);
    }
    return s;
}

struct Project {
    QTemporaryDir dir;
    QString path;
    TShapeList doc;
};

Project& project() {
    static Project p = [] {
        Project pr;
        pr.path = pr.dir.filePath(QStringLiteral("big.vekc"));
        TRandomGenerator rnd(2024);
        for (int i = 0; i < kShapes; ++i)
            pr.doc.add(randomShape(rnd, i + 1), 0);
        pr.doc.setMemo(QStringLiteral("benchmark"));
        pr.doc.clearPrintPagesInfo();
        saveProject(pr.path, pr.doc, {});
        return pr;
    }();
    return p;
}

void BM_SaveProject(benchmark::State& state) {
    Project& p = project();
    const QString path = p.dir.filePath(QStringLiteral("saved.vekc"));
    for (auto _ : state)
        saveProject(path, p.doc, {});
    state.counters["bytes"] = double(readWholeFile(path).size());
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State& state) {
    Project& p = project();
    NoPrompts prompts;
    // A window that shows nothing.
    class Window : public TEditorWindow {
    public:
        explicit Window(Prompts& prompts) : FPrompts(prompts) {}
        void refresh() override {}
        void showStatus(const QString&) override {}
        void setBusyCursor(bool) override {}
        QDateTime now() const override { return QDateTime::currentDateTime(); }
        Prompts& prompts() override { return FPrompts; }

    private:
        Prompts& FPrompts;
    } window(prompts);
    int shapes = 0, intersections = 0;
    for (auto _ : state) {
        TEditorCore core(window);
        TShapeList& doc = core.document();
        TIntersectionUpkeep& upkeep = core.intersections();
        TUndoHistory& history = core.history();
        TProjectCommands commands(core, irons());
        commands.loadProjectFile(p.path);
        shapes = doc.count();
        intersections = upkeep.intersections().count();
        state.PauseTiming();  // freeing the document is not part of opening
        {
            TShapeList gone = std::move(doc);
            TUndoHistory goneHistory = std::move(history);
        }
        state.ResumeTiming();
    }
    state.counters["shapes"] = shapes;
    state.counters["intersections"] = intersections;
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

// The reader alone, without the command around it.
void BM_ReadProjectBytes(benchmark::State& state) {
    Project& p = project();
    const QByteArray bytes = readWholeFile(p.path);
    TPalletList pallet;
    TProjectReadContext context;
    context.irons = &irons();
    context.pallet = &pallet;
    for (auto _ : state) {
        TProject read = readProject(bytes, p.path, context);
        benchmark::DoNotOptimize(read.document.count());
    }
}
BENCHMARK(BM_ReadProjectBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
