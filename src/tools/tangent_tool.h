#pragma once

// The tangent tool: a row of its own in the tool table, which the window
// shows as the ellipse page's "Tangent Circle Mode" box. Ctrl+clicks gather
// circles and lines into the selection; with two of them a tangent scene
// previews, as the pointer moves, the circles touching both (or the common
// tangents of two circles), with three the circles touching all three, and a
// plain click adds the highlighted circle, arc or line as one undo step,
// then hands back to the ellipse tool. The scenes keep the preview's state;
// the canvas paints it (canvas/tangent_painter.h).

#include "tools/tangent_scene.h"
#include "tools/tangent_scene3.h"
#include "tools/tool_table.h"

#include <QString>

#include <memory>
#include <vector>

class TVek_Path;

// What the tangent panel sets; the core holds one value
// (core.toolOptions().get<TTangentOptions>()). The fixed radius comes from
// the circle tool's fixed width (TDrawingOptions), which holds a diameter.
struct TTangentOptions {
    bool commonTangent = false;  // common tangent lines instead of tangent circles
    tangent::TGeomTangentCircleFilter filter = tangent::TGeomTangentCircleFilter::All;
    bool arcMode = false;       // the arc between the touch points, not the whole circle
    bool symmetryMode = false;  // with the mirror image across the circles' centre line
};

// What the tangent tool holds while it is the current tool: the scene of its
// picks and its hint. The tool owns it; the core keeps a weak link to it
// (TTangentLink), so the canvas, the panel and tests read it and nothing of
// it outlives the tool's state (a switch, an undo, a new document).
class TTangentConstruction {
public:
    enum class THint { None, OneMore, TooMany };

    // The scene of two primitives; null when there is none.
    const tangent::TGeomTangentScene* scene() const { return FScene.get(); }
    // The scene of three primitives; null when there is none (at most one
    // of the two exists).
    const tangent::TGeomTangentScene3* scene3() const { return FScene3.get(); }
    // What the user is told to do next (the tangent panel words it).
    THint hint() const { return FHint; }
    // Arc and symmetry modes count only with exactly two circles and no line.
    bool arcAndSymmetryEnabled() const { return FTwoCircles; }

private:
    friend class TTangentTool;
    std::unique_ptr<tangent::TGeomTangentScene> FScene;
    std::unique_ptr<tangent::TGeomTangentScene3> FScene3;
    THint FHint = THint::None;
    bool FTwoCircles = false;
};

// The core's link to the current tangent construction
// (core.toolOptions().get<TTangentLink>()).
struct TTangentLink {
    std::weak_ptr<const TTangentConstruction> current;
};

// The construction of the tangent tool now current; null under any other
// tool, and before the tool's first rebuild.
std::shared_ptr<const TTangentConstruction> tangentConstruction(const TEditorCore& core);

// Switches between the ellipse tool and the tangent tool, which share the
// ellipse button: the tool the user last chose by a button stays the one to
// come back to. A tool switch ends the tangent tool's picks.
void chooseTangentTool(TEditorCore& core, bool on);

class TTangentTool : public TTool {
public:
    TTangentTool();
    ~TTangentTool() override;

    // Rebuilds from the selection: circles (ellipses of equal width and
    // height) and lines become primitives, other selected shapes are
    // deselected; two or three make a scene, one or four and more a hint.
    void updateTangentScene(TEditorCore& core);

    // Starts from the selection.
    void chosen(TEditorCore& core) override;
    // The panel wrote new options: the scene is built again.
    void optionsChanged(TEditorCore& core) override;
    bool pointerPressed(TEditorCore& core, const TPointerEvent& event) override;
    void pointerMoving(TEditorCore& core, const TPointerEvent& event) override;
    bool leftReleased(TEditorCore& core, const TPointerEvent& event) override;
    bool repaintsOnMove(const TEditorCore&) const override { return true; }
    // Redo put back another document: the picks are taken afresh from its
    // selection, so none outlives its shape.
    void documentRedone(TEditorCore& core) override { updateTangentScene(core); }

private:
    class TCoreView;
    // The document's shapes for a result (copies: ending the tool drops the
    // scene they came from), then the tool ends.
    std::vector<TVek_Path> resultShapes(TEditorCore& core, const tangent::TGeomResolvedResult& res,
                                        bool& mirrorShown) const;
    void commitShapes(TEditorCore& core, std::vector<TVek_Path> made, bool showFirst);
    // Drops the scene and hands back to the ellipse tool: the last step of
    // a commit, as it ends this state.
    void closeTangentTool(TEditorCore& core);
    void publish(TEditorCore& core);
    // Hands a pointer step to the scene there is.
    template <class Step>
    void toScene(Step step);

    std::unique_ptr<TCoreView> FView;
    std::shared_ptr<TTangentConstruction> FHeld;
};
