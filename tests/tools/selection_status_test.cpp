// Invariants under test: the status labels carry the exact texts the user
// reads for each kind of shape, the angle between two selected lines is
// shown once however often it is asked for, and every selection-dependent
// action follows the selection (one shape per mandala set) as the enable
// table says.
#include "tools/selection_status.h"

#include "model/intersection_upkeep.h"
#include "model/selection.h"
#include "model/shape_list.h"
#include "support/doc_shapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace doc_shapes;

// A shape of a test drawing, selected or not.
struct Placed {
    // Not explicit, so a bare TVek_Path in a Shapes list turns into an unselected Placed. A row
    // can then write hole({5, 0}, 2) next to selected(hole({0, 0}, 1)).
    Placed(TVek_Path s, bool sel = false) : shape(std::move(s)), selected(sel) {}
    TVek_Path shape;
    bool selected;
};

Placed selected(TVek_Path s) { return {std::move(s), true}; }
using Shapes = std::vector<Placed>;

// Takes the shape by value and returns the changed copy, so the helpers nest, as in
// selected(inGroup(line(...), 9)).
TVek_Path inGroup(TVek_Path s, int group) {
    s.setGroupID(group);
    return s;
}

// Only a set number above 0 makes the shape a section of a set; selectionOf treats every other
// value as a loose shape.
TVek_Path inMandala(TVek_Path s, int set) {
    s.setMandalaID(set);
    return s;
}

// Start and end both lie on the given point, so the position is read from either. No outline is
// drawn; the kind is set directly on a blank shape.
TVek_Path hole(TPointF at, int id) {
    TVek_Path s = blank(id);
    s.setShapeType(shape_kind::Hole);
    s.setStartPt(at);
    s.setEndPt(at);
    return s;
}

// The selection holds keys taken from the document, not indices, so the two belong together and
// are passed on as a pair.
struct Drawing {
    TShapeList doc;
    TSelection selection;
};

// Puts every shape on the first layer in the order given. Tests rely on that order when they name
// a shape by its index, such as doc.edit(1) or the closed loop at index 0.
Drawing documentOf(const std::vector<Placed>& shapes) {
    Drawing d;
    for (const Placed& p : shapes)
        d.selection.set(d.doc.keyAt(d.doc.add(p.shape, d.doc.Layers().front())), p.selected);
    return d;
}

// Builds the index list that updateSelectionStates takes beside the raw selection. Indices ascend,
// and the first selected section of a mandala set stands for the whole set: two selected sections
// of set 5 at indices 0 and 1 give {0}, while two loose lines give {0, 1}.
std::vector<int> selectionOf(const Drawing& d) {
    const TShapeList& doc = d.doc;
    std::vector<int> sel;
    std::vector<int> sets;
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& s = doc.at(i);
        // Skips an unselected shape before its set is looked at, so an unselected section never
        // uses up the place of a selected one further on.
        if (!d.selection.contains(doc.keyAt(i)) ||
            (s.MandalaID() > 0 && std::find(sets.begin(), sets.end(), s.MandalaID()) != sets.end()))
            continue;
        sel.push_back(i);
        if (s.MandalaID() > 0)
            sets.push_back(s.MandalaID());
    }
    return sel;
}

}  // namespace

