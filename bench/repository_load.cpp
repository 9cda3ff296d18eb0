// Loading the parts repository as start-up does: 2,000 part files in 200
// folders (index, part files, folder tree). Goal: at most 150 ms, and at most
// 1.5 times the floor beside it: reading the same files' bytes and nothing else.
#include "core/atomic_file.h"
#include "library/repository_store.h"
#include "model/draw_pallet.h"
#include "model/pricking_iron_group.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

namespace {

// Builds a parts repository on disk once, then times two ways of reading it back: a full load into
// parts and folder tree, and a bare read of the same files' bytes as the floor. Both benchmarks
// take their folder from one shared fixture, which must be complete before either loop starts. The
// two constants fix the fixture's size and also serve as the expected count after a load.
constexpr int kFolders = 200;
constexpr int kPartsPerFolder = 10;

struct Repository {
    QTemporaryDir dir;
    TPrickingIronGroups irons;
    TPalletList pallet;
};

// A part as users register them: a rounded outline of lines and cubics.
TVek_Path partNo(int i) {
    // Outlines vary with the index: widths run from 20 to 69 and heights from 10 to 39, so the
    // pair repeats after 150 parts. Part 7 is 27 by 17, its right side running from y 5 to y 12.
    // At height 10 that side shrinks to zero length, so a smaller minimum would turn it back on
    // itself.
    TVek_Path part(3, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, -1);
    const float w = 20.0f + float(i % 50);
    const float h = 10.0f + float(i % 30);
    part.setPathText(QStringLiteral("M5,0 L%1,0 C%2,0 %3,2.2 %3,5 L%3,%4 C%3,%5 %2,%6 %1,%6 L5,%6 C2.2,%6 0,%5 0,%4 "
                                    "L0,5 C0,2.2 2.2,0 5,0 Z ")
                         .arg(w - 5)
                         .arg(w - 2.2)
                         .arg(w)
                         .arg(h - 5)
                         .arg(h - 2.2)
                         .arg(h));
    part.setName(QStringLiteral("Part %1").arg(i));
    part.setWidth(w);
    part.setHeight(h);
    return part;
}

Repository& repository() {
    static std::unique_ptr<Repository> made;
    if (!made) {
        made = std::make_unique<Repository>();
        addSystemPrickingIrons(made->irons, false);
        TPartsRepository writer(made->dir.path());
        TPartList parts;
        for (int i = 0; i < kFolders * kPartsPerFolder; ++i) {
            parts.push_back(std::make_unique<TVek_Path>(partNo(i)));
            writer.savePartToRepository(*parts.back());
        }
        // 20 folders of 10 sub-folders of 10 parts... 200 folders in all,
        // each holding 10 parts.
        TRepositoryTreeItem root(parts);
        // Runs on across all folders, so each part lands in exactly one. Folder 0.0 takes parts 0
        // to 9, Folder 0.8 takes 80 to 89 and Folder 0 itself 90 to 99.
        int next = 0;
        // Each pass makes ten folders, nine children and their parent, and so places 100 parts; 20
        // passes use up all 2,000. A folder count that is not a multiple of ten would leave parts
        // outside the tree.
        for (int top = 0; top < kFolders / 10; ++top) {
            auto folder = std::make_unique<TRepositoryTreeItem>(parts);
            folder->FName = QStringLiteral("Folder %1").arg(top);
            for (int sub = 0; sub < 9; ++sub) {
                auto child = std::make_unique<TRepositoryTreeItem>(parts);
                child->FName = QStringLiteral("Folder %1.%2").arg(top).arg(sub);
                for (int k = 0; k < kPartsPerFolder; ++k)
                    child->FShapes.push_back(parts[std::size_t(next++)].get());
                folder->FTreeItems.push_back(std::move(child));
            }
            for (int k = 0; k < kPartsPerFolder; ++k)
                folder->FShapes.push_back(parts[std::size_t(next++)].get());
            // The folders hold plain pointers into the part list, which keeps ownership and has to
            // live until the tree's bytes are written.
            root.FTreeItems.push_back(std::move(folder));
        }
        writeFileAtomically(QDir(made->dir.path()).filePath(kRepositoryIndexFileName), repositoryIndexBytes(parts));
        writeFileAtomically(QDir(made->dir.path()).filePath(kRepositoryTreeFileName), repositoryTreeBytes(root));
    }
    return *made;
}

void BM_LoadRepository(benchmark::State& state) {
    // Fetched ahead of the loop, so building the files is never timed.
    Repository& r = repository();
    TRepositoryLoadContext context{&r.irons, &r.pallet, {-1, 0xFF00FFFF, 1.5f, TStrokeDash::Solid}};
    for (auto _ : state) {
        TPartsRepository loaded(r.dir.path());
        loaded.loadPartsRepository(context);
        loaded.loadRepositoryTree();
        // The root was written with no parts of its own, so one found there has missed its folder.
        if (loaded.Parts().size() != std::size_t(kFolders * kPartsPerFolder) || !loaded.Root().FShapes.empty())
            state.SkipWithError("not every part was loaded into its folder");
        benchmark::DoNotOptimize(loaded.Parts().data());
    }
}
BENCHMARK(BM_LoadRepository)->Unit(benchmark::kMillisecond);

// The floor: the listing, then every file's bytes, index and tree included.
void BM_FloorReadBytes(benchmark::State& state) {
    Repository& r = repository();
    const QDir dir(r.dir.path());
    for (auto _ : state) {
        TPartsRepository listing(r.dir.path());
        qint64 bytes = readWholeFile(dir.filePath(kRepositoryIndexFileName)).size();
        for (const QString& name : listing.listRepositoryFiles())
            bytes += readWholeFile(dir.filePath(name + kRepositoryPartSuffix)).size();
        bytes += readWholeFile(dir.filePath(kRepositoryTreeFileName)).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_FloorReadBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, [] { repository(); }); }
