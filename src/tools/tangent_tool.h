#pragma once

// The tangent tool: the circle tool's "Tangent Circle Mode". Ctrl+clicks
// gather circles and lines into the selection; with two of them a tangent
// scene previews, as the pointer moves, the circles touching both (or the
// common tangents of two circles), with three the circles touching all
// three, and a plain click adds the highlighted circle, arc or line as one
// undo step, then switches the mode off.

#include "tools/tangent_scene.h"
#include "tools/tangent_scene3.h"
#include "tools/tool_table.h"

#include <QString>

#include <memory>

// What the tangent panel sets; the core holds one value
// (core.toolOptions().get<TTangentOptions>()). The fixed radius comes from
// the circle tool's fixed width (TDrawingOptions), which holds a diameter.
struct TTangentOptions {
    bool on = false;             // the circle tool hands its clicks to the tangent tool
    bool commonTangent = false;  // common tangent lines instead of tangent circles
    tangent::TGeomTangentCircleFilter filter = tangent::TGeomTangentCircleFilter::All;
    bool arcMode = false;       // the arc between the touch points, not the whole circle
    bool symmetryMode = false;  // with the mirror image across the circles' centre line
};

class TTangentTool : public TTool {
public:
    TTangentTool();
    ~TTangentTool() override;

    // Rebuilds from the selection: circles (ellipses of equal width and
    // height) and lines become primitives, other selected shapes are
    // deselected; two or three make a scene, one or four and more a message.
    void updateTangentScene(TEditorCore& core);
    // Drops the scene and the message and switches the mode off (the window
    // unchecks its box and hides the panel).
    void closeTangentTool(TEditorCore& core);

    // The hint for the user ("Select one more", ...), translated; empty when
    // there is nothing to say.
    QString message() const;
    // Arc and symmetry modes count only with exactly two circles and no line.
    bool arcAndSymmetryEnabled() const { return FTwoCircles; }
    // The scene of two primitives; null when there is none.
    const tangent::TGeomTangentScene* scene() const { return FScene.get(); }
    // The scene of three primitives; null when there is none.
    const tangent::TGeomTangentScene3* scene3() const { return FScene3.get(); }

    // What the circle tool hands over while the mode is on.
    bool pointerPressed(TEditorCore& core, const TPointerEvent& event) override;
    void pointerMoving(TEditorCore& core, const TPointerEvent& event) override;
    bool leftReleased(TEditorCore& core, const TPointerEvent& event) override;
    bool repaintsOnMove(const TEditorCore&) const override { return true; }
    void paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const override;

private:
    class TCoreView;
    enum class TMessage { None, OneMore, TooMany };
    void commitTangentSceneResult(TEditorCore& core, const tangent::TGeomResolvedResult& res);
    void commitTangentScene3Result(TEditorCore& core, const tangent::TGeomResolvedTangentCircle& circle);

    std::unique_ptr<TCoreView> FView;
    std::unique_ptr<tangent::TGeomTangentScene> FScene;
    std::unique_ptr<tangent::TGeomTangentScene3> FScene3;  // at most one of the two scenes exists
    TMessage FMessage = TMessage::None;
    bool FTwoCircles = false;
};

// Whether the tangent mode is on (the circle tool hands over to it).
bool isTangentCircleMode(const TEditorCore& core);
// The tangent tool of the current tool state: the circle tool's, null under
// any other tool.
TTangentTool* tangentToolOf(TEditorCore& core);
const TTangentTool* tangentToolOf(const TEditorCore& core);
