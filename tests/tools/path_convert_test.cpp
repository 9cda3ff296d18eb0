// Invariants under test: path texts have the fixed four-decimal form; a
// chain of touching shapes becomes one sub-path, closed when it returns to
// its start, and strokes stop the backward walk only; converting replaces or
// keeps the sources as asked, leaves free outlines and dimension lines
// alone, and never loses sections of a mandala set; arcs, templates and
// parallel lines are split or merged as one history step.
#include "tools/path_convert.h"

#include "geometry/geometry_routines.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "tools/selection_commands.h"

#include <gtest/gtest.h>

#include <set>

using namespace doc_shapes;

namespace {

// Matching is case sensitive, so 'z' and 'Z' are different letters here. Each sub-path opens with
// a move, so the count of 'M' is the number of sub-paths.
int countOf(const QString& text, QChar c) { return int(text.count(c)); }

// The members stand in the order they need each other: the window takes the prompts and the core
// takes the window.
class PathConvert : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    const TShapeList& doc() const { return core.document(); }
    // Returns the shape's index in the document, which holds only until shapes before it are
    // removed. Shapes are selected by default because the commands under test work on the
    // selection.
    int add(TVek_Path s, bool selected = true) { return addDrawnShape(core, std::move(s), selected); }
    int steps() const { return core.history().undoCount(); }
    // The pointers lead into the document's own shapes, so fetch them again after each command.
    // They come in document order, which lets back() mean the one added last.
    std::vector<const TVek_Path*> ofKind(const QString& kind) {
        std::vector<const TVek_Path*> out;
        for (const TVek_Path& s : doc())
            if (s.ShapeType() == kind)
                out.push_back(&s);
        return out;
    }
};

}  // namespace

// The first flag leaves out the opening move, so that a piece can continue a sub-path already
// begun. The second asks for the closing z, which only a shape closed in itself, such as the
// circle, gets.
TEST(PathText, EachKindWritesItsPieces) {
    // The trailing blank is part of the expected text; it lets pieces be strung together without a
    // separator.
    EXPECT_EQ(pathToPathString(line({1, 2}, {3.5f, 4}), false, false), "M1.0000,2.0000 L3.5000,4.0000 ");
    EXPECT_EQ(pathToPathString(line({1, 2}, {3.5f, 4}), true, false), "L3.5000,4.0000 ");
    // The close flag is set here, yet an open curve gets no z.
    EXPECT_EQ(pathToPathString(bezier({0, 0}, {1, 2}, {3, 4}, {5, 6}), false, true),
              "M0.0000,0.0000 C1.0000,2.0000 3.0000,4.0000 5.0000,6.0000 ");

    // The outline starts at the leftmost point: centre 10 less radius 5 gives x = 5, at the height
    // of the centre.
    const QString circleText = pathToPathString(circle({10, 10}, 5), false, true);
    EXPECT_TRUE(circleText.startsWith("M5.0000,10.0000 C")) << circleText.toStdString();
    EXPECT_EQ(countOf(circleText, 'C'), 4);
    EXPECT_TRUE(circleText.endsWith("5.0000,10.0000 z ")) << "four quarters back to the start, then closed";
    EXPECT_FALSE(pathToPathString(circle({10, 10}, 5), false, false).contains('z'));
    EXPECT_FALSE(pathToPathString(circle({10, 10}, 5), true, true).contains('M'));

    // The number of pieces is not simply the sweep over 90 rounded up. A sweep of 90 is one piece
    // and 100 is two, but 270 gives four, not three. The sign of the sweep does not change the
    // count.
    struct ArcCase {
        float sweep;
        int pieces;
    } arcs[] = {{270, 4}, {-270, 4}, {90, 1}, {60, 1}, {100, 2}};
    for (const ArcCase& c : arcs) {
        const TVek_Path a = arc({0, 0}, 10, 0, c.sweep);
        const QString text = pathToPathString(a, false, false);
        EXPECT_EQ(countOf(text, 'C'), c.pieces) << c.sweep;
        EXPECT_TRUE(text.startsWith("M10.0000,0.0000 ")) << c.sweep;
        // Parsing the text back checks the direction as well: sweeps of 270 and -270 start at the
        // same point and have equal piece counts, but end on opposite sides of the circle.
        EXPECT_TRUE(isSamePoint(TPathData::fromText(text).lastPoint(), a.EndPt())) << c.sweep << " ends at the arc's end";
    }

    // An ellipse that is no circle and any other kind: their own outline.
    const TVek_Path oval = ellipse({0, 0}, 10, 4);
    // Both flags are set and neither changes the text: the shape's own outline is returned with
    // its move and its ending as they are.
    EXPECT_EQ(pathToPathString(oval, true, true), oval.pathText());
    const TVek_Path free = outline("M0,0 L4,0 L4,4 Z");
    EXPECT_EQ(pathToPathString(free, false, false), free.pathText());
}

