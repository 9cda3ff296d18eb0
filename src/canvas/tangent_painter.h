#pragma once

// The tangent constructions' previews, painted from the scenes' state: the
// candidates, the highlighted circle, arc or line with its touch points, the
// pointer, and the mirror image in symmetry mode. The scenes only hold that
// state; the canvas pulls it here while it paints. Canvas pixels; nothing
// here changes a scene.

#include "core/function_ref.h"
#include "core/geometry_types.h"

class QPainter;
class TEditorCore;
namespace tangent {
class TGeomTangentScene;
class TGeomTangentScene3;
}  // namespace tangent

// Model millimetres to canvas pixels.
using TTangentToCanvas = TFunctionRef<TPointF(TPointF)>;

// Nothing when the scene's drawEnabled is off; with doClear the painter's
// device is filled with clearColor first.
void paintTangentScene(QPainter& painter, const tangent::TGeomTangentScene& scene, TTangentToCanvas toCanvas,
                       bool doClear = false, TAlphaColor clearColor = 0);
void paintTangentScene(QPainter& painter, const tangent::TGeomTangentScene3& scene, TTangentToCanvas toCanvas,
                       bool doClear = false, TAlphaColor clearColor = 0);

// The scene of the tangent tool while it is the current tool (nothing
// otherwise), through the core's view.
void paintTangentConstruction(QPainter& painter, const TEditorCore& core);
