/*
 * Turns key events on the canvas into actions. The constructor builds an ordered table of rows
 * once; a press then passes through a fixed chain of Esc, a focused entry box, palette digits,
 * deleting, Shift and the current tool, and reaches the table when none of these took it. The
 * first matching row acts, so the order of the rows is part of the behaviour. The handlers work on
 * the core's shared pointer, selection and tool state, and Shift is remembered there from its
 * press until its release.
 */
#include "tools/key_commands.h"

#include "io/vek_options.h"
#include "model/vek_path.h"
#include "tools/align_commands.h"
#include "tools/editor_core.h"
#include "tools/style_steps.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/selection_commands.h"
#include "tools/transform_commands.h"
#include "tools/stitch_options.h"
#include "tools/stitch_order.h"

#include <algorithm>

namespace {

bool isKind(const TVek_Path& s, const QString& kind) { return s.ShapeType() == kind; }

// True when at least one of the bits is set, not when all are. A test for two modifiers together
// therefore needs two calls.
bool has(TShiftState s, TShiftState bits) { return (s & bits) != 0; }
bool ctrlOrCommand(TShiftState s) { return has(s, shift_bits::Ctrl | shift_bits::Command); }

// Relies on the four arrow codes being consecutive, 37 to 40, with Left first and Down last.
bool isArrow(int key) { return key >= vk::Left && key <= vk::Down; }

// Keys that belong to a text or number box while one has the focus.
bool typesIntoBoxes(const TKeyEvent& e) {
    // Keys not covered here, such as an arrow without a character, go on to the rest of the chain
    // even while a box has the focus.
    return e.key == vk::Delete || e.key == vk::Back || e.key == vk::Return || (!e.keyChar.isNull() && e.keyChar.isPrint());
}

}  // namespace

// Both references are kept, so the core and the options must outlive this object. The rows are
// built from the core's tool list as it is now; tools listed later would get no key.
TKeyCommands::TKeyCommands(TEditorCore& core, TVek_Options& options) : FCore(core), FOptions(options) {
    buildRows();
}

// ---- Small steps ------------------------------------------------------------

void TKeyCommands::repaint() { FCore.requestRefresh(); }

// The window's button for the tool goes first; the core selects the tool itself only where the
// window reports that it pressed none.
void TKeyCommands::chooseTool(TToolKind kind, bool byButton) {
    if (!FCore.window().pressToolButton(kind, byButton))
        FCore.selectTool(kind, byButton);
}

void TKeyCommands::activateSelectTool() {
    if (!FCore.selectionCommands().activateSelectTool())
        chooseTool(TToolKind::Select);
}

void TKeyCommands::run(TWindowCommand command) { FCore.window().run(command); }

void TKeyCommands::deselectAll() {
    FCore.selectionCommands().deselectAllShapes();
}

// Up is the default case, as the rows send only the arrows here. With reversed panning, Right
// gives a step of (-50, 0) instead of (50, 0).
void TKeyCommands::pan(const TKeyEvent& e) {
    const float d = FOptions.FReverseCursorKeyGridAreaMove ? -1.0f : 1.0f;
    TPointF step;
    switch (e.key) {
    case vk::Right: step = TPointF(50.0f * d, 0.0f); break;
    case vk::Left: step = TPointF(-50.0f * d, 0.0f); break;
    case vk::Down: step = TPointF(0.0f, 50.0f * d); break;
    default: step = TPointF(0.0f, -50.0f * d); break;
    }
    // The pointer's stored position moves with the drawing, so the model
    // point under it stays the same.
    FCore.pointer().FLastMousePos += step;
    FCore.notify(TViewMove{TViewMove::Kind::Pan, step});
    repaint();
}

// Reached with Ctrl or Command held. Ctrl+Shift+Left gives dx = -0.1 and dy = 0; without Shift or
// Alt the step is 1. Down is positive.
void TKeyCommands::nudge(const TKeyEvent& e) {
    // Shift wins over Alt.
    const float len = has(e.shift, shift_bits::Shift) ? 0.1f : has(e.shift, shift_bits::Alt) ? 0.01f : 1.0f;
    const float dx = e.key == vk::Right ? len : e.key == vk::Left ? -len : 0.0f;
    const float dy = e.key == vk::Down ? len : e.key == vk::Up ? -len : 0.0f;
    moveSelectionBy(FCore, dx, dy);
}

