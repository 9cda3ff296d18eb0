/*
 * Finds the stitching holes that lie on given shapes and counts, deletes, recolours or reshapes
 * holes. The selected lines become document indices, then shape pointers, and the holes are
 * filtered by bounding box before the costlier test on the path. Commands that alter the drawing
 * work through a change object from the core and commit it once at the end, so one command makes
 * at most one undo step. Indices are gathered before the change and stay usable only while no
 * shape at a lower position is removed.
 */
#include "tools/hole_actions.h"

#include "i18n/messages.h"
#include "model/shape_list.h"
#include "model/stitch_hole.h"
#include "model/vek_path.h"
#include "stitching/press.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/prompts.h"
#include "tools/selection_commands.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

std::vector<int> getStitchingHoles(const TShapeList& doc) {
    std::vector<int> holes;
    for (int i = 0; i < doc.count(); ++i)
        if (doc.at(i).ShapeType() == shape_kind::Hole)
            holes.push_back(i);
    return holes;
}

std::vector<int> holesOnPaths(const TShapeList& doc, std::span<const TVek_Path* const> paths) {
    std::vector<int> kept;
    if (paths.empty())
        return kept;
    // The test on a path flattens its curves each time: holes far from
    // every path's box (widened by the tolerance) are passed over first.
    constexpr float margin = 2.0f * kHoleOnPathTolerance;
    std::vector<TRectF> reach;
    reach.reserve(paths.size());
    for (const TVek_Path* path : paths) {
        const TRectF box = path->getBoundary();
        // Taking the smaller and larger side copes with a box whose sides are swapped. The margin
        // of 0.06 mm also gives a level line, whose box has no height, a band 0.12 mm high to
        // catch centres in.
        reach.emplace_back(std::min(box.left, box.right) - margin, std::min(box.top, box.bottom) - margin,
                          std::max(box.left, box.right) + margin, std::max(box.top, box.bottom) + margin);
    }
    for (int i : getStitchingHoles(doc)) {
        const TVek_Path& hole = doc.at(i);
        const TPointF centre = hole.Center();
        if (!doc.GetlayerVisible(hole.LayerID()) ||
            std::none_of(reach.begin(), reach.end(), [&](const TRectF& box) { return box.contains(centre); }))
            continue;
        if (isStitchHoleOnPaths(paths, centre, kHoleOnPathTolerance))
            kept.push_back(i);
    }
    return kept;
}

QString selectedHolesText(int count) {
    return i18n::text(QStringLiteral("SelectedHoles")) + QString::number(count) + QStringLiteral("  ");
}

std::vector<int> getHolesOnPaths(TEditorCore& core, std::span<const int> pathIndices) {
    const TShapeList& doc = core.document();
    // These pointers refer to shapes inside the document, so it must not change before
    // holesOnPaths returns.
    std::vector<const TVek_Path*> paths;
    paths.reserve(pathIndices.size());
    for (int i : pathIndices)
        paths.push_back(&doc.at(i));
    std::vector<int> holes = holesOnPaths(doc, paths);
    core.selectionCommands().state().labels.lblNumOfStitches = selectedHolesText(int(holes.size()));
    core.notify(TWindowEvent::SelectionStateChanged);
    return holes;
}

void dropStitchLinksTo(TShapeList& doc, const std::unordered_set<int>& goneIds) {
    // A link stays when a remaining shape still carries the identifier
    // (mandala copies share their master's).
    std::unordered_set<int> gone = goneIds;
    // Deleted shapes must already be out of the document, or they would strike their own
    // identifiers off the list and their links would stay. If holes 5, 6 and 7 are linked in a row
    // and 6 is gone, 5 loses its next link and 7 its previous one.
    for (const TVek_Path& shape : doc)
        gone.erase(shape.ID());
    if (gone.empty())
        return;
    for (int i = 0; i < doc.count(); ++i) {
        const TVek_Path& hole = doc.at(i);
        if (hole.ShapeType() != shape_kind::Hole)
            continue;
        const bool prev = gone.count(hole.PrevStitchID()) != 0;
        const bool next = gone.count(hole.NextStitchID()) != 0;
        if (!prev && !next)
            continue;
        TVek_Path& edited = doc.edit(i);
        if (prev)
            edited.setPrevStitchID(-1);
        if (next)
            edited.setNextStitchID(-1);
    }
}

namespace {

// The holes on the selected lines, with the hole label written.
std::vector<int> holesOnSelectedPaths(TEditorCore& core) {
    const std::vector<int> lines = core.selectionCommands().getSelectedPaths(true, true);
    return getHolesOnPaths(core, lines);
}

}  // namespace

