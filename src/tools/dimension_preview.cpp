/*
 * Checks the same conditions as paintDimensionPreview, which returns nothing, so the caller learns
 * whether it painted.
 */
#include "tools/dimension_preview.h"

#include "tools/dimension_tool.h"
#include "tools/editor_core.h"

bool drawDimensionPreview(TEditorCore& core, const TDimensionOptions& options, QPainter& canvas, TPointF pointer) {
    if (core.pointer().Clicked_Points.isEmpty() ||
        (core.pointer().FDimensionShape != 0 && !core.document().findPathByKey(core.pointer().FDimensionShape)))
        return false;
    paintDimensionPreview(core, options, canvas, pointer);
    // Also true when the measured ends coincide and only the click rings are painted.
    return true;
}
