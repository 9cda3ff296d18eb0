/*
 * Applies palette, opacity, thickness and leather scale steps to the style in force or to the
 * selected shapes. The selection steps read the document, edit shapes through a change taken from
 * the core, and commit that change at the end. Opacity and thickness steps pass each edited
 * mandala shape's key to updateMandalaCopies, while restyling finds the rest of the set itself in
 * a second pass. A step that finds nothing to do returns false without a commit, except the
 * thickness step, which commits regardless.
 */
#include "tools/style_steps.h"

#include "model/groups.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/mandala_commands.h"
#include "tools/editor_window.h"
#include "tools/leather_simulation.h"
#include "tools/selection_commands.h"

#include <algorithm>
#include <set>
#include <utility>

void takePaletteStyle(TDrawingStyle& style, int index) {
    const TLineStyle chosen = style.FPalletList.styleOf(index);
    style.FCurrentColor = chosen.color;
    style.FCurrentThickness = chosen.thickness;
    style.FCurrentDash = chosen.dash;
    style.FSelectedPalette = index;
}

void choosePaletteEntry(TChange& change, int index) {
    TEditorCore& core = change.core();
    core.style().FPalletList.selectPaletteEntry(index);
    takePaletteStyle(core.style(), index);
    // Both the palette's selection and the current style are set by now, so whoever reacts to the
    // event finds the two in agreement.
    core.notify(TWindowEvent::PaletteChosen);
}

bool changeSelectionOpacity(TEditorCore& core, bool up) {
    auto change = core.change();
    const TShapeList& doc = change.document();
    bool changed = false;
    for (int i : getSelectedPaths(doc, core.selection(), true, true, core.pointer().FSelectionCount)) {
        if (doc.at(i).ShapeType() != shape_kind::Other)
            continue;
        const float opacity = doc.at(i).Opacity();
        float next = opacity;
        // From 0.95 up, 1.05 is cut to 1.0; from 0.25 down, 0.15 is raised to 0.2. The tests
        // before the step matter for a shape already below 0.2: without them, stepping down would
        // lift it to 0.2.
        if (up && opacity < 1.0f)
            next = std::min(opacity + 0.1f, 1.0f);
        else if (!up && opacity > 0.2f)
            next = std::max(opacity - 0.1f, 0.2f);
        // At a bound next is still the untouched copy of opacity, so the exact float comparison is
        // enough to detect that nothing moved.
        if (next == opacity)
            continue;
        change.edit(i).setOpacity(next);
        changed = true;
        if (doc.at(i).MandalaID() > 0)
            core.mandalaCommands().updateMandalaCopies(doc.keyAt(i), false);
    }
    if (changed)
        change.commit();
    return changed;
}

void changeSelectionThickness(TEditorCore& core, float delta) {
    auto change = core.change();
    const TShapeList& doc = change.document();
    // Only the sign of delta counts: 3 and 0.1 both give a step of +0.5.
    const float step = delta > 0.0f ? 0.5f : -0.5f;
    for (int i : getSelectedPaths(doc, core.selection(), true, true, core.pointer().FSelectionCount)) {
        const float thickness = doc.at(i).Thickness();
        // A shape at its bound is passed over while the others still step: at exactly 20 it cannot
        // grow, but it can shrink to 19.5.
        if (!((step > 0.0f && thickness < 20.0f) || (step < 0.0f && thickness > 1.0f)))
            continue;
        change.edit(i).setThickness(thickness + step);
        if (doc.at(i).MandalaID() > 0)
            core.mandalaCommands().updateMandalaCopies(doc.keyAt(i), false);
    }
    change.commit();
}

bool restyleSelection(TEditorCore& core, int paletteIndex) {
    const TToolKind tool = core.currentTool();
    if (tool == TToolKind::Stitch || tool == TToolKind::Offset || tool == TToolKind::Backdrop) {
        core.requestRefresh();
        return false;
    }
    auto change = core.change();
    const TLineStyle style = core.style().FPalletList.styleOf(paletteIndex);
    const TShapeList& doc = change.document();
    auto restyle = [&](int i) {
        takeShapeStyle(change.edit(i), {paletteIndex, style.color, style.thickness, style.dash});
    };
    // Sets touched by the first pass. Two selected sections of set 7 leave one entry, and id 0 is
    // not entered, so shapes outside a mandala are not drawn in below.
    std::set<int> mandalaSets;
    bool changed = false;
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& shape = doc.at(i);
        if (!core.selection().contains(doc.keyAt(i)) || shape.ShapeType() == shape_kind::Hole)
            continue;
        restyle(i);
        changed = true;
        if (doc.at(i).MandalaID() != 0)
            mandalaSets.insert(doc.at(i).MandalaID());
    }
    // The second pass reaches the unselected members; the selected ones were restyled above.
    if (!mandalaSets.empty())
        for (int i = 0; i < doc.count(); ++i)
            if (!core.selection().contains(doc.keyAt(i)) && doc.at(i).ShapeType() != shape_kind::Hole &&
                mandalaSets.count(doc.at(i).MandalaID()) != 0)
                restyle(i);
    if (!changed) {
        core.requestRefresh();
        return false;
    }
    // Both passes ask the selection which shapes are in it, so it can be cleared only after them.
    core.selectionCommands().deselectAllShapes();
    change.commit();
    return true;
}

bool wheelLeatherScale(TEditorCore& core, int delta, bool horizontal, bool vertical) {
    // Read through the const core, so that the refusals below happen before a change is opened.
    const TShapeList& doc = std::as_const(core).document();
    int only = -1;
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& shape = doc.at(i);
        if (!core.selection().contains(doc.keyAt(i)) || shape.ShapeType() == shape_kind::Dot ||
            shape.ShapeType() == shape_kind::Hole)
            continue;
        if (only >= 0)
            return false;  // more than one selected
        only = i;
    }
    if (only < 0 || doc.at(only).CatalogGUID().isNull())
        return false;
    const TPointF step{horizontal ? 0.01f : 0.0f, vertical ? 0.01f : 0.0f};
    if (step.x == 0.0f && step.y == 0.0f)
        return false;
    auto change = core.change(TChange::Kind::WheelStep);
    TVek_Path& shape = change.edit(only);
    // One notch of 200 gives d = 1 and a step of 0.01; a delta of -400 gives -0.02.
    const float d = float(delta) / 200.0f;
    const TPointF scale = shape.CatalogScale() + TPointF(step.x * d, step.y * d);
    // Both axes pass the lower limit, also the one whose step is zero.
    shape.setCatalogScale(TPointF(std::max(scale.x, kMinLeatherScale), std::max(scale.y, kMinLeatherScale)));
    change.commitOwingSnapshot(0, 1);
    return true;
}
