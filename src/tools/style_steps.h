#pragma once

// Small steps of the selection's style that treat a mandala set as one
// shape: the step is applied to one shape per set and the set follows it.

class TEditorCore;

// "+" and "-": the opacity of the selected free outlines by 0.1, kept
// within 0.2 to 1.0. One snapshot and a refresh when any changed. Returns
// whether any did.
bool changeSelectionOpacity(TEditorCore& core, bool up);

// Alt with the wheel: the thickness of the selected shapes (dots and holes
// left out) by 0.5, up when delta > 0. The bounds are tested before the
// step (below 20 to grow, above 1 to shrink), so 19.8 becomes 20.3 and 1.2
// becomes 0.7. One snapshot and a refresh in any case.
void changeSelectionThickness(TEditorCore& core, float delta);

// A click on a palette entry: the selected shapes (holes left out) take its
// colour, thickness and dash, a restyled mandala section its whole set
// along; then the selection is cleared. One snapshot when any changed,
// else a refresh. The stitch, offset and tracing tools use the click for
// themselves: nothing changes. Returns whether any shape changed.
bool restyleSelection(TEditorCore& core, int paletteIndex);

// The wheel over a catalog part: when exactly one shape other than dots and
// holes is selected and it comes from the catalog, its catalog scale grows
// by 0.01 per notch (delta / 200) along the axes asked for. A wheel step:
// the snapshot is owed. Returns whether it applied.
bool wheelLeatherScale(TEditorCore& core, int delta, bool horizontal, bool vertical);
