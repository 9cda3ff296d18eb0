/*
 * Runs the clipboard functions on the whole shape list inside a change and commits it only when
 * something was cut or pasted.
 */
#include "tools/clipboard_commands.h"

#include "tools/editor_core.h"

bool cutSelectionCommand(TEditorCore& core, const QString& dataFolder) {
    auto change = core.change();
    if (!cutSelection(change.wholeList(), core.selection(), change.intersections().intersections(),
                      core.clipboard().FCopyBuffer, dataFolder))
        return false;
    // The remembered first selection and the group boundaries may refer to shapes just removed, so
    // both are reset.
    core.pointer().FFirstSelection = kNoShape;
    core.groupBoundaries().clear();
    change.commit();
    return true;
}

std::vector<int> pasteCommand(TEditorCore& core, const TPasteOptions& options, const TPasteHooks& hooks) {
    auto change = core.change();
    std::vector<int> pasted = pasteShapes(change.wholeList(), core.selection(), change.intersections().intersections(),
                                          core.clipboard().FCopyBuffer, options, change.ids(), hooks);
    if (pasted.empty())
        return pasted;
    // The pasted shapes stay where they were put: no drag follows that
    // would add their intersections, the commit does.
    change.intersections().setShowIntersections(true);
    // The pasted identifiers are passed on so the commit knows which shapes are new.
    change.commit(pasted);
    return pasted;
}
