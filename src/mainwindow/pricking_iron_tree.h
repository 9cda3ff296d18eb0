#pragma once

#include "model/pricking_iron_group.h"

#include <optional>

class Prompts;
class QTreeWidget;
class QTreeWidgetItem;
class TEditorCore;
struct TServicesState;
struct TStitchingState;

// The window's pricking-iron set: its file in the data folder, the built-in
// irons and the iron tree of the side bar. A click in the tree chooses the
// iron and blade count the stitch tool presses with (TStitchOptions).
class TPrickingIronTree {
public:
    TPrickingIronTree(TStitchingState& stitching, const TServicesState& services, Prompts& prompts,
                      QTreeWidget* tree, TEditorCore& core);

    // The file's irons; false when it holds none. A damaged file is reported.
    bool load();
    // The built-in irons, or only those added in later versions. Only
    // start-up adds them: they count as the set the window started with.
    void addBuiltIn(bool newerOnly);
    // The tree shows the set: one item per group, one child per blade count
    // ("name(count)"), nothing selected or expanded. Run again whenever
    // groups are added, deleted or reordered.
    void fillPrickingIronTree();
    // The "D" iron of 4 mm with one blade is chosen and its item selected;
    // with no such iron nothing is chosen.
    void selectDefaultPrickingIron();
    // A click on an item: a blade item chooses its iron and count; a
    // collapsed group item collapses the others, expands and chooses its one
    // blade; an expanded one changes nothing.
    void ClickedPrickingIron(QTreeWidgetItem* item);
    // Writes the set, merged with what another window of the program wrote
    // to the file since (see TPrickingIronFile::save); what the user is to
    // know of that is shown; it waits for another window's write with wait.
    // Throws FileError when the file cannot be written.
    void save(TLockWait& wait);

    // The group an item of the tree stands for; nullptr when it is none of
    // the set's groups.
    TPrickingIronGroupRef groupOf(const QTreeWidgetItem* item) const;

private:
    // The stitch tool's iron and blade count; the pitch box shows the pitch.
    void choose(const TPrickingIronGroup& group, int blades);

    TStitchingState& FStitching;
    const TServicesState& FServices;
    Prompts& FPrompts;
    QTreeWidget* FTree;
    TEditorCore& FCore;
    // Made by load(): the data folder is known by then.
    std::optional<TPrickingIronFile> FFile;
    // The set as start-up left it, in the file's form: what this window's
    // changes are measured from.
    QByteArray FStartedBytes;
};
