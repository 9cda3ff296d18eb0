#pragma once

// The tools whose clicks other features handle (the offset and corner
// commands): their classes carry the mode flags the core
// keeps while they are chosen, and their answers to the dispatcher.

#include "tools/tool_table.h"

// Offsets the shape clicked; the offset follows the pointer, and a click
// keeps the selection.
class TOffsetTool : public TTool {
public:
    void chosen(TEditorCore& core) override;
    bool repaintsOnMove(const TEditorCore& core) const override;
    bool keepsSelectionOnClick(const TEditorCore& core) const override;
};

// Rounds or cuts the corners of the selected lines; choosing the tool enters
// the corner mode (the selection is cleared, the corner page shown), and a
// click keeps the selection when the window's option says so.
class TCornerTool : public TTool {
public:
    void chosen(TEditorCore& core) override;
    bool keepsSelectionOnClick(const TEditorCore& core) const override;
};
