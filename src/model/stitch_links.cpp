#include "model/stitch_links.h"

#include "model/shape_list.h"
#include "model/vek_path.h"

#include <unordered_map>

int repairStitchLinks(TShapeList& shapes) {
    // First index of each identifier (mandala copies share their master's,
    // and the master comes first), built once: links change, identifiers not.
    std::unordered_map<int, int> firstIndex;
    firstIndex.reserve(std::size_t(shapes.count()));
    for (int i = 0; i < shapes.count(); ++i)
        firstIndex.try_emplace(shapes.at(i).ID(), i);

    int changed = 0;
    for (int i = 0; i < shapes.count(); ++i) {
        const TVek_Path& hole = shapes.at(i);
        if (hole.ShapeType() != shape_kind::Hole || hole.PrevStitchID() < 0)
            continue;
        const int holeId = hole.ID();
        const auto previous = firstIndex.find(hole.PrevStitchID());
        if (previous == firstIndex.end()) {
            shapes.edit(i).setPrevStitchID(-1);
            ++changed;
        } else if (shapes.at(previous->second).NextStitchID() != holeId) {
            shapes.edit(previous->second).setNextStitchID(holeId);
            ++changed;
        }
    }
    return changed;
}