TEST(SelectionLabels, ShapeInfoTextsPerKind) {
    const TLengthFormatSettings mm;
    // The qualifier is needed because the variable named line already hides the helper function
    // inside its own initialiser. The ends lie 30 and 40 apart, which gives the length of 50.
    TVek_Path line = doc_shapes::line({0, 0}, {30, 40}, 7);
    // The palette index counts from zero and the label from one, so 2 is read as 3.
    line.setPalletIndex(2);
    line.setColor(0xFF0000FF);
    TSelectionLabels labels;
    showShapeInfo(labels, line, 0, mm);
    EXPECT_EQ(labels.lblID, "ID=7; ");
    EXPECT_EQ(labels.lblRange, "Range=(0.00, 0.00)-(30.00, 40.00);  Palette=3; Color=FF0000FF; ");
    EXPECT_EQ(labels.lblLength, "Length=50.00 mm; ");

    // The third argument is the number already selected: 0 leaves the prefix out, and 2 is shown
    // as Sel=3.
    showShapeInfo(labels, line, 2, mm);
    EXPECT_EQ(labels.lblID, "(Sel=3) ID=7; ") << "a running count shows one more than it holds";

    // The sweep of -90 is shown without its sign. A quarter of a circle of radius 10 is about
    // 15.71 long; only the leading digits are compared.
    showShapeInfo(labels, arc({0, 0}, 10, 0, -90, 4), 0, mm);
    EXPECT_TRUE(labels.lblLength.startsWith("R=10.00 mm, 90.0deg, Circumference=15.")) << labels.lblLength.toStdString();
    EXPECT_TRUE(labels.lblLength.endsWith(" mm "));
    // The range runs from the start at angle 0, (10, 0), to the end at angle -90, (0, -10).
    EXPECT_TRUE(labels.lblRange.startsWith("Range=(10.00, 0.00)-(0.00, -10.00);  Palette=1; "));

    // Radius 10 gives diameter 20 and a circumference of about 62.83. A circle's range label has
    // no start and end points and begins directly with the palette.
    showShapeInfo(labels, circle({5, 5}, 10, 5), 0, mm);
    EXPECT_TRUE(labels.lblLength.startsWith("Diameter=20.00 mm; Circumference=62.")) << labels.lblLength.toStdString();
    EXPECT_EQ(labels.lblRange, " Palette=1; Color=FF000000; ");

    showShapeInfo(labels, ellipse({5, 5}, 20, 10, 6), 0, mm);
    EXPECT_TRUE(labels.lblLength.startsWith("Diameter=dx=20.00 mm;dy=10.00 mm; ; Circumference="))
        << labels.lblLength.toStdString();

    TLengthFormatSettings inch;
    // Lengths are stored in millimetres and converted only for display: 25.4 becomes 1.000 and
    // 12.7 becomes 0.500, with the three decimals asked for here.
    inch.UnitMode = TUnitMode::umIN;
    inch.InchDecimalDigits = 3;
    showShapeInfo(labels, doc_shapes::line({0, 0}, {25.4f, 12.7f}, 8), 0, inch);
    EXPECT_TRUE(labels.lblRange.startsWith("Range=(0.000, 0.000)-(1.000, 0.500); "))
        << "coordinates in decimal inches without unit: " << labels.lblRange.toStdString();
}

TEST(SelectionLabels, AngleBetweenTwoSelectedLinesIsShownOnceInFrontOfTheIdentifier) {
    // The lines share the point (10, 0). Seen from there one runs back at 180 degrees and the
    // other leaves at 45, so the angle between them is 135.
    Drawing d = documentOf({selected(line({0, 0}, {10, 0}, 1)), selected(line({10, 0}, {20, 10}, 2))});
    TShapeList& doc = d.doc;
    TIntersections ict;
    addIntersectionsInDocumentOrder(doc, ict);
    // The angle is looked up with the help of these intersections, so the test stops here if the
    // shared end was not recorded as exactly one.
    ASSERT_EQ(ict.count(), 1);
    TSelectionLabels labels;
    labels.lblID = "ID=2; ";
    showAngleBetweenLines(labels, doc, d.selection, ict);
    EXPECT_EQ(labels.lblID, "Angle=135.00 degree, ID=2; ");
    // The label already begins with the angle from the first call, so this call has to leave it as
    // it is.
    showAngleBetweenLines(labels, doc, d.selection, ict);
    EXPECT_EQ(labels.lblID, "Angle=135.00 degree, ID=2; ") << "never stacked";

    // Only the kind changes; the selection and the recorded intersection stay. The missing angle
    // can therefore come only from the second shape no longer being a line.
    doc.edit(1).setShapeType(shape_kind::Bezier);
    labels.lblID = "ID=2; ";
    showAngleBetweenLines(labels, doc, d.selection, ict);
    EXPECT_EQ(labels.lblID, "ID=2; ") << "only two lines have an angle";
}

