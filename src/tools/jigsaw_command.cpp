/*
 * Checks the settings, generates the puzzle's shapes and adds them in one change, which is
 * committed with their identifiers.
 */
#include "tools/jigsaw_command.h"

#include "core/random.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/prompts.h"

bool addJigsawPuzzle(TEditorCore& core, const TJigsawSettings& settings) {
    // Checked before the change is opened and the generator is used, so a refusal leaves both
    // alone.
    if (const QString refused = checkJigsawSettings(settings); !refused.isEmpty()) {
        core.window().prompts().showError(refused);
        return false;
    }
    TShapeStyle style = core.currentStyle();
    style.palletIndex = core.style().FPalletList.getSelectedPalletIndex();
    TChange change = core.change();
    auto lines = makeJigsawPuzzle(settings, style, change.ids(), programRandom());
    std::vector<int> ids;
    for (auto& line : lines) {
        for (TVek_Path& shape : line) {
            // Read before the move below empties the shape.
            ids.push_back(shape.ID());
            change.add(std::move(shape));
        }
    }
    change.commit(ids);
    return true;
}
