/*
 * Joins closed chains of selected shapes into outlines and sets, turns and scales the catalog
 * leather those outlines carry. The two functions that join chains take the selection as keys and
 * look up the index afresh for each shape, because combineIntoPath alters the shape list while
 * they loop. Rotating and zooming only edit shapes in place and so work on indices. Each function
 * gathers its edits in a single change and takes an undo step only when something was altered.
 */
#include "tools/leather_simulation.h"

#include "i18n/messages.h"
#include "model/construction.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/path_convert.h"
#include "tools/prompts.h"
#include "tools/selection_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace {

// assignLeather starts a chain only from these types. Other selected shapes are passed over and do
// not count as unclosed.
bool isChainStart(const TVek_Path& shape) {
    const QString& t = shape.ShapeType();
    return t == shape_kind::Line || t == shape_kind::Bezier || t == shape_kind::Arc || t == shape_kind::Ellipse;
}

bool isCircle(const TVek_Path& shape) {
    // The tolerance absorbs rounding in the stored sizes: 20 by 20.005 passes as a circle, 20 by
    // 20.02 does not.
    return shape.ShapeType() == shape_kind::Ellipse && std::fabs(shape.Width() - shape.Height()) <= 0.01f;
}

// The selected shapes without dots and holes, one per mandala set, by key:
// joining chains adds shapes, which indices would not survive.
std::vector<std::uint64_t> selectedKeys(const TEditorCore& core) {
    const TShapeList& doc = core.document();
    int count = 0;
    std::vector<std::uint64_t> keys;
    for (int i : getSelectedPaths(doc, core.selection(), true, true, count))
        keys.push_back(doc.keyAt(i));
    return keys;
}

// Has to run before the chain is joined, since afterwards its indices may no longer point to the
// same shapes.
void keyAll(const TShapeList& doc, const std::vector<int>& chain, std::unordered_set<std::uint64_t>& into) {
    for (int i : chain)
        into.insert(doc.keyAt(i));
}

}  // namespace

int simulateWithLeatherPicture(TEditorCore& core) {
    if (core.mandala().FIsMandalaMode)
        return 0;
    const std::vector<std::uint64_t> selected = selectedKeys(core);
    if (selected.empty())
        return 0;
    auto change = core.change();
    const TShapeList& doc = change.document();
    std::unordered_set<std::uint64_t> handled;
    int made = 0;
    for (std::uint64_t key : selected) {
        const int i = doc.indexOfKey(key);
        if (i < 0)
            continue;
        // Deselected before the tests below, so shapes that yield no outline leave the selection
        // too.
        core.selection().deselect(key);
        // A loop is joined once, however many of its shapes are selected. For a square of four
        // selected lines, the first one makes the outline and puts all four keys into handled, and
        // the other three stop here.
        if (doc.at(i).ShapeType() == shape_kind::Other || handled.count(key))
            continue;
        const std::vector<int> chain = collectClosedLoop(doc, i);
        if (chain.empty())
            continue;
        std::unordered_set<std::uint64_t> chainKeys;
        keyAll(doc, chain, chainKeys);
        // A failed join leaves handled as it was, so another selected shape of the same chain gets
        // its own attempt.
        if (combineIntoPath(core, chain, true) == kNoShape)
            continue;
        handled.insert(chainKeys.begin(), chainKeys.end());
        ++made;
    }
    core.selectionCommands().updateSelectionActions();
    if (made > 0)
        change.commit();
    else
        change.commitWithoutStep();
    return made;
}

