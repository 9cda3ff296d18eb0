#pragma once

// Small steps of the selection's style that treat a mandala set as one
// shape: the step is applied to one shape per set and the set follows it.

class TChange;
struct TDrawingStyle;
class TEditorCore;

// The palette entry becomes the chosen one, held by the core: the only
// selected entry of its palette, and its colour (for the background in
// force), thickness and dash the style new shapes are made in. A step of a
// change, called before the shapes it styles are made; the palette shows
// the choice once the change ends. Not a step of the history. Throws
// std::out_of_range outside 0..39.
void choosePaletteEntry(TChange& change, int index);
// The entry's colour, thickness and dash become the current style and the
// entry the one last chosen; the palette's own selection is the caller's.
void takePaletteStyle(TDrawingStyle& style, int index);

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
