/*
 * Flips the offset-support flag of the selected Béziers in place and leaves committing to the
 * caller.
 */
#include "tools/shape_commands.h"

#include "model/shape_list.h"
#include "model/vek_path.h"

bool actShowHideBezierOffsetSupportLines(TShapeList& document, const std::vector<int>& selectedIndices) {
    bool changed = false;
    for (int i : selectedIndices) {
        // The range test comes first, so at() never receives an index outside the list.
        if (i < 0 || i >= document.count() || document.at(i).ShapeType() != shape_kind::Bezier)
            continue;
        TVek_Path& s = document.edit(i);
        s.setShowBezierOffsetSupport(!s.ShowBezierOffsetSupport());
        changed = true;
    }
    return changed;
}
