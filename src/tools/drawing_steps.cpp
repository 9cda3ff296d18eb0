#include "tools/drawing_steps.h"

#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"

namespace drawing_steps {

TVek_Path newShapeInCurrentStyle(TEditorCore& core) {
    const TDrawingStyle& style = core.style();
    return TVek_Path(style.FPalletList.getSelectedPalletIndex(), style.FCurrentColor, style.FCurrentThickness,
                     style.FCurrentDash, core.ids().newShapeID());
}

TShapeId addNewShape(const TDrawingContext& context, TVek_Path shape, bool select, bool withIntersections) {
    TEditorCore& core = context.core;
    const TShapeId id = shape.ID();
    const int index = core.document().add(std::move(shape), core.layers().FActiveLayer);
    if (select)
        core.selection().select(core.document().keyAt(index));
    if (withIntersections)
        core.intersections().addIntersectionsOfIndex(core.document(), index);
    if (context.hooks.showShapeInfo)
        context.hooks.showShapeInfo(id);
    return id;
}

bool skipsIntersections(const TDrawingContext& context) {
    return context.hooks.skipNewIntersections && context.hooks.skipNewIntersections();
}

void takeUndoSnapshot(TEditorCore& core) {
    core.commitChange();
}

}  // namespace drawing_steps
