// One wheel rotation step of 1,000 selected shapes in a 10,000-shape
// drawing, with the intersections of the turned shapes taken out and
// computed again (goal: under 50 ms), beside the same step while the
// intersection upkeep is paused.
#include "bench_main.h"

#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/prompts.h"
#include "tools/transform_commands.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kShapes = 10000;
constexpr int kSelected = 1000;

class SilentPrompts : public Prompts {
public:
    void showMessage(Kind, const QString&) override {}
    Answer ask(Kind, const QString&, QList<Answer>) override { return Answer::Cancel; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

class QuietWindow : public TEditorWindow {
public:
    void refresh() override {}
    void showStatus(const QString&) override {}
    void setBusyCursor(bool) override {}
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    Prompts& prompts() override { return FPrompts; }

private:
    SilentPrompts FPrompts;
};

// Mostly lines and holes, with arcs, circles and Béziers: a pattern's mix.
TVek_Path makeShape(int i, const TPrickingIronRef& iron) {
    TVek_Path s(i % 40, 0xFF000000, 1.0f, TStrokeDash::Solid, i + 1);
    const float x = float(i % 100) * 7.0f;
    const float y = float(i / 100) * 7.0f;
    switch (i % 10) {
    case 0:
    case 1:
    case 2:
    case 3:
        s.createStichPath({x, y}, false, iron, float(i % 360), 0);
        break;
    case 4:
    case 5:
    case 6:
        s.drawLinePath({x, y}, {x + 9.5f, y + 3.25f});  // reaches its neighbour
        break;
    case 7:
        s.drawArcPath({x, y}, {3, 3}, {x + 3, y}, {x, y + 3}, 90);
        break;
    case 8:
        s.drawEllipsePath({x, y}, 8, 8);
        break;
    default:
        s.drawBezierPath({x, y}, {x + 2, y - 2}, {x + 4, y + 2}, {x + 6, y});
        break;
    }
    return s;
}

struct Drawing {
    QuietWindow window;
    TEditorCore core{window};

    Drawing() {
        auto iron = std::make_shared<TPrickingIron>();
        iron->setBladeType(QStringLiteral("D"));
        TShapeList& doc = core.document();
        // The selection is a block of ten rows in the middle of the drawing.
        for (int i = 0; i < kShapes; ++i) {
            TVek_Path s = makeShape(i, iron);
            s.setSelected(i >= 4000 && i < 4000 + kSelected);
            doc.add(std::move(s), 0);
        }
        for (int i = 0; i < kShapes; ++i)
            core.intersections().addIntersectionsOfIndex(doc, i);
        core.startHistory();
    }
};

Drawing& drawing() {
    static Drawing d;
    return d;
}

void wheelSteps(benchmark::State& state, bool paused) {
    Drawing& d = drawing();
    d.core.intersections().setPaused(paused);
    int direction = 1;
    for (auto _ : state) {
        wheelRotateStep(d.core, direction);
        direction = -direction;  // back and forth: the drawing stays as it was
    }
    d.core.intersections().setPaused(false);
    state.counters["shapes"] = kShapes;
    state.counters["selected"] = kSelected;
    state.counters["intersections"] = d.core.intersections().intersections().count();
}

void BM_WheelRotationStep(benchmark::State& state) { wheelSteps(state, false); }
void BM_WheelRotationStepWithoutIntersections(benchmark::State& state) { wheelSteps(state, true); }

BENCHMARK(BM_WheelRotationStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelRotationStepWithoutIntersections)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [] { drawing(); });
}