TEST(SelectionLabels, TotalLengthAndEmptiedLabels) {
    const TLengthFormatSettings mm;
    TSelectionActionInputs inputs;
    Drawing two = documentOf({selected(line({0, 0}, {10, 0}, 1)), selected(line({0, 5}, {20, 5}, 2))});
    TSelectionLabels labels;
    // Old text shows that the label is replaced, not appended to: the result is just 10 + 20 = 30.
    labels.lblTotalLength = "stale";
    updateSelectionStates(two.doc, two.selection, selectionOf(two), inputs, mm, labels);
    EXPECT_EQ(labels.lblTotalLength, "Total Length=30.00 mm  ");

    Drawing one = documentOf({selected(line({0, 0}, {10, 0}, 1))});
    // The labels still hold the total of the two lines, so a single selected shape has to clear
    // it.
    updateSelectionStates(one.doc, one.selection, selectionOf(one), inputs, mm, labels);
    EXPECT_EQ(labels.lblTotalLength, "");

    TVek_Path dot = blank(9);
    dot.setShapeType(shape_kind::Dot);
    dot.setPalletIndex(4);
    dot.setColor(0xFFFF0000);
    Drawing dots = documentOf({selected(blank(8)), selected(dot)});
    // The first dot went in as a blank inside the list, so it gets its kind here, in the document.
    dots.doc.edit(0).setShapeType(shape_kind::Dot);
    // Every label starts with text, so one that the update forgets to clear would show up in the
    // comparison.
    labels = {"id", "range", "length", "total", "stitches"};
    updateSelectionStates(dots.doc, dots.selection, selectionOf(dots), inputs, mm, labels);
    // For dots the identifier moves into the range label and the other four end up empty. Of the
    // two selected dots the later one, ID 9, is described, with palette index 4 shown as 5.
    EXPECT_EQ(labels, (TSelectionLabels{"", "ID=9; Palette=5; Color=FFFF0000; ", "", "", ""}));

    Drawing none = documentOf({line({0, 0}, {1, 1}, 1)});
    labels = {"id", "range", "length", "total", "stitches"};
    // With an empty selection every label is cleared, which equals a freshly built
    // TSelectionLabels.
    updateSelectionStates(none.doc, none.selection, {}, inputs, mm, labels);
    EXPECT_EQ(labels, TSelectionLabels{});
}

namespace {

// One row of the table: a drawing, the changes to the default inputs, and the actions to look at.
// An empty inputs function means the defaults, and expected lists only the actions the row is
// about, so the others stay unchecked.
struct EnableCase {
    const char* name;
    std::function<Shapes()> shapes;
    std::function<void(TSelectionActionInputs&)> inputs;
    std::vector<TActionState> expected;
};

}  // namespace

