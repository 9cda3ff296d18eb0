// Make Pattern of the largest box the dialog accepts with 5 mm pins (a
// 10,000 mm cube: about 96,000 lines), through the editing core: the three
// changes with their splits, intersections and undo snapshots (goal: under
// 5 s, under the busy cursor), beside adding that many lines with their
// intersections in one change.
#include "bench_main.h"

#include "generators/box_joint.h"
#include "model/vek_path.h"
#include "tools/box_joint_command.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/prompts.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class QuietPrompts : public Prompts {
public:
    void showMessage(Kind, const QString&) override {}
    Answer ask(Kind, const QString&, QList<Answer>) override { return Answer::Cancel; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

// A window that shows nothing and answers nothing.
class QuietBoxWindow : public TEditorWindow {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    TPointerView pointerView() const override { return {}; }
    std::optional<QString> typedMemo() const override { return std::nullopt; }
    std::optional<QString> textFontFamily() const override { return std::nullopt; }
    TShapeId editingText() const override { return kNoShape; }
    bool entryHasFocus() const override { return false; }
    Prompts& prompts() override { return FPrompts; }
    void setBusyCursor(bool) override {}
    bool beginTextAtPointer() override { return false; }
    bool leaveTextBox() override { return false; }
    bool pressToolButton(TToolKind, bool) override { return false; }
    bool pressSelectTool(bool) override { return false; }
    void run(TWindowCommand) override {}
    std::shared_ptr<TBackdrop> loadBackdropImage(const QString&, const QString&) override { return nullptr; }
    void notify(const TWindowNotice&) override {}

private:
    QuietPrompts FPrompts;
};

TBoxJointParams worstBox() {
    TBoxJointParams p;
    p.BoxWidth = p.BoxHeight = p.BoxDepth = kBoxSizeRange.max;
    p.PinWidth = 5;
    p.Kerf = 0.1f;
    return p;
}

// Times work on an empty drawing, made and dropped outside the timing.
template <typename Work>
void timeOnEmptyDrawing(benchmark::State& state, Work work) {
    int shapes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<QuietBoxWindow>();
        auto core = std::make_unique<TEditorCore>(*window);
        state.ResumeTiming();
        {
            const ProfiledSpan span;
            work(*core);
        }
        shapes = core->document().count();
        state.PauseTiming();
        core.reset();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(shapes);
}

void BM_BoxMakePatternWorst(benchmark::State& state) {
    const TBoxJointParams params = worstBox();
    timeOnEmptyDrawing(state, [&](TEditorCore& core) { actBoxJointExecute(core, params); });
}
BENCHMARK(BM_BoxMakePatternWorst)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same lines added in one change, each with its intersections.
void BM_LinesWithIntersectionsAtThatCount(benchmark::State& state) {
    const TBoxPaths paths = buildBoxPaths(readBoxValues(worstBox()));
    timeOnEmptyDrawing(state, [&](TEditorCore& core) {
        auto change = core.change();
        TPointF from;
        for (const TPathPoint& p : paths.CutPath.points()) {
            if (p.kind == TPathPointKind::LineTo) {
                TVek_Path line(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
                line.drawLinePath(from, p.point);
                const int i = change.add(std::move(line));
                change.intersections().addIntersectionsOfIndex(change.document(), i);
            }
            from = p.point;
        }
        change.commit();
    });
}
BENCHMARK(BM_LinesWithIntersectionsAtThatCount)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
