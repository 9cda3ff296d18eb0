#pragma once
// The drawing of the project benchmarks: lines, circles, arcs, Béziers and
// linked stitching holes spread over a 1 m square, as a large pattern sheet
// holds. Shared by the open/save timings and the peak-memory driver.
#include "core/random.h"
#include "model/draw_pallet.h"
#include "model/pricking_iron_group.h"
#include "model/vek_path.h"

#include <cmath>
#include <numbers>

namespace benchdrawing {

inline const TPrickingIronGroups& irons() {
    static const TPrickingIronGroups all = [] {
        TPrickingIronGroups g;
        addSystemPrickingIrons(g, false);
        return g;
    }();
    return all;
}

// side: of the square the shapes lie in, in millimetres.
inline TVek_Path randomShape(TRandomGenerator& rnd, int id, double side = 1000.0) {
    auto real = [&](double range) { return float(rnd.real() * range); };
    TVek_Path s(rnd.below(10), 0xFF00FF00, 1.0f, TStrokeDash::Solid, id);
    const TPointF a(std::round(real(side) * 100) / 100, std::round(real(side) * 100) / 100);
    switch (rnd.below(6)) {
    case 0:
        s.drawLinePath(a, a + TPointF(std::round(real(60)) - 30, std::round(real(60)) - 31));
        break;
    case 1: {
        const float d = 2 + real(30);
        s.drawEllipsePath(a, d, d);
        break;
    }
    case 2: {
        const float r = 1 + real(20), a0 = real(360), sweep = real(270) + 10;
        auto at = [&](float deg) {
            const double t = deg * std::numbers::pi / 180.0;
            return TPointF(float(a.x + r * std::cos(t)), float(a.y + r * std::sin(t)));
        };
        s.drawArcPath(a, {r, r}, at(a0), at(a0 + sweep), sweep);
        break;
    }
    case 3:
        s.drawBezierPath(a, a + TPointF(real(40) - 20, real(40) - 20), a + TPointF(real(40) - 20, real(40) - 20),
                         a + TPointF(real(40) - 20, real(40) - 20));
        break;
    default:
        s.setPalletIndex(TPalletList::kStitchingHole);
        s.createStichPath(a, false, irons().front()->ironRef(), real(360), 0);
        s.setPrevStitchID(id - 1);
        s.setNextStitchID(id + 1);
    }
    return s;
}

}  // namespace benchdrawing