TEST_F(PathConvert, ASquareInAnyOrderAndDirectionBecomesOneClosedSubPath) {
    // One way round is (10,10) to (0,10), to (0,0), to (10,0), and back to (10,10). The last line
    // is stored from (10,10) to (10,0), so it has to be turned to fit.
    std::vector<TVek_Path> lines{line({10, 10}, {0, 10}), line({0, 0}, {10, 0}), line({0, 10}, {0, 0}),
                                 line({10, 10}, {10, 0})};  // the last points the wrong way
    std::vector<TVek_Path*> list;
    // The list points into the vector, so the vector must not grow from here on. The conversion
    // reorders the list and turns the shapes themselves.
    for (TVek_Path& l : lines)
        list.push_back(&l);
    const std::optional<TVek_Path> path = convertShapesToPath(core, list, false, true);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->ShapeType(), shape_kind::Other);
    const QString text = path->pathText();
    EXPECT_EQ(countOf(text, 'M'), 1) << text.toStdString();
    // The fourth side is written as a line too, not left to the closing letter.
    EXPECT_EQ(countOf(text, 'L'), 4) << text.toStdString();
    EXPECT_TRUE(path->fillPath());
    ASSERT_EQ(list.size(), 4u);
    // Only neighbours are compared; that the last line returns to the first is covered by fillPath
    // above.
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_TRUE(isSamePoint(list[i - 1]->EndPt(), list[i]->StartPt())) << "written in path order, turned to chain";
}

TEST_F(PathConvert, ChainsFollowGroupsStrokesAndTheJoinDistance) {
    struct Case {
        const char* name;
        // A function rather than a list, so each run builds fresh shapes; the conversion may turn
        // the ones it is given.
        std::function<std::vector<TVek_Path>()> shapes;
        int subPaths;
        bool closed;
    };
    const auto red = [](TVek_Path s) {
        s.setColor(0xFFFF0000);
        return s;
    };
    const auto grouped = [](TVek_Path s, int g) {
        s.setGroupID(g);
        return s;
    };
    // The two stroke cases hold the same pair of lines in different order. With black first, its
    // end (5,0) finds the red start in the forward search, giving one sub-path. With red first,
    // black could only be reached backward from the red start, where the other stroke stops the
    // walk, giving two. In the half disc the arc runs from (10,0) to (-10,0) and the line leads
    // back, so the chain closes.
    const Case cases[] = {
        {"two open polylines",
         [] { return std::vector{line({0, 0}, {5, 0}), line({5, 0}, {5, 5}), line({20, 0}, {25, 0}), line({25, 0}, {25, 5})}; },
         2, false},
        {"ends 0.15 apart still chain", [] { return std::vector{line({0, 0}, {5, 0}), line({5.15f, 0}, {9, 0})}; }, 1, false},
        {"black before red: the forward search ignores the stroke",
         [&] { return std::vector{line({0, 0}, {5, 0}), red(line({5, 0}, {9, 0}))}; }, 1, false},
        {"red before black: the backward walk stops at the stroke",
         [&] { return std::vector{red(line({5, 0}, {9, 0})), line({0, 0}, {5, 0})}; }, 2, false},
        {"touching lines of two groups stay apart",
         [&] { return std::vector{grouped(line({0, 0}, {5, 0}), 7), grouped(line({5, 0}, {9, 0}), 8)}; }, 2, false},
        {"a circle alone", [] { return std::vector{circle({0, 0}, 3)}; }, 1, true},
        {"an arc and a line close a half disc",
         [] { return std::vector{arc({0, 0}, 10, 0, 180), line({-10, 0}, {10, 0})}; }, 1, true},
    };
    for (const Case& c : cases) {
        clearShapes(core);
        std::vector<TVek_Path> shapes = c.shapes();
        for (const TVek_Path& s : shapes)
            if (s.GroupID() > 0)
                add(s, false);  // the document's groups order the chains
        // The list points at the local shapes; the document, where a group needs it, holds
        // separate copies.
        std::vector<TVek_Path*> list;
        for (TVek_Path& s : shapes)
            list.push_back(&s);
        const std::optional<TVek_Path> path = convertShapesToPath(core, list, false, true);
        ASSERT_TRUE(path) << c.name;
        const QString text = path->pathText();
        EXPECT_EQ(countOf(text, 'M'), c.subPaths) << c.name << ": " << text.toStdString();
        // Path text allows either letter for closing, so both are accepted.
        EXPECT_EQ(text.contains('Z') || text.contains('z'), c.closed) << c.name << ": " << text.toStdString();
        EXPECT_EQ(list.size(), shapes.size()) << c.name;
    }
}

