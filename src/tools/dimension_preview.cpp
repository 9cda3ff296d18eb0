#include "tools/dimension_preview.h"

#include "tools/dimension_tool.h"
#include "tools/editor_core.h"

bool drawDimensionPreview(TEditorCore& core, const TDimensionOptions& options, QPainter& canvas, TPointF pointer) {
    if (core.pointer().FDimensionShape != 0)
        return drawOrAddRadiusDimension(core, options, &canvas, pointer);
    return drawOrAddDimensionLine(core, options, &canvas, pointer);
}
