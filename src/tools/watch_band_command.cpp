/*
 * Draws the generated watch band shapes into the document as a single change, switching palette
 * entries on the way. The emptiness check is separate and is not repeated by addWatchBand, so the
 * caller has to run it first.
 */
#include "tools/watch_band_command.h"

#include "i18n/messages.h"
#include "model/vek_path.h"
#include "tools/drawing_steps.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/prompts.h"
#include "tools/style_steps.h"

bool watchBandDrawingIsEmpty(TEditorCore& core) {
    if (core.document().count() == 0)
        return true;
    core.window().prompts().showError(i18n::text(QStringLiteral("RequireNewProject")));
    return false;
}

void addWatchBand(TEditorCore& core, const TWatchBandInputs& inputs, const TWatchBandCalc& calc) {
    TChange change = core.change();
    std::vector<int> ids;
    bool onGuideEntry = false;
    for (const TWatchBandItem& item : watchBandShapes(inputs, calc)) {
        // The switch happens once, at the first guide, and is not undone inside the loop: a
        // non-guide item after a guide would also get the guide style.
        if (item.guide && !onGuideEntry) {
            choosePaletteEntry(change, kWatchBandGuidePalletIndex);
            onGuideEntry = true;
        }
        TVek_Path shape = drawing_steps::newShapeInCurrentStyle(core);
        shape.updateId(change.ids().newShapeID());
        if (item.dot)
            shape.drawDotPath(item.from, item.radius);
        else
            shape.drawLinePath(item.from, item.to);
        ids.push_back(shape.ID());
        change.add(std::move(shape));
    }
    choosePaletteEntry(change, kWatchBandFinalPalletIndex);
    core.notify(TWindowEvent::FitView);
    change.commit(ids);
}
