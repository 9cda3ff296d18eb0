#pragma once

// The canvas's keys: FormKeyDown and FormKeyUp. A press runs the Esc chain,
// or else the current tool's own keys (TTool::keyPress), or else the first
// row of one ordered table of keys whose key and condition match: tools,
// panning, nudges, turns and scalings of the selection, display switches
// and commands. Rows of the table name the key by its virtual code (vk
// below) or by the typed character.
//
// What lives in the window (its commands, the text box, the view offset)
// is reached through TEditorWindow: a row names the window's command by
// TWindowCommand, which the window maps onto its own action.

#include "core/geometry_types.h"
#include "tools/editor_state.h"
#include "tools/editor_window.h"
#include "tools/tool_table.h"

#include <QChar>
#include <QString>

#include <optional>
#include <vector>

class TEditorCore;
class TVek_Options;

// Virtual key codes of the keys the table tests by key rather than by character.
namespace vk {
inline constexpr int Back = 8;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Escape = 27;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Delete = 46;
inline constexpr int F5 = 116;
inline constexpr int F6 = 117;
inline constexpr int F7 = 118;
inline constexpr int F8 = 119;
inline constexpr int F9 = 120;
inline constexpr int F10 = 121;
inline constexpr int BracketLeft = 219;   // "[" and "{"
inline constexpr int BracketRight = 221;  // "]" and "}"
}  // namespace vk

// Modifier bits of TShiftState.
namespace shift_bits {
inline constexpr TShiftState Shift = 1;
inline constexpr TShiftState Alt = 2;
inline constexpr TShiftState Ctrl = 4;
inline constexpr TShiftState Command = 512;
}  // namespace shift_bits

// One key event: the virtual key (0 for a key only known by its
// character), the typed character (null when none) and the modifiers.
struct TKeyEvent {
    int key = 0;
    QChar keyChar;
    TShiftState shift = 0;
};

class TKeyCommands {
public:
    // options: what the keys read and change (stitch thread, reversed panning).
    TKeyCommands(TEditorCore& core, TVek_Options& options);

    // A key press; true when a step of the chain or a row of the table
    // acted (the window then lets the key go no further).
    bool FormKeyDown(const TKeyEvent& event);
    // A key release: the owed rotation or scaling snapshot is taken, and a
    // released Shift leaves the shift state the previews read.
    void FormKeyUp(const TKeyEvent& event);

    // The virtual key of the last press, Esc included.
    int lastKey() const { return FLastKey; }

    // Every selected free outline's opacity one step (0.1) up to 1 or down
    // to 0.2; one snapshot when any changed.
    bool changeSelectionOpacity(bool up);

    // One row of the table: a virtual key (0: any) or one of the characters
    // in chars (empty: any), a condition (null: always) and the step, which
    // may run the window's command the row names, or choose its tool.
    struct Row {
        int key = 0;
        QString chars;
        bool (*when)(const TKeyCommands&, const TKeyEvent&) = nullptr;
        void (*act)(TKeyCommands&, const Row&, const TKeyEvent&) = nullptr;
        TWindowCommand command{};
        TToolKind tool{};
    };
    const std::vector<Row>& rows() const { return FRows; }

private:
    bool escape();
    bool escapeWithoutShapeDrag();
    void buildRows();
    void chooseTool(TToolKind kind, bool byButton = false);
    void activateSelectTool();
    void run(TWindowCommand command);
    void repaint();
    void deselectAll();
    void nudge(const TKeyEvent& event);
    void pan(const TKeyEvent& event);
    void stepStitchThickness(int step);
    bool stitchThreadKeys() const;
    void cycleStitchBoxes();
    void toggleMandala();
    void hideAllBezierOffsetSupports();

    TEditorCore& FCore;
    TVek_Options& FOptions;
    std::vector<Row> FRows;
    int FLastKey = 0;
};
