#include "tools/dot_tool.h"

#include "model/selection.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/outer_edge.h"
#include "tools/selection_commands.h"

TShapeId addDotByClick(const TDrawingContext& context, TPointF modelPt, bool select) {
    TEditorCore& core = context.core;
    if (const std::shared_ptr<const TVek_Path> part = core.windowFacts().shownTemplate) {
        // The placing is its own step; after it the copy stands where the
        // dot would: selected as asked, and described in the labels.
        const TShapeId id = placeTemplateCopy(core, *part, modelPt, TPointF(1.0f, 0.0f));
        const int index = core.document().indexOfID(id);
        if (select)
            core.selection().select(core.document().keyAt(index));
        core.selectionCommands().showShapeInfo(index);
        core.requestRefresh();
        return id;
    }
    TChange change = core.change();
    TVek_Path dot = drawing_steps::newShapeInCurrentStyle(core);
    dot.drawDotPath(modelPt, context.options.dotRadius);
    const TShapeId id = drawing_steps::addNewShape(context, std::move(dot), select, false);
    change.commit();
    core.requestRefresh();
    return id;
}
