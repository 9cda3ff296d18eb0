// The repository window at the size of a large user repository: opening it
// over 2,000 parts in 200 folders (goal: under 150 ms), deleting a folder of
// 500 parts with their files (goal: under 0.5 s), and the dot tool placing a
// shown part of 1,000 segments (goal: under 16 ms a click).
#include "support/fake_editor_window.h"

#include "bench_main.h"
#include "quiet_editor.h"

#include "library/repository_editor.h"
#include "library/repository_store.h"
#include "model/vek_path.h"
#include "tools/dot_tool.h"
#include "tools/editor_core.h"
#include "widgets/repository_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <chrono>
#include <memory>

#include <unistd.h>

namespace {

// A part of that many line segments: a zigzag.
std::unique_ptr<TVek_Path> zigzag(int segments, const QString& name) {
    QString text = QStringLiteral("M0,0 ");
    for (int i = 1; i <= segments; ++i)
        text += QStringLiteral("L%1,%2 ").arg(i * 0.1).arg(i % 2 ? 1 : 0);
    auto part = std::make_unique<TVek_Path>(0, 0xFFFF0000, 1.0f, TStrokeDash::Solid, -1);
    part->setPathText(text);
    part->setName(name);
    return part;
}

// A repository of folders, each holding that many parts, in a temporary
// folder; with files: each part's file written.
struct Repository {
    Repository(int folders, int partsPerFolder, bool files) {
        for (int f = 0; f < folders; ++f) {
            auto folder = std::make_unique<TRepositoryTreeItem>(repository.Parts());
            folder->FName = QStringLiteral("Folder %1").arg(f);
            folder->FIsExpanded = f % 2 == 0;
            for (int p = 0; p < partsPerFolder; ++p) {
                TVek_Path& part = repository.addPart(zigzag(4, QStringLiteral("Part %1").arg(p)));
                folder->FShapes.push_back(&part);
                if (files)
                    repository.savePartToRepository(part);
            }
            repository.Root().FTreeItems.push_back(std::move(folder));
        }
    }
    QTemporaryDir dir;
    TPartsRepository repository{dir.path()};
    TRepositoryEditor editor{repository};
};

void BM_OpenWindowOf2000PartsIn200Folders(benchmark::State& state) {
    Repository r(200, 10, false);
    QuietPrompts prompts;
    FakeEditorWindow window(prompts);
    TEditorCore core(window);
    TfrmRepository form(prompts, core, nullptr);
    form.setEditor(r.editor);
    for (auto _ : state) {
        form.clearMoveStatus();
        form.setRepositoryTree(nullptr, r.repository.Root());
        form.translateFolder();
        form.show();
        QApplication::processEvents();
        state.PauseTiming();
        form.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindowOf2000PartsIn200Folders)->Unit(benchmark::kMillisecond);

void BM_DeleteAFolderOf500Parts(benchmark::State& state) {
    for (auto _ : state) {
        auto r = std::make_unique<Repository>(4, 500, true);
        QuietPrompts prompts;
        FakeEditorWindow window(prompts);
        TEditorCore core(window);
        TfrmRepository form(prompts, core, nullptr);
        form.setEditor(r->editor);
        form.setRepositoryTree(nullptr, r->repository.Root());
        TRepositoryTreeItem* folder = r->repository.Root().FTreeItems[1].get();
        // The files were written just now: their writes settle first, as
        // those of a repository on disk have.
        ::sync();
        const auto start = std::chrono::steady_clock::now();
        r->editor.deleteEntries({{folder, nullptr}});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (r->repository.Parts().size() != 1500)
            state.SkipWithError("the folder's parts did not go");
    }
}
BENCHMARK(BM_DeleteAFolderOf500Parts)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_DotToolPlacesAPartOf1000Segments(benchmark::State& state) {
    QuietPrompts prompts;
    FakeEditorWindow window(prompts);
    TEditorCore core(window);
    core.windowFacts().shownTemplate = zigzag(1000, QStringLiteral("Zigzag"));
    TDrawingOptions options;
    float x = 0.0f;
    for (auto _ : state) {
        addDotByClick({core, options}, TPointF(x, 50.0f), true);
        x += 5.0f;
    }
}
BENCHMARK(BM_DotToolPlacesAPartOf1000Segments)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
