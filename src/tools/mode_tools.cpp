/*
 * Raises the offset flag when the offset tool is chosen and enters the corner mode for the corner
 * tool; the dispatcher's repaint and selection questions are answered from that state.
 */
#include "tools/mode_tools.h"

#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/selection_commands.h"

void TOffsetTool::chosen(TEditorCore& core) { core.pointer().FIsOffsetMode = true; }

bool TOffsetTool::repaintsOnMove(const TEditorCore& core) const { return core.pointer().FIsOffsetMode; }

bool TOffsetTool::keepsSelectionOnClick(const TEditorCore&) const { return true; }

void TCornerTool::chosen(TEditorCore& core) { core.selectionCommands().setMentoriMode(true); }

bool TCornerTool::keepsSelectionOnClick(const TEditorCore& core) const {
    return core.window().mentoriWithoutCtrl();
}
