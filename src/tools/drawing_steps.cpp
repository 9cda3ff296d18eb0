/*
 * Creates shapes styled from the core's current settings and puts finished ones into the document.
 * The caller draws a path on what newShapeInCurrentStyle returns and passes it to addNewShape,
 * which joins a change already open on the core.
 */
#include "tools/drawing_steps.h"

#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/selection_commands.h"

namespace drawing_steps {

TVek_Path newShapeInCurrentStyle(TEditorCore& core) {
    const TDrawingStyle& style = core.style();
    return TVek_Path(style.FPalletList.getSelectedPalletIndex(), style.FCurrentColor, style.FCurrentThickness,
                     style.FCurrentDash, -1);
}

TShapeId addNewShape(const TDrawingContext& context, TVek_Path shape, bool select, bool withIntersections) {
    TEditorCore& core = context.core;
    auto change = core.change();
    const int index = change.add(std::move(shape));
    const TShapeList& doc = core.document();
    if (select)
        core.selection().select(doc.keyAt(index));
    if (withIntersections)
        change.intersections().addIntersectionsOfIndex(doc, index);
    core.selectionCommands().showShapeInfo(index);
    // When no outer change is open, this keeps the addition, which the destructor would otherwise
    // roll back. Inside an outer change the shape stays only if that one commits.
    change.commitWithoutStep();
    return doc.at(index).ID();
}

bool skipsIntersections(const TDrawingContext& context) {
    const TMandalaState& mandala = context.core.mandala();
    return mandala.FIsMandalaMode && mandala.FSkipMandalaIntersections;
}

}  // namespace drawing_steps
