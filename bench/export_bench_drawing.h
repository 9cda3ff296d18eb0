// The 10,000-shape drawing the export benchmarks write: 1500 squares of four
// lines, 1500 arcs (120 and 270 degrees), 1000 circles and 1500 stitching
// holes.
#pragma once

#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <cmath>
#include <memory>
#include <numbers>

// Gives a solid black path without geometry; the caller draws into it before adding it to the
// list.
inline TVek_Path exportBenchShape(int pallet) { return TVek_Path(pallet, 0xFF000000, 1.0f, TStrokeDash::Solid, -1); }

// The list is built on the first call and then shared read-only by all callers, so a first call
// inside a timed loop would count the building too.
inline const TShapeList& exportBenchDrawing() {
    static const TShapeList doc = [] {
        TShapeList d;
        const auto iron = std::make_shared<TPrickingIron>();
        iron->setBladeType(QStringLiteral("D"));
        for (int i = 0; i < 1500; ++i) {
            // Fifty to a row: i = 73 is column 23 of row 1, so x = 460, y = 20.
            const float x = float(i % 50) * 20.0f, y = float(i / 50) * 20.0f;
            const TPointF c[] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}};
            for (int k = 0; k < 4; ++k) {
                TVek_Path s = exportBenchShape(0);
                // The modulo closes the square: k = 3 runs from c[3] back to c[0].
                s.drawLinePath(c[k], c[(k + 1) % 4]);
                d.add(std::move(s), 0);
            }
        }
        for (int i = 0; i < 1500; ++i) {
            // The offset keeps the groups apart: the squares end at x = 990, the arcs begin at
            // 1094.
            const float x = 1100.0f + float(i % 50) * 20.0f, y = float(i / 50) * 20.0f;
            const float sweep = i % 2 ? 270.0f : 120.0f;
            const double end = sweep * std::numbers::pi / 180.0;
            TVek_Path s = exportBenchShape(1);
            // The end point must match the sweep: 120 degrees ends at (x - 3, y + 5.196).
            s.drawArcPath({x, y}, {6, 6}, {x + 6, y}, {float(x + 6 * std::cos(end)), float(y + 6 * std::sin(end))},
                          sweep);
            d.add(std::move(s), 0);
        }
        for (int i = 0; i < 1000; ++i) {
            TVek_Path s = exportBenchShape(2);
            s.drawEllipsePath({2200.0f + float(i % 50) * 20.0f, float(i / 50) * 20.0f}, 8, 8);
            d.add(std::move(s), 0);
        }
        for (int i = 0; i < 1500; ++i) {
            TVek_Path s = exportBenchShape(36);
            // All holes share one iron; the last, i = 1499, lies at (3696, 56).
            s.createStichPath({3300.0f + float(i % 100) * 4.0f, float(i / 100) * 4.0f}, false, iron, 30.0f, 0.0f);
            d.add(std::move(s), 0);
        }
        return d;
    }();
    return doc;
}