// The dimension line is of the ordinary line kind, so it is its flag that excludes it. Unsuitable
// shapes are taken out of the caller's list, which is why it ends up empty along with the missing
// result.
TEST_F(PathConvert, OnlyOutlinesAndDimensionLinesGiveNothing) {
    TVek_Path dim = line({0, 0}, {10, 0});
    dim.setIsDimensionLine(true);
    TVek_Path free = outline("M0,0 L4,0 L4,4 Z");
    std::vector<TVek_Path*> list{&dim, &free};
    EXPECT_FALSE(convertShapesToPath(core, list, false, true));
    EXPECT_TRUE(list.empty());
}

// Merging does not chain as converting does: the line ends where the curve starts, at (15,20), and
// still each begins with a move of its own. That makes 1 + 1 + 3 = 5 moves.
TEST_F(PathConvert, MergedShapesKeepOneSubPathEachAndMoveToTheOrigin) {
    const TVek_Path a = line({10, 20}, {15, 20});
    const TVek_Path b = bezier({15, 20}, {16, 25}, {18, 25}, {20, 20});
    const TVek_Path c = arc({40, 40}, 5, 0, 180);
    TVek_Path merged = mergePathsToPathShape(core, {&a, &b, &c}, false);
    EXPECT_EQ(merged.ShapeType(), shape_kind::Other);
    EXPECT_EQ(countOf(merged.pathText(), 'M'), 5) << "line, curve and the half circle's three pieces each start anew";
    EXPECT_GT(merged.ID(), 0);
    // The last argument shifts the result so that its bounding box starts at zero; these two
    // shapes begin at left 10 and top 20.
    TVek_Path moved = mergePathsToPathShape(core, {&a, &b}, true);
    const TRectF box = moved.getBoundary(false);
    EXPECT_NEAR(box.left, 0.0f, 1e-3f);
    EXPECT_NEAR(box.top, 0.0f, 1e-3f);
}

TEST_F(PathConvert, ConvertingReplacesOrKeepsTheSourcesAsOneStep) {
    for (bool keep : {false, true}) {
        clearDrawing(core);
        add(line({0, 0}, {10, 0}));
        add(line({10, 0}, {10, 10}));
        TVek_Path dim = line({0, 20}, {10, 20});
        dim.setIsDimensionLine(true);
        add(dim);
        add(outline("M30,30 L40,30 L40,40 Z"));
        add(line({50, 50}, {60, 50}), false);
        // Started after the shapes are in place, so that they form the first step and the
        // conversion alone can add the second.
        core.startHistory();

        ASSERT_TRUE(convertSelectionToPath(core, keep));
        EXPECT_EQ(steps(), 2) << "one snapshot";
        // Four lines were added. Without keeping, the two selected plain ones are gone; with
        // keeping, all four remain.
        EXPECT_EQ(ofKind(shape_kind::Line).size(), keep ? 4u : 2u) << "the dimension line and the unselected line stay";
        const std::vector<const TVek_Path*> outlines = ofKind(shape_kind::Other);
        ASSERT_EQ(outlines.size(), 2u) << "the free outline stays beside the new one";
        // The new outline comes after the older free one in document order, so it is the last of
        // its kind.
        const TVek_Path& made = *outlines.back();
        EXPECT_TRUE(isSelected(core, made));
        EXPECT_EQ(countOf(made.pathText(), 'M'), 1) << made.pathText().toStdString();
        int selected = 0;
        for (const TVek_Path& s : doc())
            selected += isSelected(core, s) ? 1 : 0;
        EXPECT_EQ(selected, 1) << "only the new outline is selected";
    }
}