// Decides what "+" and "-" mean: the thread's thickness while the stitch pattern shows and either
// the leather tool is down or nothing is selected, otherwise the selection's opacity.
bool TKeyCommands::stitchThreadKeys() const {
    return FCore.toolOptions().get<TStitchOptions>().FShowStitchPattern &&
           (FCore.isToolDown(TToolKind::LeatherSimulator) ||
            countSelectedShapes(FCore.document(), FCore.selection(), false, false) == 0);
}

// Only the sign of step counts; the change is 1 and stops at the limits 1 and 5. From 4.5 a step
// up gives 5, and from 1.4 a step down gives 1.
void TKeyCommands::stepStitchThickness(int step) {
    float& t = FOptions.FStitchThickness;
    if (step > 0 && t < 5.0f)
        t = std::min(5.0f, t + 1.0f);
    else if (step < 0 && t > 1.0f)
        t = std::max(1.0f, t - 1.0f);
    repaint();
}

void TKeyCommands::cycleStitchBoxes() {
    TStitchOptions& o = FCore.toolOptions().get<TStitchOptions>();
    // Both old values are read before the next line overwrites them, as the choice below depends
    // on them.
    const bool e = o.showEvenStitches, odd = o.showOddStitches;
    // Both -> odd only -> even only -> both; neither (which shows nothing) -> both.
    o.showEvenStitches = o.showOddStitches = true;
    if (e && odd)
        o.showEvenStitches = false;
    else if (!e && odd)
        o.showOddStitches = false;
    // The stitch tool's page shows them.
    FCore.toolOptionsChanged(TToolKind::Stitch);
    repaint();
}

// On the way in, the flag is set after the tool is chosen, so the mode is on whatever that choice
// did to it. On the way out the tool stays as it is. Changing the centre ends in both directions.
void TKeyCommands::toggleMandala() {
    TMandalaState& m = FCore.mandala();
    if (m.FIsMandalaMode) {
        m.FIsMandalaMode = false;
        FCore.notify(TWindowSwitch{TWindowSwitch::Kind::MandalaMode, false});
    } else {
        chooseTool(TToolKind::Mandala);
        m.FIsMandalaMode = true;
        FCore.notify(TWindowSwitch{TWindowSwitch::Kind::MandalaMode, true});
    }
    m.FIsMandalaCenterChangeMode = false;
    repaint();
}

// Only curves that show their supports are edited, and one commit covers them together. When none
// shows them, nothing is committed.
void TKeyCommands::hideAllBezierOffsetSupports() {
    auto change = FCore.change();
    const TShapeList& doc = FCore.document();
    bool changed = false;
    for (int i = 0; i < doc.count(); ++i)
        if (isKind(doc.at(i), shape_kind::Bezier) && doc.at(i).ShowBezierOffsetSupport()) {
            change.edit(i).setShowBezierOffsetSupport(false);
            changed = true;
        }
    if (changed)
        change.commit();
}

bool TKeyCommands::changeSelectionOpacity(bool up) {
    // The style step itself, one shape per mandala set (tools/style_steps.h).
    return ::changeSelectionOpacity(FCore, up);
}

// ---- Esc --------------------------------------------------------------------

bool TKeyCommands::escape() {
    // The steps go from the most temporary state to the most general, and the first that applies
    // ends the press.
    TPointerToolState& ptr = FCore.pointer();
    if (FCore.stitchOrder().endSelectNextMode()) {
        repaint();
        return true;
    }
    // A dragged edge takes its clicked points and the selection with it, so no half of the drag is
    // left behind.
    if (ptr.FIsEdgeDragging) {
        ptr.FIsEdgeDragging = false;
        FCore.clearDraggingEdges();
        ptr.Clicked_Points.clear();
        deselectAll();
        repaint();
        return true;
    }
    if (FCore.window().leaveTextBox())
        return true;
    // Esc does nothing during a shape drag. The false goes back through FormKeyDown, so the window
    // learns that the key was not used.
    if (ptr.FIsShapeDragging)
        return false;
    return escapeWithoutShapeDrag();
}

