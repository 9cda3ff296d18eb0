#pragma once

class TEditorCore;

// The crown panel and the brim of a six-panel cap for a head of 580 mm and a
// crown of 180 mm, without seam allowance: two free outlines in the current
// palette entry and style on the active layer, where their path texts put
// them (the panel on the x axis, the brim centred on x = 0). Nothing is
// selected. One change, one undo step.
void addCapPattern(TEditorCore& core);