TLeatherAssignment assignLeather(TEditorCore& core, const QUuid& guid) {
    const std::vector<std::uint64_t> selected = selectedKeys(core);
    if (selected.empty())
        return TLeatherAssignment::Nothing;
    auto change = core.change();
    const TShapeList& doc = change.document();
    bool changed = false;
    for (std::uint64_t key : selected) {
        // Only filled outlines that do not yet carry this leather are touched. Rotation and scale
        // go back to 0 and 1, so the new leather does not take over the settings of the previous
        // one.
        const int i = doc.indexOfKey(key);
        if (i < 0 || doc.at(i).ShapeType() != shape_kind::Other || !doc.at(i).fillPath() ||
            doc.at(i).CatalogGUID() == guid)
            continue;
        TVek_Path& outline = change.edit(i);
        outline.setCatalogGUID(guid);
        outline.setCatalogRotation(0.0f);
        outline.setCatalogScale(TPointF(1.0f, 1.0f));
        changed = true;
    }

    // In mandala mode a joined chain would become a mandala set of its own,
    // beyond the leather's reach: the click only gives leathers there.
    bool notClosed = false;
    // Chains are joined only when no existing outline took the leather. With an outline and loose
    // lines selected, the first call fills the outline; a second call with the same leather finds
    // nothing to alter there and goes on to the lines.
    if (!changed && !core.mandala().FIsMandalaMode) {
        std::unordered_set<std::uint64_t> handled;
        for (std::uint64_t key : selected) {
            const int i = doc.indexOfKey(key);
            if (i < 0 || handled.count(key) || !isChainStart(doc.at(i)))
                continue;
            std::vector<int> chain = collectClosedLoop(doc, i);
            // A circle closes on itself.
            if (isCircle(doc.at(i)) && std::find(chain.begin(), chain.end(), i) == chain.end())
                chain.push_back(i);
            if (chain.empty()) {
                // Only noted for now: the error is shown if nothing at all could be changed. One
                // closed and one open chain therefore give Changed without a message.
                notClosed = true;
                continue;
            }
            std::unordered_set<std::uint64_t> chainKeys;
            keyAll(doc, chain, chainKeys);
            const TShapeId id = combineIntoPath(core, chain, true);
            if (id == kNoShape)
                continue;
            // The join returns an identifier, and the index has to be looked up from it before the
            // new outline can be edited.
            const int made = doc.indexOfID(id);
            TVek_Path& outline = change.edit(made);
            outline.setCatalogGUID(guid);
            outline.setCatalogRotation(0.0f);
            changed = true;
            for (std::uint64_t k : chainKeys) {
                handled.insert(k);
                core.selection().deselect(k);
            }
        }
    }
    if (!changed) {
        if (notClosed)
            core.window().prompts().showError(i18n::text(QStringLiteral("ShapesNotClosed")));
        return notClosed ? TLeatherAssignment::NotClosed : TLeatherAssignment::Nothing;
    }
    core.selectionCommands().updateSelectionActions();
    change.commit();
    return TLeatherAssignment::Changed;
}

bool rotateLeatherImage(TEditorCore& core) {
    auto change = core.change();
    const TShapeList& doc = change.document();
    bool changed = false;
    for (int i : core.selection().indicesIn(doc)) {
        if (doc.at(i).CatalogGUID().isNull())
            continue;
        // A quarter turn, wrapped at the full circle: 45 becomes 135, and 270 gives 360, which is
        // stored as 0. One subtraction is enough as long as the stored angle is below 360.
        float turn = doc.at(i).CatalogRotation() + 90.0f;
        if (turn >= 360.0f)
            turn -= 360.0f;
        change.edit(i).setCatalogRotation(turn);
        changed = true;
    }
    if (changed)
        change.commit();
    return changed;
}

bool zoomLeatherImage(TEditorCore& core, int percent) {
    auto change = core.change();
    const TShapeList& doc = change.document();
    // The percentage is added, not multiplied: two steps of 10 take 1.0 to 1.1 and then to 1.2.
    // Dividing by 100.0 keeps the fraction, which integer division would cut to 0. The lower bound
    // stops repeated shrinking from reaching zero or turning negative, provided kMinLeatherScale
    // is positive.
    const auto step = [percent](float component) {
        return std::max(float(double(component) + percent / 100.0), kMinLeatherScale);
    };
    bool any = false;
    for (int i : core.selection().indicesIn(doc)) {
        const TVek_Path& shape = doc.at(i);
        if (shape.CatalogGUID().isNull() || shape.ShapeType() == shape_kind::Dot ||
            shape.ShapeType() == shape_kind::Hole)
            continue;
        const TPointF scale = shape.CatalogScale();
        // A percentage of 0 is the reset to full size. Otherwise both axes are stepped by the same
        // amount, each with its own lower bound.
        change.edit(i).setCatalogScale(percent == 0 ? TPointF(1.0f, 1.0f) : TPointF(step(scale.x), step(scale.y)));
        any = true;
    }
    if (!any) {
        core.requestRefresh();
        return false;
    }
    change.commit();
    return true;
}
