#pragma once

#include "generators/jigsaw.h"

class TEditorCore;

// The jigsaw puzzle of the settings, added to the drawing on the active
// layer in the current palette entry and style: one group per row and per
// column of edges, or one free outline each when flattened. The shapes get
// their intersections, so trimming, snapping and stitch routes see the
// joints; nothing is selected and the selection stays. One change, one undo
// step. The program's generator is seeded with the settings' seed and is left
// where the puzzle's last draw left it.
//
// Settings beyond the dialog's limits change nothing, the generator
// included: their message is shown and false returned.
bool addJigsawPuzzle(TEditorCore& core, const TJigsawSettings& settings);
