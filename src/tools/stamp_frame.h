#pragma once

#include "core/geometry_types.h"

class TChange;
class TEditorCore;

// The frame of a stamped block of letters, placed by the user: its four
// sides follow the pointer until a click puts them down.

// One side of the frame: a line from origin + a to origin + b in the current
// palette entry and style, with a new identifier, selected, in the group, on
// the active layer. Returns its identifier.
int addStampFrameLine(TChange& change, TPointF origin, TPointF a, TPointF b, int group);

// After the simulator's "Create Frame": the selection cleared, then a
// width × height frame (size.x × size.y) with its top-left corner at the
// model point under the pointer's last position (not snapped), its four
// sides (top, right, bottom, left) in one new group, one step; the frame
// then follows the pointer as a drag until the next left release puts it
// down (a step of its own, as any drag).
void actLetterStampSimulatorExecute(TEditorCore& core, TPointF size);
