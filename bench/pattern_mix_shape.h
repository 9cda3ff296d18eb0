#pragma once

#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/editor_core.h"

#include <memory>

// The diamond-bladed iron the benchmark drawings' holes are made with.
inline TPrickingIronRef diamondIron() {
    static const TPrickingIronRef iron = [] {
        auto i = std::make_shared<TPrickingIron>();
        i->setBladeType(QStringLiteral("D"));
        return TPrickingIronRef(i);
    }();
    return iron;
}

// Shape i of a drawing on a 7 mm grid, 100 to a row; mostly lines and
// holes, with arcs, circles and Béziers: a pattern's mix.
inline TVek_Path patternMixShape(int i, const TPrickingIronRef& iron) {
    TVek_Path s(i % 40, 0xFF000000, 1.0f, TStrokeDash::Solid, i + 1);
    const float x = float(i % 100) * 7.0f;
    const float y = float(i / 100) * 7.0f;
    switch (i % 10) {
    case 0:
    case 1:
    case 2:
    case 3:
        s.createStichPath({x, y}, false, iron, float(i % 360), 0);
        break;
    case 4:
    case 5:
    case 6:
        s.drawLinePath({x, y}, {x + 9.5f, y + 3.25f});  // reaches its neighbour
        break;
    case 7:
        s.drawArcPath({x, y}, {3, 3}, {x + 3, y}, {x, y + 3}, 90);
        break;
    case 8:
        s.drawEllipsePath({x, y}, 8, 8);
        break;
    default:
        s.drawBezierPath({x, y}, {x + 2, y - 2}, {x + 4, y + 2}, {x + 6, y});
        break;
    }
    return s;
}

// The editor's drawing made of `count` such shapes, those from
// firstSelected on (selectedCount of them) selected, with their
// intersections; the history starts there.
inline void fillWithPatternMix(TEditorCore& core, int count, int firstSelected, int selectedCount) {
    auto change = core.change();
    TShapeList& doc = change.wholeList();
    for (int i = 0; i < count; ++i) {
        const int at = doc.add(patternMixShape(i, diamondIron()), 0);
        core.selection().set(doc.keyAt(at), i >= firstSelected && i < firstSelected + selectedCount);
    }
    for (int i = 0; i < count; ++i)
        change.intersections().addIntersectionsOfIndex(doc, i);
    change.commit();
    core.startHistory();
}
