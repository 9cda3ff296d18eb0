// The canvas views the tangent scene tests convert through, and the 3-4-5
// triangle of lines they construct in.
#pragma once

#include "tools/tangent_scene.h"

namespace tangent_views {

// 20 canvas pixels per millimetre, the origin at (100, 100).
class TScaledView : public tangent::TTangentSceneView {
public:
    TPointF realToVirtual(TPointF p) const override { return {p.x * 20 + 100, p.y * 20 + 100}; }
    TPointF virtualToReal(TPointF p, bool, bool) const override { return {(p.x - 100) / 20, (p.y - 100) / 20}; }
};

// Model points in canvas pixels of TScaledView.
inline TPointF canvasAt(float x, float y) { return {x * 20 + 100, y * 20 + 100}; }

inline const tangent::TGeomLine kBase{{0, 0}, {4, 0}};
inline const tangent::TGeomLine kHypotenuse{{4, 0}, {0, 3}};
inline const tangent::TGeomLine kUpright{{0, 3}, {0, 0}};

}  // namespace tangent_views
