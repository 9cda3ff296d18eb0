// Invariants under test: the first matching row of the key table acts and
// no other; nudges, turns and scalings take one history step each; Esc ends
// exactly one pending thing and returns only to a tool chosen with the
// pointer; keys that type into a focused box never reach the drawing.
#include "tools/key_commands.h"

#include "geometry/geometry_routines.h"
#include "io/vek_options.h"
#include "model/vek_path.h"
#include "support/doc_shapes.h"
#include "support/editor_shapes.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/dimension_tool.h"
#include "tools/editor_core.h"
#include "tools/selection_commands.h"
#include "tools/stitch_options.h"
#include "tools/transform_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

using namespace doc_shapes;

namespace {

// They combine with |, so C | S is Ctrl and Shift held together.
constexpr TShiftState S = shift_bits::Shift, A = shift_bits::Alt, C = shift_bits::Ctrl;

// Carries a key code and a null character, for keys that type nothing such as arrows and function
// keys.
TKeyEvent key(int code, TShiftState shift = 0) { return {code, QChar(), shift}; }
// Carries a character and code 0, so it can only match a row that goes by the character typed.
TKeyEvent ch(char c, TShiftState shift = 0) { return {0, QChar::fromLatin1(c), shift}; }

// The window's boxes, commands and view as the keys reach them, recorded.
class KeyWindow : public FakeEditorWindow {
public:
    using FakeEditorWindow::FakeEditorWindow;

    bool entryHasFocus() const override { return entryFocused; }
    void run(TWindowCommand command) override {
        actions.push_back(command);
        // The shift state is read while the command runs, because the key handler may change it
        // just before and reset it just after. This needs core to be set first.
        shiftAtAction << core->pointer().FLastShiftState;
    }
    // Adds up the moves, so opposite pans cancel out and a test sees the net result.
    void panView(TPointF d) override { panned += d; }
    void setMandalaSwitch(bool on) override { mandalaSwitch = on; }
    void selectPaletteByDigitKey(QChar d, TShiftState) override { digits += d; }
    void toolOptionsChanged(TToolKind kind) override { optionsShown.push_back(kind); }

    const TEditorCore* core = nullptr;
    bool entryFocused = false;
    std::vector<TWindowCommand> actions;
    QList<TShiftState> shiftAtAction;
    TPointF panned;
    // Stays empty until the switch is set for the first time, which keeps "never told" apart from
    // "told off".
    std::optional<bool> mandalaSwitch;
    QString digits;
    std::vector<TToolKind> optionsShown;
};

class Keys : public ::testing::Test {
protected:
    // The window is built before the editor, which takes it by reference, so the pointer back to
    // the editor can only be filled in here.
    Keys() { window.core = &core; }

    // The order of these members matters: the window needs the prompts, the editor the window, and
    // the key commands the editor and the options. They are destroyed in reverse, so no reference
    // outlives its target.
    RecordingPrompts prompts;
    KeyWindow window{prompts};
    TEditorCore core{window};
    TSelectionCommands& selection = core.selectionCommands();
    TVek_Options options;
    TKeyCommands keys{core, options};

    // These references are short names for the window's own fields; setting entryFocused here
    // changes what the window reports to the key handler.
    bool& entryFocused = window.entryFocused;
    std::vector<TWindowCommand>& actions = window.actions;
    QList<TShiftState>& shiftAtAction = window.shiftAtAction;
    TPointF& panned = window.panned;
    std::optional<bool>& mandalaSwitch = window.mandalaSwitch;
    QString& digits = window.digits;

