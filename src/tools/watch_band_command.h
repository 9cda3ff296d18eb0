#pragma once

#include "generators/watch_band.h"

class TEditorCore;

// The watch band draws into an empty drawing only: with any shape in it
// (on any layer) the "RequireNewProject" message is shown and false returned.
bool watchBandDrawingIsEmpty(TEditorCore& core);

// The hole strap from the wizard's boxes and its last Calculate: the outline,
// five holes and the tab's edges in the current palette entry and style, then
// palette entry 4 chosen and the fold, the tab's end and the centre line in
// its style, then entry 0 chosen, which stays. Every shape gets its
// intersections and the view fits the drawing. One change, one undo step.
void addWatchBand(TEditorCore& core, const TWatchBandInputs& inputs, const TWatchBandCalc& calc);
