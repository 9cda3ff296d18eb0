#include "tools/drawing_steps.h"

#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/selection_commands.h"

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
    core.selectionCommands().showShapeInfo(index);
    return id;
}

bool skipsIntersections(const TDrawingContext& context) {
    const TMandalaState& mandala = context.core.mandala();
    return mandala.FIsMandalaMode && mandala.FSkipMandalaIntersections;
}

}  // namespace drawing_steps