    const TShapeList& doc() const { return core.document(); }
    int add(TVek_Path s, bool selected = true) { return addDrawnShape(core, std::move(s), selected); }
    int steps() const { return core.history().undoCount(); }
    bool down(const TKeyEvent& e) { return keys.FormKeyDown(e); }
    int selectedCount() const { return countSelectedShapes(core.document(), core.selection(), false, false); }
};

void expectNear(TPointF a, TPointF b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

}  // namespace

TEST_F(Keys, ArrowsWithCtrlNudgeTheSelectionOneStepEach) {
    // The modifiers choose the distance: 1 mm with Ctrl alone, 0.1 with Shift added and 0.01 with
    // Alt added. With both added, 0.1 shows that Shift is looked at first. Command counts as Ctrl,
    // and up is minus y.
    struct Case {
        const char* name;
        TKeyEvent event;
        TPointF offset;
    } cases[] = {
        {"Ctrl+Shift+Right", key(vk::Right, C | S), {0.1f, 0}},
        {"Ctrl+Alt+Shift+Right: Shift wins", key(vk::Right, C | A | S), {0.1f, 0}},
        {"Ctrl+Alt+Right", key(vk::Right, C | A), {0.01f, 0}},
        {"Ctrl+Right", key(vk::Right, C), {1, 0}},
        {"Ctrl+Up", key(vk::Up, C), {0, -1}},
        {"Command+Down", key(vk::Down, shift_bits::Command), {0, 1}},
        {"Ctrl+Shift+Left", key(vk::Left, C | S), {-0.1f, 0}},
    };
    for (const Case& c : cases) {
        clearDrawing(core);
        add(line({1, 1}, {5, 1}));
        // Starting the history leaves one snapshot, the state before the key, so a count of 2
        // afterwards means the key took exactly one step.
        core.startHistory();
        ASSERT_TRUE(down(c.event)) << c.name;
        expectNear(doc().at(0).StartPt(), TPointF(1, 1) + c.offset, c.name);
        EXPECT_EQ(steps(), 2) << c.name << ": one snapshot";
    }
    // The sum is not reset between the cases, so this one check covers every key above.
    EXPECT_EQ(panned, TPointF()) << "no arrow with Ctrl pans";
}

TEST_F(Keys, PlainArrowsPanFiftyPixelsTheWayTheOptionSays) {
    core.pointer().FLastMousePos = {200, 200};
    options.FReverseCursorKeyGridAreaMove = false;
    down(key(vk::Right));
    EXPECT_EQ(panned, TPointF(50, 0));
    EXPECT_EQ(core.pointer().FLastMousePos, TPointF(250, 200)) << "the pointer's point moves with the drawing";
    // Reversed, Right moves by -50 and brings the earlier +50 back to 0, while Down gives y = -50;
    // that is how the sum ends at (0, -50).
    options.FReverseCursorKeyGridAreaMove = true;
    down(key(vk::Right));
    down(key(vk::Down));
    EXPECT_EQ(panned, TPointF(0, -50));
}

TEST_F(Keys, PlusAndMinusStepTheThreadOrTheOpacity) {
    // With the stitch pattern shown and nothing selected, plus and minus act on the thread
    // thickness.
    core.toolOptions().get<TStitchOptions>().FShowStitchPattern = true;
    options.FStitchThickness = 3;
    std::vector<float> seen;
    for (int i = 0; i < 3; ++i) {
        down(ch('+'));
        seen.push_back(options.FStitchThickness);
    }
    // The thickness moves by 1 and stops at 5. Five presses of minus then go 4, 3, 2, 1, 1, which
    // shows the lower stop at 1.
    EXPECT_EQ(seen, (std::vector<float>{4, 5, 5}));
    for (int i = 0; i < 5; ++i)
        down(ch('-'));
    EXPECT_EQ(options.FStitchThickness, 1.0f);

    // With a selection the outlines' opacity moves instead, up to 1.
    TVek_Path o = outline("M0,0 L4,0 L4,4 Z");
    // Starts less than a full step below the top: 0.95 plus 0.1 would be 1.05, so it must be held
    // at 1. The later minus goes from 1 to 0.9.
    o.setOpacity(0.95f);
    add(o);
    core.startHistory();
    down(ch('+'));
    EXPECT_EQ(doc().at(0).Opacity(), 1.0f);
    // The pattern is still shown, so the selection takes precedence and the thread is left alone.
    EXPECT_EQ(options.FStitchThickness, 1.0f);
    EXPECT_EQ(steps(), 2);
    down(ch('+'));
    EXPECT_EQ(steps(), 2) << "the step at the top changes nothing and takes no snapshot";
    down(ch('-'));
    EXPECT_NEAR(doc().at(0).Opacity(), 0.9f, 1e-5f);
    EXPECT_EQ(steps(), 3);
}

TEST_F(Keys, LettersChooseToolsAndDimensionLettersToggleItsOptions) {
    // Letters count in either case, as the pairs L and l or T and t show, while ! and # go by the
    // character and not by the key that types it.
    const std::pair<char, TToolKind> tools[] = {
        {'L', TToolKind::Line},     {'l', TToolKind::Line},        {'V', TToolKind::Arc},
        {'d', TToolKind::Dot},      {'e', TToolKind::Circle},      {'B', TToolKind::Bezier},
        {'r', TToolKind::Rect},     {'T', TToolKind::Text},        {'t', TToolKind::Text},
        {'p', TToolKind::Stitch},   {'x', TToolKind::Mentori},     {'o', TToolKind::Offset},
        {'c', TToolKind::CenterLine}, {'m', TToolKind::DistMarkLine}, {'w', TToolKind::Backdrop},
        {'!', TToolKind::Trimming}, {'#', TToolKind::DimensionLine}, {'u', TToolKind::LeatherSimulator},
        {'a', TToolKind::Select},
    };
    for (const auto& [c, kind] : tools) {
        // The true marks Line as chosen with the pointer, which sets the last used tool. The key
        // must clear that again, even for L, which chooses the same tool.
        core.selectTool(TToolKind::Line, true);
        ASSERT_TRUE(down(ch(c))) << c;
        EXPECT_EQ(core.currentTool(), kind) << c;
        EXPECT_FALSE(core.pointer().FLastUsedTool) << c << ": a tool chosen by key is not the last used one";
    }

    // The dimension tool flips its own options and tells the window.
    TDimensionOptions& dims = core.toolOptions().get<TDimensionOptions>();
    dims = TDimensionOptions{};
    dims.textInside = true;
    core.selectTool(TToolKind::DimensionLine);
    // With another tool, R would choose the rectangle and W the backdrop. While the dimension tool
    // is current its own rows come first, so the tool must still be the same afterwards.
    for (char c : {'R', 'w', 'i', 's'})
        EXPECT_TRUE(down(ch(c))) << c;
    EXPECT_EQ(core.currentTool(), TToolKind::DimensionLine);
    // All four options are compared as one map, so a letter that flips a neighbour's option fails
    // as well, and the names show which one it was.
    const auto layout = [](const TDimensionOptions& o) {
        return std::map<QString, bool>{{"chkDms_TextReverse", o.textReverse}, {"chkDms_ArrowOnly", o.arrowOnly},
                                       {"chkDms_TextInside", o.textInside}, {"chkDms_SingleLine", o.singleLine}};
    };
    EXPECT_EQ(layout(dims), (std::map<QString, bool>{{"chkDms_TextReverse", true}, {"chkDms_ArrowOnly", true},
                                                     {"chkDms_TextInside", false}, {"chkDms_SingleLine", true}}));
    // Four entries mean the window was told once per letter.
    EXPECT_EQ(window.optionsShown, (std::vector<TToolKind>(4, TToolKind::DimensionLine)));
    EXPECT_TRUE(actions.empty());

    // Elsewhere "I" shows the intersections and "S" the measuring tape.
    core.selectTool(TToolKind::Line);
    // The starting state is read and not assumed, since only the change matters.
    const bool shown = core.documentState().FIntersections.showIntersections();
    down(ch('I'));
    EXPECT_NE(core.documentState().FIntersections.showIntersections(), shown);
    down(ch('S'));
    EXPECT_EQ(actions, std::vector<TWindowCommand>{TWindowCommand::ShowHideScale});
}

TEST_F(Keys, QTwiceTurnsTheMandalaModeOnAndOff) {
    // Turning the mode on also selects its tool and sets the window's switch; the same letter in
    // lower case turns both the mode and the switch off.
    down(ch('Q'));
    EXPECT_TRUE(core.mandala().FIsMandalaMode);
    EXPECT_EQ(core.currentTool(), TToolKind::Mandala);
    EXPECT_EQ(mandalaSwitch, true);
    down(ch('q'));
    EXPECT_FALSE(core.mandala().FIsMandalaMode);
    EXPECT_EQ(mandalaSwitch, false);
}

TEST_F(Keys, F9ReplacesAndF10KeepsWhateverShiftSays) {
    // The commands read the pointer's shift state to decide between replacing and copying. F9 is
    // pressed with Shift held and must still run with 0, F10 without it and must still run with
    // Shift. Afterwards the state is back at 0, so the forced Shift does not leak into later
    // actions.
    core.pointer().FLastShiftState = S;
    down(key(vk::F9, S));
    down(key(vk::F10));
    EXPECT_EQ(actions,
              (std::vector<TWindowCommand>{TWindowCommand::ConvertToPath, TWindowCommand::ConvertACopyToPath}));
    EXPECT_EQ(shiftAtAction, (QList<TShiftState>{0, S}));
    EXPECT_EQ(core.pointer().FLastShiftState, 0u);

    actions.clear();
    for (int k : {vk::F5, vk::F6, vk::F7, vk::F8})
        down(key(k));
    EXPECT_EQ(actions, (std::vector<TWindowCommand>{TWindowCommand::ShowHideDimensionLines,
                                                    TWindowCommand::ShowHideStitchingSimulator,
                                                    TWindowCommand::ShowHidePrintAreas,
                                                    TWindowCommand::SeparateTemplateIntoShapes}));
}

TEST_F(Keys, BracketsTurnAndScaleTheSelection) {
    // Ctrl scales by 1 percent and Ctrl+Shift by 5, so 10 mm becomes 10.1 or 10.5. Without Ctrl
    // the bracket turns by 1 degree and the brace by 5. Shift can make the bracket key arrive as a
    // brace, so the scaling must win over the turn whenever Ctrl is held.
    struct Case {
        const char* name;
        TKeyEvent event;
        float length;  // of the 10 mm line afterwards
        float angle;   // of its direction, degrees
    } cases[] = {
        {"Ctrl+Shift+]", {vk::BracketRight, QChar(), C | S}, 10.5f, 0},
        {"Ctrl+Shift+] arriving as a brace", {vk::BracketRight, QChar('}'), C | S}, 10.5f, 0},
        {"Ctrl+Shift+[", {vk::BracketLeft, QChar('{'), C | S}, 9.5f, 0},
        {"Ctrl+]", {vk::BracketRight, QChar(), C}, 10.1f, 0},
        {"Ctrl+[", {vk::BracketLeft, QChar(), C}, 9.9f, 0},
        {"]", {vk::BracketRight, QChar(']'), 0}, 10, 1},
        {"[", {vk::BracketLeft, QChar('['), 0}, 10, -1},
        {"}", {vk::BracketRight, QChar('}'), S}, 10, 5},
        {"{", {vk::BracketLeft, QChar('{'), S}, 10, -5},
    };
    for (const Case& c : cases) {
        clearDrawing(core);
        // Drops any chosen centre of rotation, so every case starts from the same state. The
        // length and direction checked below do not depend on where the centre lies.
        core.pointer().FIsRotationCenterSpecified = false;
        add(line({0, 0}, {10, 0}));
        core.startHistory();
        ASSERT_TRUE(down(c.event)) << c.name;
        const TVek_Path& l = doc().at(0);
        EXPECT_NEAR(distanceBetween(l.StartPt(), l.EndPt()), c.length, 1e-3f) << c.name;
        // A positive angle points towards positive y, which is down in the drawing, so the closing
        // bracket turns clockwise on screen.
        const float a = float(std::atan2(l.EndPt().y - l.StartPt().y, l.EndPt().x - l.StartPt().x) * 180 / std::numbers::pi);
        EXPECT_NEAR(a, c.angle, 1e-2f) << c.name;
        EXPECT_EQ(steps(), 2) << c.name;
    }
}

TEST_F(Keys, EqualsCyclesTheStitchBoxes) {
    using B = std::pair<bool, bool>;  // even, odd
    // The cycle runs from both to odd only, to even only and back to both. With neither shown
    // there is no place in the cycle, and the key brings both back.
    const std::pair<B, B> cases[] = {
        {{true, true}, {false, true}},
        {{false, true}, {true, false}},
        {{true, false}, {true, true}},
        {{false, false}, {true, true}},  // nothing shown: back to both
    };
    TStitchOptions& o = core.toolOptions().get<TStitchOptions>();
    for (const auto& [from, to] : cases) {
        o.showEvenStitches = from.first;
        o.showOddStitches = from.second;
        down(ch('='));
        EXPECT_EQ(B(o.showEvenStitches, o.showOddStitches), to);
    }
}

TEST_F(Keys, EscDropsAHeldPointThenPressesSelect) {
    core.selectTool(TToolKind::Line, true);
    // A held point is what the first Esc has to end. The tool stays until the second Esc, when
    // nothing is pending any more.
    core.pointer().Clicked_Points << TPointF(1, 1);
    ASSERT_TRUE(down(key(vk::Escape)));
    EXPECT_TRUE(core.pointer().Clicked_Points.isEmpty());
    EXPECT_EQ(core.currentTool(), TToolKind::Line);
    down(key(vk::Escape));
    EXPECT_EQ(core.currentTool(), TToolKind::Select);
    EXPECT_EQ(keys.lastKey(), vk::Escape);
}

TEST_F(Keys, EscWithSelectClearsThenReturnsOnlyToAPointerChosenTool) {
    for (bool byPointer : {true, false}) {
        core.selectTool(TToolKind::Arc, true);
        if (!byPointer)
            down(ch('v'));
        // Select is chosen with the pointer too, but it must not take the arc's place as the tool
        // to return to.
        core.selectTool(TToolKind::Select, true);
        // The new line is selected, so the first Esc has a selection to clear and must not change
        // the tool in the same press.
        add(line({0, 0}, {5, 0}));
        down(key(vk::Escape));
        EXPECT_EQ(selectedCount(), 0) << byPointer;
        EXPECT_EQ(core.currentTool(), TToolKind::Select) << byPointer;
        down(key(vk::Escape));
        EXPECT_EQ(core.currentTool(), byPointer ? TToolKind::Arc : TToolKind::Select) << byPointer;
    }
}

TEST_F(Keys, EscInLineSymmetryRestoresTheSelection) {
    const int a = add(line({0, 0}, {5, 0}), false);
    const int b = add(line({0, 5}, {5, 5}), true);
    // The symmetry mark remembers which shape was selected before the mode began. Esc turns the
    // mark back into a selection and removes it, while b, selected during the mode, is let go.
    editShape(core, a, [](TVek_Path& s) { s.setIsSymmetryTarget(true); });
    core.pointer().FInLineSymmetryMode = true;
    down(key(vk::Escape));
    EXPECT_FALSE(core.pointer().FInLineSymmetryMode);
    EXPECT_TRUE(isSelected(core, doc().at(a)));
    EXPECT_FALSE(doc().at(a).IsSymmetryTarget());
    EXPECT_FALSE(isSelected(core, doc().at(b)));
}

TEST_F(Keys, AFocusedBoxKeepsItsKeysFromTheDrawing) {
    add(line({0, 0}, {5, 0}));
    core.selectTool(TToolKind::Line);
    core.startHistory();
    entryFocused = true;
    // Returning false leaves the key to the box. The list holds a key of each sort that would
    // otherwise act: tool letters, a digit, both deleting keys and signs.
    for (const TKeyEvent& e : {ch('a'), ch('T'), ch('3'), key(vk::Delete), key(vk::Back), ch('+'), ch('*')})
        EXPECT_FALSE(down(e));
    EXPECT_EQ(core.currentTool(), TToolKind::Line);
    EXPECT_EQ(doc().count(), 1);
    EXPECT_TRUE(digits.isEmpty());
    EXPECT_TRUE(actions.empty());

    entryFocused = false;
    // The same digit now reaches the palette, which shows that the focus alone held it back.
    down(ch('3'));
    EXPECT_EQ(digits, "3");
    core.selectTool(TToolKind::Select);
    add(line({0, 9}, {5, 9}));
    // The first line is still selected along with the new one, so a single press takes the count
    // from 2 to 0.
    down(key(vk::Delete));
    EXPECT_EQ(doc().count(), 0) << "Delete removes the selected shapes";
}

TEST_F(Keys, ShiftReachesThePreviewsAndItsReleaseSettlesOwedSteps) {
    // Shift pressed on its own updates the pointer's state, and its release clears it, so previews
    // can follow without a mouse move.
    down(key(vk::Shift, S));
    EXPECT_EQ(core.pointer().FLastShiftState, S);
    keys.FormKeyUp(key(vk::Shift));
    EXPECT_EQ(core.pointer().FLastShiftState, 0u);

    add(line({0, 0}, {5, 0}));
    core.startHistory();
    // A wheel turn changes the shape but puts off its snapshot, so several turns can share one
    // step. The count stays at 1 until a key is released, and any key will do, as the x shows.
    wheelRotateStep(core, 1);
    EXPECT_EQ(steps(), 1);
    keys.FormKeyUp(ch('x'));
    EXPECT_EQ(steps(), 2) << "the owed snapshot is taken at the release";
}

TEST_F(Keys, JHidesEveryOffsetSupportAndEnterOpensTheRightDialog) {
    TVek_Path b = bezier({0, 0}, {1, 5}, {4, 5}, {5, 0});
    b.setShowBezierOffsetSupport(true);
    // The curve is added unselected: J must reach it all the same, and it must not count among the
    // selected shapes when Enter is pressed below.
    add(b, false);
    core.startHistory();
    down(ch('J'));
    EXPECT_FALSE(doc().at(0).ShowBezierOffsetSupport());
    EXPECT_EQ(steps(), 2);
    down(ch('J'));
    EXPECT_EQ(steps(), 2) << "nothing left to hide";

    // One selected line makes Enter open the size dialog. The second line meets it at (20, 0), and
    // with both selected Enter asks for the angle between them instead.
    add(line({10, 0}, {20, 0}));
    down(key(vk::Return));
    add(line({20, 0}, {20, 10}));
    down(key(vk::Return));
    EXPECT_EQ(actions,
              (std::vector<TWindowCommand>{TWindowCommand::EditShapeSize, TWindowCommand::EditLineAngle}));
}
