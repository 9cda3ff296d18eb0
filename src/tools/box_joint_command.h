#pragma once

struct TBoxJointParams;
class TEditorCore;

// "Make Pattern" of the box joint maker: the box's cut, score and engrave
// outlines, on palette entries 0, 1 and 2, placed 5 mm right of the drawing
// with their tops level with its top. Each outline is one change and one
// undo step: its entry chosen, the outline added, then split into line
// shapes. Afterwards the pieces of all three are selected, the view fits
// the drawing and entry 0, 1 or 2 (the last used) stays the current style.
// A box that does not fit its values (generators/box_joint.h checkBox)
// throws UserError with the dialog's message and adds nothing.
void actBoxJointExecute(TEditorCore& core, const TBoxJointParams& params);
