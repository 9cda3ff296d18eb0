#pragma once

// The leather benchmarks' drawings: the leather click's 1,000 rectangles of
// 8 × 6 mm, four lines each, on a 10 mm grid, all their lines selected, in
// place of the drawing; and a closed square filled with one leather.

#include "model/vek_path.h"
#include "tools/editor_core.h"

#include <QUuid>

inline void drawLeatherRectangles(TEditorCore& core) {
    auto change = core.change();
    change.wholeList().clearShapes();
    core.selection().clear();
    for (int r = 0; r < 1000; ++r) {
        const float x = float(r % 40) * 10.0f, y = float(r / 40) * 10.0f;
        const TPointF c[4] = {{x, y}, {x + 8, y}, {x + 8, y + 6}, {x, y + 6}};
        for (int k = 0; k < 4; ++k) {
            TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
            s.drawLinePath(c[k], c[(k + 1) % 4]);
            const int i = change.add(std::move(s));
            core.selection().select(change.document().keyAt(i));
        }
    }
    change.commit();
}

// A closed outline of side × side mm at the origin, filled with the leather.
inline void addLeatherSquare(TEditorCore& core, const QUuid& leather, float side = 200.0f) {
    TVek_Path square(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, -1);
    square.setShapeType(shape_kind::Other);
    TPathData d;
    d.moveTo({0, 0});
    d.lineTo({side, 0});
    d.lineTo({side, side});
    d.lineTo({0, side});
    d.closePath();
    square.mutableData() = d;
    square.setStartPt({0, 0});
    square.setEndPt({side, side});
    square.setCatalogGUID(leather);
    auto change = core.change();
    change.add(std::move(square));
    change.commit();
}