TEST(SelectionActionStates, EnableTable) {
    using A = TSelectionAction;
    // Rows are independent, since each one gets its own drawing and inputs. Many come in pairs
    // that differ in one condition, so a changed rule shows up as one row of the pair failing.
    const std::vector<EnableCase> cases = {
        {"nothing selected", [] { return Shapes{line({0, 0}, {1, 0}, 1)}; }, nullptr,
         {{A::ConvertToPath, false}, {A::CopyToClipboard, false}, {A::DeleteSelectedShapes, false},
          {A::DeleteStitchingHoles, true}, {A::PasteFromClipboard, true},
          {A::SimulateWithLeatherPicture, false}, {A::LineSymmetry, false}, {A::Undo, false}}},
        {"two lines of one mandala set count as one",
         [] { return Shapes{selected(inMandala(line({0, 0}, {1, 0}, 1), 5)),
                                 selected(inMandala(line({0, 0}, {0, 1}, 1), 5))}; },
         nullptr,
         {{A::AlignLeft, false}, {A::MirrorMandalaItem, true}, {A::ExtendOrTrimLines, false},
          {A::ConvertToPath, true}}},
        {"two plain lines",
         [] { return Shapes{selected(line({0, 0}, {1, 0}, 1)), selected(line({0, 1}, {1, 1}, 2))}; }, nullptr,
         {{A::AlignMiddleV, true}, {A::ExtendOrTrimLines, true}, {A::EditLineAngle, true},
          {A::CreateGroup, true}, {A::Ungroup, false}, {A::LineSymmetry, true}, {A::MirrorMandalaItem, false}}},
        {"one selected line alone in the drawing", [] { return Shapes{selected(line({0, 0}, {1, 0}, 1))}; },
         nullptr, {{A::LineSymmetry, false}, {A::CreateGroup, false}, {A::CopyToClipboard, true}}},
        {"one hole", [] { return Shapes{selected(hole({0, 0}, 1)), hole({5, 0}, 2)}; }, nullptr,
         {{A::SelectNextStitchingHole, true}, {A::EndsStitchHere, true}, {A::ChangeStitchingHoleShape, true}}},
        {"two holes", [] { return Shapes{selected(hole({0, 0}, 1)), selected(hole({5, 0}, 2))}; }, nullptr,
         {{A::SelectNextStitchingHole, false}, {A::EndsStitchHere, false}}},
        // The kinds count every section of a set, not only the one that stands for it.
        {"an arc among the sections of a mandala set",
         [] { return Shapes{selected(inMandala(line({0, 0}, {1, 0}, 1), 5)),
                                 selected(inMandala(arc({0, 0}, 5, 0, 90, 2), 5))}; },
         nullptr, {{A::ConvertArcToBezier, true}, {A::MirrorMandalaItem, true}}},
        {"two holes of one mandala set",
         [] { return Shapes{selected(inMandala(hole({0, 0}, 1), 6)), selected(inMandala(hole({5, 0}, 2), 6))}; },
         nullptr, {{A::SelectNextStitchingHole, false}, {A::EndsStitchHere, false},
                   {A::ChangeStitchingHoleShape, true}}},
        {"iron page shown", [] { return Shapes{line({0, 0}, {1, 0}, 1)}; },
         [](TSelectionActionInputs& in) { in.ironPageShown = true; }, {{A::ChangeStitchingHoleShape, true}}},
        {"two shapes of one group",
         [] { return Shapes{selected(inGroup(line({0, 0}, {1, 0}, 1), 9)),
                                 selected(inGroup(line({0, 1}, {1, 1}, 2), 9))}; },
         nullptr, {{A::CreateGroup, false}, {A::Ungroup, true}}},
        {"a group and a loose shape",
         [] { return Shapes{selected(inGroup(line({0, 0}, {1, 0}, 1), 9)), selected(line({0, 1}, {1, 1}, 2))}; },
         nullptr, {{A::CreateGroup, true}, {A::Ungroup, true}}},
        {"two groups",
         [] { return Shapes{selected(inGroup(line({0, 0}, {1, 0}, 1), 9)),
                                 selected(inGroup(line({0, 1}, {1, 1}, 2), 10))}; },
         nullptr, {{A::CreateGroup, true}}},
        {"an arc, a free outline and a Bezier",
         [] { return Shapes{selected(arc({0, 0}, 5, 0, 90, 1)), selected(outline("M0,0 L1,1 L2,0 Z", 2)),
                                 selected(bezier({0, 0}, {1, 1}, {2, 1}, {3, 0}, 3))}; },
         nullptr,
         {{A::ConvertArcToBezier, true}, {A::SeparateTemplateIntoShapes, true},
          {A::ShowHideBezierOffsetSupportLines, true}, {A::LeatherZoomIn1Percent, false}}},
        {"a leather fill",
         [] {
             Placed s = selected(outline("M0,0 L1,1 L2,0 Z", 1));
             // The catalogue identifier is what makes the outline a leather fill. The earlier row
             // with the same outline but no identifier expects the leather zoom to be disabled.
             s.shape.setCatalogGUID(QUuid::createUuid());
             return Shapes{s};
         },
         nullptr, {{A::LeatherRotateImage, true}, {A::LeatherResetZoom, true}, {A::ConvertArcToBezier, false}}},
        {"a step to redo only", [] { return Shapes{line({0, 0}, {1, 0}, 1)}; },
         [](TSelectionActionInputs& in) { in.canRedo = true; }, {{A::Undo, false}, {A::Redo, true}}},
        {"history steps", [] { return Shapes{line({0, 0}, {1, 0}, 1)}; },
         [](TSelectionActionInputs& in) { in.canUndo = true; }, {{A::Undo, true}, {A::Redo, false}}},
        {"a closed loop under the first selected shape", [] { return Shapes{selected(line({0, 0}, {1, 0}, 1))}; },
         [](TSelectionActionInputs& in) { in.hasClosedLoop = [](int index) { return index == 0; }; },
         {{A::SimulateWithLeatherPicture, true}}},
        {"a closed loop but nothing selected", [] { return Shapes{line({0, 0}, {1, 0}, 1)}; },
         [](TSelectionActionInputs& in) { in.hasClosedLoop = [](int) { return true; }; },
         {{A::SimulateWithLeatherPicture, false}}},
        {"a closed loop in mandala mode", [] { return Shapes{selected(line({0, 0}, {1, 0}, 1))}; },
         [](TSelectionActionInputs& in) {
             // The loop is reported for every index and a shape is selected, so mandala mode alone
             // has to switch the simulation off.
             in.hasClosedLoop = [](int) { return true; };
             in.mandalaMode = true;
         },
         {{A::SimulateWithLeatherPicture, false}}},
        {"layer below and a shape of another layer",
         [] { return Shapes{selected(line({0, 0}, {1, 0}, 1))}; },
         [](TSelectionActionInputs& in) {
             // This flag stands for the two layer-below actions and the next one for activating
             // the shape's layer. The last row leaves both at their defaults and expects the
             // actions disabled.
             in.layerRowNotLast = true;
             in.shapeOnOtherLayerUnderPointer = true;
         },
         {{A::MoveSelectedShapesToLayerBelow, true}, {A::DuplicateSelectedShapesOnLayerBelow, true},
          {A::ActivateLayerOfSelectedShape, true}}},
        // The box stitch needs a holed shape and another; holes and dots are neither.
        {"holes and a dot",
         [] {
             TVek_Path dot = blank(3);
             dot.drawDotPath({9, 9}, 1);
             return Shapes{selected(hole({0, 0}, 1)), selected(hole({5, 0}, 2)), selected(dot)};
         },
         nullptr, {{A::BoxStitch, false}, {A::ExtractAsBoxStitchLine, false}}},
        {"one line among holes", [] { return Shapes{selected(line({0, 0}, {10, 0}, 1)), selected(hole({5, 0}, 2))}; },
         nullptr, {{A::BoxStitch, false}, {A::ExtractAsBoxStitchLine, true}}},
        {"two lines for a box stitch",
         [] { return Shapes{selected(line({0, 0}, {10, 0}, 1)), selected(line({0, 5}, {10, 5}, 2))}; }, nullptr,
         {{A::BoxStitch, true}, {A::ExtractAsBoxStitchLine, true}}},
        {"last layer", [] { return Shapes{selected(line({0, 0}, {1, 0}, 1))}; }, nullptr,
         {{A::MoveSelectedShapesToLayerBelow, false}, {A::ActivateLayerOfSelectedShape, false}}},
    };
    for (const EnableCase& c : cases) {
        const Drawing d = documentOf(c.shapes());
        TSelectionActionInputs inputs;
        // Calling an empty std::function throws, so rows given nullptr must skip this.
        if (c.inputs)
            c.inputs(inputs);
        TSelectionLabels labels;
        // Both views of the selection go in: the raw one with every section, and the list with one
        // shape per set. The labels are needed only for the call and are not checked here.
        const TSelectionActionStates states =
            updateSelectionStates(d.doc, d.selection, selectionOf(d), inputs, {}, labels);
        for (const TActionState& e : c.expected) {
            // An action missing from the result ends the whole test, as its enabled state would
            // mean nothing; a wrong state is only reported and the remaining rows still run.
            ASSERT_TRUE(states.contains(e.action)) << int(e.action);
            EXPECT_EQ(states.enabled(e.action), e.enabled) << int(e.action) << " in case: " << c.name;
        }
    }
}

// Works on the raw selection, not on selectionOf, which would leave only one of the two sections
// of set 4.
TEST(SelectionActionStates, CountSelectedOfTypeCountsEverySelectedShapeOfTheKind) {
    const Drawing d = documentOf({selected(arc({0, 0}, 5, 0, 90, 1)), arc({0, 0}, 6, 0, 90, 2),
                                  selected(inMandala(arc({0, 0}, 7, 0, 90, 3), 4)),
                                  selected(inMandala(arc({0, 0}, 7, 90, 90, 3), 4))});
    // A value no count can have, so the check below proves that the function wrote to it.
    int count = -1;
    EXPECT_TRUE(countSelectedOfType(d.doc, d.selection, shape_kind::Arc, count));
    EXPECT_EQ(count, 3) << "mandala sections count one by one";
    EXPECT_FALSE(countSelectedOfType(d.doc, d.selection, shape_kind::Line, count));
    // The count still held 3 from the call before, so a kind that is not found has to reset it to
    // 0.
    EXPECT_EQ(count, 0);
}
