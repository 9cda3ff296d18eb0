// Invariants under test: a hole lies on a line when its centre is on the
// line's end or within 0.03 mm of it, however long the line; holes on hidden
// layers are never found; what is found is counted in the hole label.
#include "tools/hole_actions.h"

#include "model/shape_list.h"
#include "model/vek_path.h"
#include "stitching/press.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "support/test_irons.h"
#include "tools/editor_core.h"
#include "tools/selection_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using doc_shapes::arc;
using doc_shapes::bezier;
using doc_shapes::line;

TVek_Path hole(TPointF centre) { return makeStitchHole(centre, iron("D", 1, 2, 45), false, 90.0f, 0xFF000000); }

class HoleActions : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    // A layer after the first one, hidden.
    int hiddenLayer() {
        auto change = core.change();
        const int layer = change.document().addLayer(-1);
        change.document().SetlayerVisible(layer, false);
        change.commit();
        return layer;
    }
    int addOn(TVek_Path shape, int layer) {
        auto change = core.change();
        const int i = change.add(std::move(shape), layer);
        change.commit(std::vector<int>{change.document().at(i).ID()});
        return i;
    }
    QString holesLabel() const { return core.selectionCommands().labels().lblNumOfStitches; }
};

struct OnPathCase {
    const char* name;
    std::vector<TVek_Path> paths;
    TPointF centre;
    bool found;
};

}  // namespace

TEST_F(HoleActions, AHoleIsOnAPathAtItsEndOrWithinThreeHundredthsOfAMillimetre) {
    const TVek_Path flat = line({0, 0}, {40, 0});
    // A long slanted line: a test on the cross product instead of the
    // distance would miss holes right on it.
    const TVek_Path slant = line({0, 0}, {3000, 1000});
    const float nx = -1000.0f / 3162.2777f, ny = 3000.0f / 3162.2777f;  // its unit normal
    const std::vector<OnPathCase> cases = {
        {"line start", {flat}, {0, 0}, true},
        {"line end", {flat}, {40, 0}, true},
        {"middle, 0.02 off", {flat}, {20, 0.02f}, true},
        {"middle, 0.05 off", {flat}, {20, 0.05f}, false},
        {"beyond the end", {flat}, {40.5f, 0}, false},
        {"long line, 0.02 off", {slant}, {1500 + 0.02f * nx, 500 + 0.02f * ny}, true},
        {"long line, 0.1 off", {slant}, {1500 + 0.1f * nx, 500 + 0.1f * ny}, false},
        {"Bézier end", {bezier({0, 0}, {10, 10}, {20, 10}, {30, 0})}, {30, 0}, true},
        {"arc end", {arc({0, 0}, 10, 0, 90)}, {0, 10}, true},
        {"on the second of two", {line({0, 5}, {10, 5}), flat}, {10, 0}, true},
    };
    for (const OnPathCase& c : cases) {
        TShapeList doc;
        std::vector<const TVek_Path*> paths;
        for (const TVek_Path& p : c.paths)
            paths.push_back(&p);
        doc.add(hole(c.centre), 0);
        const std::vector<int> found = holesOnPaths(doc, paths);
        EXPECT_EQ(found.size(), c.found ? 1u : 0u) << c.name;
    }
}

TEST_F(HoleActions, HolesOnHiddenLayersAreListedButNeverFoundOnAPath) {
    const int hidden = hiddenLayer();
    const int lineIndex = addOn(line({0, 0}, {40, 0}), 0);
    addOn(hole({0, 0}), 0);        // on the line's start
    addOn(hole({10, 0}), hidden);  // on the line, hidden
    addOn(hole({20, 0}), 0);
    addOn(hole({20, 10}), 0);      // off the line
    addOn(hole({40, 0}), 0);       // on the line's end

    EXPECT_EQ(getStitchingHoles(core.document()), (std::vector<int>{1, 2, 3, 4, 5}));
    const std::vector<int> paths{lineIndex};
    EXPECT_EQ(getHolesOnPaths(core, paths), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(holesLabel(), QStringLiteral("# of selected holes:3  "));

    const std::vector<int> none;
    EXPECT_TRUE(getHolesOnPaths(core, none).empty());
    EXPECT_EQ(holesLabel(), QStringLiteral("# of selected holes:0  "));
}