bool TKeyCommands::escapeWithoutShapeDrag() {
    TPointerToolState& ptr = FCore.pointer();
    const TShapeList& doc = FCore.document();
    // From here to the end of layer move mode nothing returns: these states are cleared in
    // passing, and the same press goes on to the steps below.
    FCore.notify(TWindowEvent::HideMeasuringTape);
    ptr.FSnapPoints.clear();
    if (ptr.FIsRangeSelecting) {
        ptr.FIsRangeSelecting = false;
        ptr.FDraggingEdges.clear();
    }
    if (FCore.layers().FIsLayerMoveMode) {
        FCore.notify(TWindowEvent::EndLayerMoveMode);
        FCore.layers().FIsLayerMoveMode = false;
        repaint();
    }

    if (ptr.FInLineSymmetryMode) {
        // The shapes that started the mode come back as the selection.
        ptr.FInLineSymmetryMode = false;
        // Fetched before the loop, so that the text being edited can be recognised when its shape
        // loses the selection.
        const TShapeId editing = FCore.window().editingText();
        for (int i = 0; i < doc.count(); ++i) {
            const TVek_Path& s = doc.at(i);
            if (s.IsSymmetryTarget()) {
                auto change = FCore.change();
                change.edit(i).setIsSymmetryTarget(false);
                // Clearing the mark is no edit of the drawing for the user, so it makes no undo
                // step.
                change.commitWithoutStep();
                FCore.selection().select(doc.keyAt(i));
            } else if (FCore.selection().contains(doc.keyAt(i))) {
                // The text panel is released while its shape is still selected, and only then is
                // the shape deselected.
                if (s.ID() == editing)
                    FCore.notify(TWindowEvent::ReleaseTextPanel);
                FCore.selection().deselect(doc.keyAt(i));
            }
        }
        repaint();
        FCore.selectionCommands().updateSelectionActions();
        return true;
    }

    const bool anySelected = countSelectedShapes(doc, FCore.selection(), false, false) > 0;
    if (FCore.isToolDown(TToolKind::Select)) {
        // With the Select tool it takes two presses to go back: the first drops the points and the
        // selection, the second finds nothing pending and returns to the earlier tool. Without an
        // earlier tool, further presses just clear again.
        if (ptr.Clicked_Points.isEmpty() && !anySelected && ptr.FLastUsedTool) {
            // Back to the tool last chosen with the pointer.
            chooseTool(*ptr.FLastUsedTool, true);
        } else {
            ptr.FIsEdgeDragging = false;
            ptr.FDraggingEdges.clear();
            ptr.Clicked_Points.clear();
            deselectAll();
        }
        repaint();
        return true;
    }

    // Only the first of what is pending is dropped: clicked points, then the
    // tool's own run, then the selection.
    TTool* tool = FCore.currentToolState();
    // With points clicked and shapes selected, the first press drops the points and leaves the
    // selection to a later one. Once nothing is pending, Esc changes to the Select tool.
    if (!ptr.Clicked_Points.isEmpty()) {
        ptr.Clicked_Points.clear();
        repaint();
    } else if (tool && tool->escape(FCore)) {
        repaint();
    } else if (anySelected) {
        deselectAll();
        repaint();
    } else {
        activateSelectTool();
    }
    return true;
}

// ---- The table --------------------------------------------------------------

