#include "tools/hole_actions.h"

#include "i18n/messages.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "stitching/press.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/selection_commands.h"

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
    for (int i : getStitchingHoles(doc)) {
        const TVek_Path& hole = doc.at(i);
        if (doc.GetlayerVisible(hole.LayerID()) && isStitchHoleOnPaths(paths, hole.Center(), kHoleOnPathTolerance))
            kept.push_back(i);
    }
    return kept;
}

QString selectedHolesText(int count) {
    return i18n::text(QStringLiteral("SelectedHoles")) + QString::number(count) + QStringLiteral("  ");
}

std::vector<int> getHolesOnPaths(TEditorCore& core, std::span<const int> pathIndices) {
    const TShapeList& doc = core.document();
    std::vector<const TVek_Path*> paths;
    paths.reserve(pathIndices.size());
    for (int i : pathIndices)
        paths.push_back(&doc.at(i));
    std::vector<int> holes = holesOnPaths(doc, paths);
    core.selectionCommands().state().labels.lblNumOfStitches = selectedHolesText(int(holes.size()));
    core.window().showSelectionState();
    return holes;
}
