#pragma once

// A seam of 10,000 linked holes for the stitch simulator's benchmarks: 100
// rows of 100 default diamond holes 10 mm apart, one serpentine chain
// through all of them, each row its own thread colour.

#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/vek_path.h"

#include <memory>

namespace stitchseam {

constexpr int kRows = 100;
constexpr int kColumns = 100;
constexpr float kPitch = 10.0f;

inline TShapeList seam() {
    auto iron = std::make_shared<TPrickingIron>();
    iron->setBladeType(QStringLiteral("D"));
    iron->setWidth(0.8f);
    iron->setHeight(2.2f);
    iron->setAngle(32.0f);
    TShapeList doc;
    const int layer = doc.Layers().front();
    const int n = kRows * kColumns;
    for (int k = 0; k < n; ++k) {
        const int row = k / kColumns, col = k % kColumns;
        const int x = row % 2 == 0 ? col : kColumns - 1 - col;
        TVek_Path hole(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
        hole.createStichPath({kPitch * float(x), kPitch * float(row)}, false, iron, 90.0f, 0.0f);
        hole.updateId(k + 1);
        hole.setPrevStitchID(k > 0 ? k : -1);
        hole.setNextStitchID(k + 1 < n ? k + 2 : -1);
        hole.setThreadColor(0xFF000000u | (0x00FFFFFFu & (0x9E3779B9u * unsigned(row + 1))));
        doc.add(hole, layer);
    }
    return doc;
}

}  // namespace stitchseam