TEST_F(PathConvert, AMandalaMemberConvertedOutsideTheModeTakesEverySection) {
    // Three sections of one set (the copies share the identifier), one picked.
    {
        // The block ends the change object before the history starts and the command opens a
        // change of its own.
        TChange change = core.change();
        const int id = change.ids().newShapeID();
        for (int k = 0; k < 3; ++k) {
            // The sections lie at x 0 to 10, 20 to 30 and 40 to 50. The gaps of 10 are too wide to
            // chain, so each section shows as its own sub-path.
            TVek_Path s = line({float(k * 20), 0}, {float(k * 20 + 10), 0});
            s.updateId(id);
            s.setMandalaID(99);
            s.setMandalaSectionID(k);
            setSelectedAt(core, change.wholeList().add(std::move(s), core.layers().FActiveLayer), k == 0);
        }
        change.commit();
    }
    core.startHistory();
    ASSERT_TRUE(convertSelectionToPath(core, false));
    // The two sections that were not selected are removed as well; leaving them would split the
    // set.
    ASSERT_EQ(doc().count(), 1) << "the set left as a whole";
    EXPECT_EQ(countOf(doc().at(0).pathText(), 'M'), 3) << "and every section went into the outline";
}

TEST_F(PathConvert, NothingConvertibleSelectedChangesNothing) {
    add(outline("M0,0 L4,0 L4,4 Z"));
    core.startHistory();
    EXPECT_FALSE(convertSelectionToPath(core, false));
    EXPECT_EQ(doc().count(), 1);
    // Still the first step only: a refused conversion takes no snapshot.
    EXPECT_EQ(steps(), 1);
}

TEST_F(PathConvert, ArcsBecomeBezierPieces) {
    add(arc({0, 0}, 10, 0, 270));
    add(arc({50, 0}, 10, 0, 60));
    add(arc({100, 0}, 10, 0, 60), false);
    core.startHistory();
    ASSERT_TRUE(convertSelectedArcsToBezier(core));
    EXPECT_EQ(steps(), 2);
    EXPECT_EQ(ofKind(shape_kind::Bezier).size(), 5u) << "four pieces of the 270 degree arc and the 60 degree one";
    EXPECT_EQ(ofKind(shape_kind::Arc).size(), 1u) << "the unselected arc stays";
    // A set drops repeats, so five entries for five curves prove that no two pieces share an
    // identifier.
    std::set<int> ids;
    for (const TVek_Path* b : ofKind(shape_kind::Bezier))
        ids.insert(b->ID());
    EXPECT_EQ(ids.size(), 5u) << "each piece has its own identifier";
}

// The two L commands give two lines and the C command one curve. The closing Z from (0,10) back to
// (0,0) adds no line.
TEST_F(PathConvert, ATemplateSeparatesIntoLinesAndCurves) {
    add(outline("M0,0 L10,0 L10,10 C10,15 5,15 0,10 Z"));
    add(outline("M50,50 L60,50"), false);
    core.startHistory();
    // The result counts the templates taken apart, not the pieces they gave.
    EXPECT_EQ(separateSelectedTemplates(core), 1);
    EXPECT_EQ(steps(), 2);
    EXPECT_EQ(ofKind(shape_kind::Line).size(), 2u);
    EXPECT_EQ(ofKind(shape_kind::Bezier).size(), 1u);
    EXPECT_EQ(ofKind(shape_kind::Other).size(), 1u) << "the unselected template stays";
    for (const TVek_Path* s : ofKind(shape_kind::Line))
        EXPECT_TRUE(isSelected(core, *s));
}

TEST_F(PathConvert, TouchingParallelLinesMergeIntoOne) {
    const int a = add(line({0, 0}, {5, 0}));
    add(line({10, 0}, {5, 0}));          // parallel, reversed, touching
    add(line({10, 0}, {15, 0}));         // touches the second one only
    add(line({0, 0}, {0, 5}));           // touching but square to it
    // Merging removes lines and can shift indexes, so the line is followed by its key instead of
    // by a.
    const std::uint64_t key = doc().keyAt(a);
    // The join goes on with the grown line. Taking in the second line extends it to (10,0), and
    // only then does it touch the third, which carries it to (15,0).
    EXPECT_TRUE(joinConnectedPaths(core, a));
    const TVek_Path& merged = doc().at(doc().indexOfKey(key));
    EXPECT_EQ(doc().count(), 2);
    EXPECT_TRUE(isSamePoint(merged.StartPt(), {0, 0}));
    EXPECT_TRUE(isSamePoint(merged.EndPt(), {15, 0}));
    // The square line still touches at (0,0), but it is not parallel, so there is nothing left to
    // join.
    EXPECT_FALSE(joinConnectedPaths(core, doc().indexOfKey(key)));
}
