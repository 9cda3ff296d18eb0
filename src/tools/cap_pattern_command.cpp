/*
 * Adds a cap's two outlines as shapes in the current style, inside a single change.
 */
#include "tools/cap_pattern_command.h"

#include "generators/cap_pattern.h"
#include "geometry/path_data.h"
#include "model/vek_path.h"
#include "tools/drawing_steps.h"
#include "tools/editor_core.h"

void addCapPattern(TEditorCore& core) {
    const TCapPattern cap = commandCapPattern();
    TChange change = core.change();
    for (const QString& text : {cap.Panel, cap.Brim}) {
        TVek_Path shape = drawing_steps::newShapeInCurrentStyle(core);
        // Each outline gets its own identifier from the change before it is added, so the two stay
        // distinct shapes.
        shape.updateId(change.ids().newShapeID());
        shape.setShapeType(shape_kind::Other);
        shape.setData(TPathData::fromText(text));
        change.add(std::move(shape));
    }
    // Free outlines have no intersections.
    change.commit();
}
