#pragma once

#include <vector>

class TShapeList;

// Commands on the selected shapes that change only their display flags.

// Toggles the offset supports of the "BEZIER" shapes among the given
// document indices (the selection); true when any changed, and the caller
// then commits the change.
bool actShowHideBezierOffsetSupportLines(TShapeList& document, const std::vector<int>& selectedIndices);