void TKeyCommands::buildRows() {
    using K = TKeyCommands&;
    using CK = const TKeyCommands&;
    using E = const TKeyEvent&;
    using R = const Row&;
    using When = bool (*)(CK, E);
    using Act = void (*)(K, R, E);
    // The conditions and steps are plain function pointers, so their lambdas can capture nothing.
    // What a step needs comes in through its arguments, the row itself among them. A null
    // condition holds for every event.
    const When always = nullptr;
    const When noCtrl = [](CK, E e) { return !ctrlOrCommand(e.shift); };
    // Tests Ctrl alone, while noCtrl also rules out Command. It holds with Shift down too, which
    // is why the Ctrl+Shift rows must come first.
    const When ctrl = [](CK, E e) { return has(e.shift, shift_bits::Ctrl); };
    const When ctrlShift = [](CK, E e) { return has(e.shift, shift_bits::Ctrl) && has(e.shift, shift_bits::Shift); };
    const When stitchThread = [](CK k, E) { return k.stitchThreadKeys(); };
    const Act pan = [](K k, R, E e) { k.pan(e); };
    const Act action = [](K k, R row, E) { k.run(row.command); };
    const Act actionAndRepaint = [](K k, R row, E) {
        k.run(row.command);
        k.repaint();
    };
    const Act tool = [](K k, R row, E) { k.chooseTool(row.tool); };

    // The narrower row has to stand before the wider one for the same key. Were the Ctrl row for
    // the right bracket first, Ctrl+Shift would scale by 1.01 and its own 1.05 would not be
    // reached. The same goes for "+" and "-" with the stitch thread before opacity, and for Return
    // with a line pair before a shape's size. Several characters in one row are alternatives, not
    // a sequence.
    FRows = {
        {vk::Right, {}, noCtrl, pan},
        {vk::Left, {}, noCtrl, pan},
        {vk::Down, {}, noCtrl, pan},
        {vk::Up, {}, noCtrl, pan},
        {0, {}, [](CK, E e) { return isArrow(e.key) && ctrlOrCommand(e.shift); }, [](K k, R, E e) { k.nudge(e); }},
        {vk::F5, {}, always, action, TWindowCommand::ShowHideDimensionLines},
        {vk::F6, {}, always, actionAndRepaint, TWindowCommand::ShowHideStitchingSimulator},
        {vk::F7, {}, always, actionAndRepaint, TWindowCommand::ShowHidePrintAreas},
        {vk::F9, {}, always,
         [](K k, R, E) {
             // F9 and F10 set the stored shift state themselves, so the modifiers really held do
             // not count.
             k.FCore.pointer().FLastShiftState = 0;
             k.run(TWindowCommand::ConvertToPath);
         }},
        {vk::F10, {}, always,
         [](K k, R, E) {
             k.FCore.pointer().FLastShiftState = shift_bits::Shift;
             k.run(TWindowCommand::ConvertACopyToPath);
             // Shift was not pressed, so no release would come to clear it; left set, it would
             // still be seen after the command.
             k.FCore.pointer().FLastShiftState = 0;
         }},
        {vk::F8, {}, always, action, TWindowCommand::SeparateTemplateIntoShapes},
        // Ctrl+Shift with a bracket key types a brace on many layouts: the
        // key code is the bracket's either way.
        {vk::BracketRight, {}, ctrlShift, [](K k, R, E) { scaleSelection(k.FCore, 1.05f, 1.05f, true); k.repaint(); }},
        {vk::BracketLeft, {}, ctrlShift, [](K k, R, E) { scaleSelection(k.FCore, 0.95f, 0.95f, true); k.repaint(); }},
        {vk::BracketRight, {}, ctrl, [](K k, R, E) { scaleSelection(k.FCore, 1.01f, 1.01f, true); k.repaint(); }},
        {vk::BracketLeft, {}, ctrl, [](K k, R, E) { scaleSelection(k.FCore, 0.99f, 0.99f, true); k.repaint(); }},
        {0, QStringLiteral("]"), always, [](K k, R, E) { rotateSelection(k.FCore, 1.0f, true); }},
        {0, QStringLiteral("["), always, [](K k, R, E) { rotateSelection(k.FCore, -1.0f, true); }},
        {0, QStringLiteral("}"), always, [](K k, R, E) { rotateSelection(k.FCore, 5.0f, true); }},
        {0, QStringLiteral("{"), always, [](K k, R, E) { rotateSelection(k.FCore, -5.0f, true); }},
        {0, QStringLiteral("+"), stitchThread, [](K k, R, E) { k.stepStitchThickness(1); }},
        {0, QStringLiteral("+"), always, [](K k, R, E) { k.changeSelectionOpacity(true); }},
        {0, QStringLiteral("-"), stitchThread, [](K k, R, E) { k.stepStitchThickness(-1); }},
        {0, QStringLiteral("-"), always, [](K k, R, E) { k.changeSelectionOpacity(false); }},
        {0, QStringLiteral("="), always, [](K k, R, E) { k.cycleStitchBoxes(); }},
        {0, QStringLiteral("<>"), always,
         [](K k, R, E) {
             k.FCore.notify(TWindowEvent::TogglePathDirections);
             k.repaint();
         }},
        {0, QStringLiteral("Qq"), always, [](K k, R, E) { k.toggleMandala(); }},
        {0, QStringLiteral("Uu"), always, tool, {}, TToolKind::LeatherSimulator},
        {0, QStringLiteral("*"), always, action, TWindowCommand::ClearAll},
        {0, QStringLiteral("Ii"), always,
         [](K k, R, E) {
             k.FCore.setShowIntersections(!k.FCore.intersections().showIntersections());
             k.repaint();
         }},
        {0, QStringLiteral("Gg"), always, action, TWindowCommand::ShowHideGrid},
        {0, QStringLiteral("Hh"), always, action, TWindowCommand::ShowHideTracings},
        {0, QStringLiteral("Ff"), always,
         [](K k, R, E) {
             k.FCore.notify(TWindowEvent::FixMeasuringTape);
             k.repaint();
         }},
        {0, QStringLiteral("J"), always, [](K k, R, E) { k.hideAllBezierOffsetSupports(); }},
        {0, QStringLiteral("j"), always, action, TWindowCommand::ShowHideBezierOffsetSupportLines},
        {0, QStringLiteral("Ss"), always, action, TWindowCommand::ShowHideScale},
        {0, QStringLiteral("Zz"), always, action, TWindowCommand::ExtendOrTrimLines},
        {0, QStringLiteral("Yy"), always, action, TWindowCommand::OpenRepository},
        {vk::Return, {},
         [](CK k, E) { return getConnectedLinePair(k.FCore.document(), k.FCore.selection()).has_value(); }, action,
         TWindowCommand::EditLineAngle},
        {vk::Return, {}, [](CK k, E) { return getSizeEditableSelection(k.FCore.document(), k.FCore.selection()) >= 0; },
         action, TWindowCommand::EditShapeSize},
    };
    // The tools with a key of their own ("!", "#" and the letters); the
    // mandala and leather tools have rows of their own above.
    for (const TToolRow& row : FCore.tools().rows()) {
        // A tool without a key gets no row. The two skipped kinds would otherwise appear twice,
        // and the second row would not be reached.
        if (!row.key || row.kind == TToolKind::Mandala || row.kind == TToolKind::LeatherSimulator)
            continue;
        const QChar upper = QChar::fromLatin1(row.key);
        QString chars(upper);
        // Letters work in both cases: 'E' gives "Ee", while '!' stays a single character. The
        // lower case is derived from the key, so a letter is expected in upper case.
        if (upper.isLetter())
            chars += upper.toLower();
        // Added at the end, so a fixed row with the same character wins over a tool's key.
        FRows.push_back({0, chars, always, tool, {}, row.kind});
    }
}

