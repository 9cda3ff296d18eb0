// The parts repository folder as a start finds it: the index
// "repository_index.txt", the part files "<name>.vekcr" and the folder tree
// "repository_tree.json", each a section of the input (fuzz::filesOf). What
// was read is written as the shut-down writes it and read again: the same
// parts in the same order and the same tree must come back.
#include "fuzz_support.h"

#include "core/errors.h"
#include "library/repository_store.h"
#include "model/draw_pallet.h"

#include <QHash>
#include <QSet>

namespace {

QStringList guidsOf(const TPartsRepository& repository) {
    QStringList guids;
    for (const auto& part : repository.Parts())
        guids.append(part->GUIDText());
    return guids;
}

// Every part of the list held by exactly one folder, and no folder holding
// anything else.
bool eachPartHeldOnce(const TPartsRepository& repository) {
    QHash<const TVek_Path*, int> held;
    const auto count = [&held](const TRepositoryTreeItem& item, const auto& self) -> void {
        for (const TVek_Path* part : item.FShapes)
            ++held[part];
        for (const auto& child : item.FTreeItems)
            self(*child, self);
    };
    count(repository.Root(), count);
    if (held.size() != qsizetype(repository.Parts().size()))
        return false;
    for (const auto& part : repository.Parts())
        if (held.value(part.get()) != 1)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TPrickingIronGroups irons = [] {
        TPrickingIronGroups g;
        addSystemPrickingIrons(g, false);
        return g;
    }();
    static const TPalletList pallet;
    TRepositoryLoadContext context;
    context.irons = &irons;
    context.pallet = &pallet;
    context.style = TShapeStyle{0, 0xFF000000, 1.0f, TStrokeDash::Solid};

    const QString folder = fuzz::emptyFolder();
    // Every file given counts as unpacked from the program's own archive:
    // the parts whose GUID a file name holds lose their close commands.
    const QStringList written = fuzz::writeFiles(folder, fuzz::filesOf(fuzz::bytesOf(data, size)));
    TPartsRepository repository(folder);
    repository.setSystemRepositoryFiles(written);
    try {
        repository.loadPartsRepository(context);
        repository.loadRepositoryTree();
    } catch (const UserError&) {
        fuzz::require(false, "loading reports faults as messages, never by throwing");
    }
    (void)repository.takeMessages();
    fuzz::require(eachPartHeldOnce(repository), "every part is held by exactly one folder");
    const QStringList guids = guidsOf(repository);
    fuzz::require(QSet<QString>(guids.cbegin(), guids.cend()).size() == guids.size(), "no part is loaded twice");

    // The shut-down's files in a folder of their own, read again.
    const QString again = fuzz::emptyFolder(1);
    for (const auto& part : repository.Parts())
        fuzz::writeFiles(again, {{part->GUIDText() + kRepositoryPartSuffix, partFileBytes(*part)}});
    fuzz::writeFiles(again, {{kRepositoryIndexFileName, repositoryIndexBytes(repository.Parts())},
                             {kRepositoryTreeFileName, repositoryTreeBytes(repository.Root())}});
    TPartsRepository reread(again);
    reread.loadPartsRepository(context);
    reread.loadRepositoryTree();
    fuzz::require(reread.takeMessages().isEmpty(), "the files written read without a fault");
    fuzz::require(guidsOf(reread) == guids, "the parts written come back in their order");
    fuzz::require(repositoryTreeBytes(reread.Root()) == repositoryTreeBytes(repository.Root()),
                  "the tree written comes back");
    return 0;
}
