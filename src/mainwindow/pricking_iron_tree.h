#pragma once

class Prompts;
class QTreeWidget;
struct TServicesState;
struct TStitchingState;

// The window's pricking-iron set: its file in the data folder, the built-in
// irons and the iron tree of the side bar.
class TPrickingIronTree {
public:
    TPrickingIronTree(TStitchingState& stitching, const TServicesState& services, Prompts& prompts,
                      QTreeWidget* tree)
        : FStitching(stitching), FServices(services), FPrompts(prompts), FTree(tree) {}

    // The file's irons; false when it holds none. A damaged file is reported.
    bool load();
    // The built-in irons, or only those added in later versions.
    void addBuiltIn(bool newerOnly);
    // The tree shows the set; the "D" iron of 4 mm is chosen.
    void fill();
    void save();

private:
    TStitchingState& FStitching;
    const TServicesState& FServices;
    Prompts& FPrompts;
    QTreeWidget* FTree;
};