bool TKeyCommands::FormKeyDown(const TKeyEvent& e) {
    // Has to be a named object: it lives until the function returns and so spans whichever branch
    // runs, while an unnamed one would be gone at once.
    const TEditorCore::THeldRefresh held(FCore);
    const int key = e.key;
    bool acted = false;
    // Esc is tested before the entry boxes, so it works while one has the focus.
    if (key == vk::Escape) {
        acted = escape();
    } else if (typesIntoBoxes(e) && FCore.window().entryHasFocus()) {
        acted = false;  // the box's own key
    } else if (e.keyChar.isDigit() && e.keyChar.unicode() < 128) {
        FCore.notify(TPaletteDigit{e.keyChar, e.shift});
        acted = true;
    } else if (key == vk::Delete || key == vk::Back) {
        FCore.selectionCommands().deleteSelectedShapes();
        acted = true;
    } else if (key == vk::Shift) {
        FCore.pointer().FLastShiftState = e.shift;
        repaint();
        acted = true;
    } else if (TTool* tool = FCore.currentToolState(); tool && tool->keyPress(FCore, e)) {
        // The current tool's own keys (the dimension tool's letters) win over
        // the rows: no row before them takes a letter.
        acted = true;
    } else {
        for (const Row& row : FRows) {
            const bool keyMatches = row.key ? row.key == key : true;
            // A row that names both a key and characters needs both to match. An event without a
            // character cannot match a row that lists some.
            const bool charMatches = row.chars.isEmpty() ? true : !e.keyChar.isNull() && row.chars.contains(e.keyChar);
            // A row with no key, no characters and no condition would match every press and hide
            // the rows after it.
            if (row.key == 0 && row.chars.isEmpty() && !row.when)
                continue;
            if (!keyMatches || !charMatches || (row.when && !row.when(*this, e)))
                continue;
            row.act(*this, row, e);
            acted = true;
            break;
        }
    }
    // Stored after the action, so a step that asks for the last key while it runs still gets the
    // one before.
    FLastKey = key;
    return acted;
}

void TKeyCommands::FormKeyUp(const TKeyEvent& e) {
    const TEditorCore::THeldRefresh held(FCore);
    // Done on the release of any key, not just of those that turn or scale.
    FCore.settleOwedSnapshot();
    TPointerToolState& ptr = FCore.pointer();
    // Other keys released while Shift is down leave the stored state alone.
    if (has(ptr.FLastShiftState, shift_bits::Shift) && e.key == vk::Shift) {
        ptr.FLastShiftState = 0;
        repaint();
    }
}