bool deleteHolesOnSelectedPaths(TEditorCore& core, bool countOnly) {
    const std::vector<int> holes = holesOnSelectedPaths(core);
    // Counting ends before a change is opened, but the hole label has been rewritten by then.
    if (countOnly || holes.empty())
        return !holes.empty();

    auto change = core.change();
    const TShapeList& doc = change.document();
    TSelectionState& state = core.selectionCommands().state();
    std::unordered_set<int> goneIds;
    // The indices ascend, so removing from the back keeps the remaining ones valid: with holes at
    // 3 and 8, removing 3 first would move the other to 7.
    for (auto it = holes.rbegin(); it != holes.rend(); ++it) {
        const int id = doc.at(*it).ID();
        goneIds.insert(id);
        if (id == state.FLastRightClickMousePosItem)
            state.FLastRightClickMousePosItem = kNoShape;
        // The key is read before the removal, since afterwards this index names another shape or
        // none.
        const std::uint64_t key = doc.keyAt(*it);
        change.remove(*it);
        core.selection().set(key, false);
    }
    // Clearing the links before the commit puts them into the same undo step as the deletion.
    dropStitchLinksTo(change.wholeList(), goneIds);
    change.commit();
    return true;
}

void actDeleteStitchingHolesOnSelectedPathsExecute(TEditorCore& core) {
    deleteHolesOnSelectedPaths(core, false);
    core.selectionCommands().updateSelectionActions();
}

void actCountNumOfStitchingHolesOnSelectedPathsExecute(TEditorCore& core) {
    const std::size_t count = holesOnSelectedPaths(core).size();
    core.window().prompts().showInformation(i18n::text(QStringLiteral("numOfStitchingHoles")) +
                                            QString::number(count));
}

TFirstThreadColor firstThreadColor(const TShapeList& doc, std::span<const int> shapes) {
    TFirstThreadColor first;
    for (int i : shapes) {
        const TVek_Path& shape = doc.at(i);
        if (shape.ShapeType() != shape_kind::Hole)
            continue;
        // A count of 0 tells the caller that there was no hole at all, which the unset colour
        // alone could not.
        ++first.looked;
        if (shape.ThreadColor() != kUnsetThreadColor) {
            first.colour = shape.ThreadColor();
            break;
        }
    }
    return first;
}

void actChangeThreadColorExecute(TEditorCore& core) {
    const std::vector<int> selected = core.selectionCommands().getSelectedPaths(true, false);
    const TFirstThreadColor preset = firstThreadColor(core.document(), selected);
    if (preset.looked == 0)
        return;
    const std::optional<TAlphaColor> colour = core.window().prompts().chooseColor(preset.colour);
    if (!colour)
        return;
    auto change = core.change();
    bool changed = false;
    for (int i : selected) {
        const TVek_Path& shape = core.document().at(i);
        // Holes that already have the colour are passed over, so choosing the same colour again
        // takes no step. Editing moves no shape, so the indices in selected stay valid throughout
        // the loop.
        if (shape.ShapeType() != shape_kind::Hole || shape.ThreadColor() == *colour)
            continue;
        change.edit(i).setThreadColor(*colour);
        changed = true;
    }
    if (changed)
        change.commit();
}

void changeSelectedHoleShapes(TEditorCore& core, const TPrickingIronRef& iron, bool inverted) {
    auto change = core.change();
    std::vector<int> rebuilt;
    const TShapeList& doc = core.document();
    for (int i = 0; i < doc.count(); ++i) {
        if (doc.at(i).ShapeType() != shape_kind::Hole || !core.selection().contains(doc.keyAt(i)))
            continue;
        TVek_Path& hole = change.edit(i);
        // The centre is copied first because the call below rebuilds the very hole it comes from.
        // Centre and rotation are handed back in, so only the iron and the slant can differ.
        const TPointF centre = hole.StoredCenter();
        hole.createStichPath(centre, inverted, iron ? iron : hole.PrickingIron(), hole.Rotation(), 0.0f);
        rebuilt.push_back(hole.ID());
    }
    if (!rebuilt.empty())
        change.commit(rebuilt);
}

void rebuildHoleShapes(TEditorCore& core) {
    int rebuilt = 0;
    {
        // The inner block ends the change object's life before the document is marked as changed
        // and the refresh is requested.
        auto change = core.change();
        rebuilt = rebuildStitchingHoleShapes(change.wholeList());
        change.commitWithoutStep();
    }
    if (rebuilt > 0)
        core.setChanged(true);
    core.requestRefresh();
}
