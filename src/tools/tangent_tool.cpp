/*
 * Turns the selected circles and lines into a construction, and the construction's highlighted
 * result into document shapes. Each rebuild reads the selection, puts a scene for two or three
 * primitives into the construction the tool holds, and links the core to it. Pointer events go to
 * whichever scene exists; a release without Ctrl takes the scene's result, has it made into paths
 * and commits them. A release with Ctrl changes the selection and rebuilds instead. The commit
 * finishes by switching tools, which ends this object's state, so no member may be used after it.
 */
#include "tools/tangent_tool.h"

#include "i18n/messages.h"
#include "model/vek_path.h"
#include "tools/drawing_steps.h"
#include "tools/editor_core.h"
#include "tools/hit_testing.h"
#include "tools/selection_commands.h"

#include <cmath>
#include <numbers>

using namespace tangent;

namespace {

// The bit of event.shift that tells a picking click from one that takes the result.
constexpr std::uint32_t kCtrl = 4;

}  // namespace

// The scene's conversions are the canvas's own: model to canvas pixels, and
// back snapped to a sticky point within 5 pixels unless Ctrl is held.
class TTangentTool::TCoreView : public TTangentSceneView {
public:
    explicit TCoreView(const TEditorCore& core) : FCore(core) {}
    TPointF realToVirtual(TPointF real) const override { return FCore.view().realToScreen(real); }
    TPointF virtualToReal(TPointF canvas, bool useSticky, bool) const override {
        return useSticky ? FCore.screenToRealSnapped(canvas) : FCore.view().screenToReal(canvas);
    }

private:
    // Held by reference, so the core must outlive this view and the scenes that point at it.
    const TEditorCore& FCore;
};

// The returned pointer keeps the construction object alive, but not its contents: the tool empties
// it when it closes or is destroyed.
std::shared_ptr<const TTangentConstruction> tangentConstruction(const TEditorCore& core) {
    return core.toolOptions().get<TTangentLink>().current.lock();
}

void chooseTangentTool(TEditorCore& core, bool on) {
    // Already as wanted. Turning the tool off while another tool is current therefore does not
    // force the ellipse tool on the user.
    if (core.isToolDown(TToolKind::Tangent) == on)
        return;
    const TEditorCore::THeldRefresh held(core);
    // Read before the switch and written back after it, so whatever selectTool records as the last
    // used tool does not stay.
    const std::optional<TToolKind> lastUsed = core.pointer().FLastUsedTool;
    core.selectTool(on ? TToolKind::Tangent : TToolKind::Circle);
    core.pointer().FLastUsedTool = lastUsed;
    // The window's box and panel follow once the action under way ends.
    core.toolOptionsChanged(TToolKind::Tangent);
}

TTangentTool::TTangentTool() : FHeld(std::make_shared<TTangentConstruction>()) {}
// Whoever still holds the construction finds it empty.
TTangentTool::~TTangentTool() { *FHeld = TTangentConstruction(); }

// The link is weak, so FHeld alone decides how long the construction lives; publishing again at
// each rebuild stores the same object.
void TTangentTool::publish(TEditorCore& core) { core.toolOptions().get<TTangentLink>().current = FHeld; }

void TTangentTool::chosen(TEditorCore& core) { updateTangentScene(core); }

void TTangentTool::optionsChanged(TEditorCore& core) { updateTangentScene(core); }

void TTangentTool::updateTangentScene(TEditorCore& core) {
    publish(core);
    core.pointer().Clicked_Points.clear();
    const TTangentOptions& options = core.toolOptions().get<TTangentOptions>();
    const TShapeList& doc = core.document();
    TGeomPrimitive prims[3];
    int k = 0, circles = 0, lines = 0;
    // Walks the document, not the selection, so the primitives come in document order whatever the
    // order of the clicks, and deselecting a shape inside the loop does not disturb the iteration.
    for (int i = 0; i < doc.count(); ++i) {
        const std::uint64_t key = doc.keyAt(i);
        if (!core.selection().contains(key))
            continue;
        const TVek_Path& shape = doc.at(i);
        TGeomPrimitive prim;
        // Width and height may differ by up to 0.001: 10 by 10.0005 counts as a circle of radius
        // 5, while 10 by 10.01 is deselected below.
        if (shape.ShapeType() == shape_kind::Ellipse && std::fabs(shape.Width() - shape.Height()) <= 0.001f) {
            prim = TGeomPrimitive::fromCircle({shape.Center(), shape.Width() / 2.0});
            ++circles;
        } else if (shape.ShapeType() == shape_kind::Line) {
            prim = TGeomPrimitive::fromLine({shape.StartPt(), shape.EndPt()});
            ++lines;
        } else {
            core.selection().deselect(key);
            continue;
        }
        // Only three primitives are stored, but k goes on counting, so that a fourth pick is
        // noticed and gives the TooMany hint instead of a scene.
        if (k < 3)
            prims[k] = prim;
        ++k;
    }
    TTangentConstruction& held = *FHeld;
    // A circle and a line also make k == 2, but leave this false, which turns symmetry and arc
    // mode off below whatever the options say.
    held.FTwoCircles = circles == 2 && lines == 0;
    // Both scenes go before one is built, which keeps at most one alive. With no, one or more than
    // three primitives both stay null and pointer events do nothing.
    held.FScene.reset();
    held.FScene3.reset();
    using THint = TTangentConstruction::THint;
    held.FHint = k == 1 ? THint::OneMore : k >= 4 ? THint::TooMany : THint::None;
    // Made once and kept for later rebuilds; the scenes hold a plain pointer to it.
    if ((k == 2 || k == 3) && !FView)
        FView = std::make_unique<TCoreView>(core);
    if (k == 2) {
        held.FScene = std::make_unique<TGeomTangentScene>(FView.get());
        TGeomTangentScene& scene = *held.FScene;
        scene.setMode(options.commonTangent ? TTangentMode::CommonTangent : TTangentMode::TangentCircle);
        scene.isSymmetryMode = options.symmetryMode && held.FTwoCircles;
        scene.highlightArc = options.arcMode && held.FTwoCircles;
        const TDrawingOptions& drawing = core.toolOptions().get<TDrawingOptions>();
        scene.useFixedRadius = drawing.ellipseWidthFixed;
        // The width is a diameter: 30 gives a fixed radius of 15.
        scene.fixedRadius = double(drawing.ellipseWidth) / 2.0;
        scene.setCircleFilter(options.filter);
        scene.setPrimitives(prims[0], prims[1]);
        scene.mouseMove(core.pointer().FLastMousePos);
    } else if (k == 3) {
        held.FScene3 = std::make_unique<TGeomTangentScene3>(FView.get());
        TGeomTangentScene3& scene = *held.FScene3;
        scene.setThreePrimitives(prims[0], prims[1], prims[2]);
        // Setting the primitives solves nothing; this move solves the circles and highlights one
        // for the last pointer position, so the preview need not wait for the next real move.
        scene.mouseMove(core.pointer().FLastMousePos);
    }
    core.toolOptionsChanged(TToolKind::Tangent);
    core.requestRefresh();
}

void TTangentTool::closeTangentTool(TEditorCore& core) {
    FHeld->FHint = TTangentConstruction::THint::None;
    FHeld->FScene.reset();
    FHeld->FScene3.reset();
    FHeld->FTwoCircles = false;
    core.requestRefresh();
    // Last: the switch ends this state.
    chooseTangentTool(core, false);
}

// The step is a generic lambda because it must compile for both scene types. It runs on one scene
// at most.
template <class Step>
void TTangentTool::toScene(Step step) {
    if (FHeld->FScene)
        step(*FHeld->FScene);
    else if (FHeld->FScene3)
        step(*FHeld->FScene3);
}

bool TTangentTool::pointerPressed(TEditorCore&, const TPointerEvent& event) {
    toScene([&](auto& scene) { scene.mouseDown(event.screen); });
    return false;
}

void TTangentTool::pointerMoving(TEditorCore&, const TPointerEvent& event) {
    toScene([&](auto& scene) { scene.mouseMove(event.screen); });
}

bool TTangentTool::leftReleased(TEditorCore& core, const TPointerEvent& event) {
    // A Ctrl release never reaches the scene's mouseUp, so picking cannot commit a result.
    if (event.shift & kCtrl) {
        const TPathHits hits = findPathsAtScreenPoint(core.hitScene(), false, event.screen, true, false, true);
        const TShapeList& doc = core.document();
        bool toggled = false;
        // Every ellipse or line among the hits is toggled. An ellipse that is not a circle passes
        // here too, and the rebuild deselects it again.
        for (int i : hits.shapes) {
            const QString& kind = doc.at(i).ShapeType();
            if (kind != shape_kind::Ellipse && kind != shape_kind::Line)
                continue;
            const std::uint64_t key = doc.keyAt(i);
            core.selection().set(key, !core.selection().contains(key));
            toggled = true;
        }
        if (toggled)
            updateTangentScene(core);
        return true;
    }
    // A result ends this state: nothing of it is touched after the commit.
    bool mirrorShown = false;
    if (FHeld->FScene) {
        if (const std::optional<TGeomResolvedResult> res = FHeld->FScene->mouseUp(event.screen)) {
            // The shapes must be made before the commit, as resultShapes reads the modes and
            // mirror images from the scene that the commit drops.
            std::vector<TVek_Path> made = resultShapes(core, *res, mirrorShown);
            commitShapes(core, std::move(made), !mirrorShown);
        }
    } else if (FHeld->FScene3) {
        if (const std::optional<TGeomResolvedTangentCircle> circle = FHeld->FScene3->mouseUp(event.screen)) {
            // Wrapped as a two-primitive result so that both kinds of scene share resultShapes.
            // The arc stays unset, and is not read since FScene is null here.
            TGeomResolvedResult res;
            res.kind = TGeomResolvedKind::TangentCircle;
            res.tangentCircle.valid = circle->valid;
            res.tangentCircle.circle = circle->circle;
            commitShapes(core, resultShapes(core, res, mirrorShown), true);
        }
    }
    return true;
}

// The caller must set mirrorShown to false first: it is only ever raised here. An invalid result
// gives an empty list.
std::vector<TVek_Path> TTangentTool::resultShapes(TEditorCore& core, const TGeomResolvedResult& res,
                                                  bool& mirrorShown) const {
    std::vector<TVek_Path> made;
    auto shapeOf = [&](auto draw) {
        TVek_Path shape = drawing_steps::newShapeInCurrentStyle(core);
        draw(shape);
        made.push_back(std::move(shape));
    };
    auto circleShape = [&](const TGeomCircle& c) {
        // Ellipses are drawn by width and height, so a radius of 7.5 becomes 15 by 15.
        const float d = float(2.0 * c.radius);
        shapeOf([&](TVek_Path& s) { s.drawEllipsePath(c.center, d, d); });
    };
    auto arcShape = [&](const TGeomResolvedArc& a) {
        shapeOf([&](TVek_Path& s) {
            // The sweep comes in radians and is passed in degrees: pi / 2 becomes 90.
            s.drawArcPath(a.center, {a.radius, a.radius}, a.startPos, a.endPos,
                          float(a.sweepAngle * 180.0 / std::numbers::pi));
        });
    };
    auto lineShape = [&](TPointF a, TPointF b) { shapeOf([&](TVek_Path& s) { s.drawLinePath(a, b); }); };
    // The mirror images exist only in the scene of two shapes.
    const TGeomTangentScene* scene = FHeld->FScene.get();
    // True only with a non-null scene, which the mirror branches below rely on when they call it.
    const bool mirror = scene && scene->isSymmetryMode;
    if (res.kind == TGeomResolvedKind::TangentCircle && res.tangentCircle.valid) {
        const TGeomResolvedCircle& c = res.tangentCircle;
        if (scene && scene->highlightArc) {
            // Each arc is checked on its own, so arc mode may yield two, one or no shapes. It
            // leaves mirrorShown false, and the commit then shows the first shape's info.
            if (c.preferredArc.valid)
                arcShape(c.preferredArc);
            if (mirror)
                if (const TGeomResolvedCircle m = scene->getSymmetricalTangentCircle(c); m.preferredArc.valid)
                    arcShape(m.preferredArc);
        } else {
            circleShape(c.circle);
            if (mirror) {
                circleShape(scene->getSymmetricalCircle(c.circle));
                mirrorShown = true;
            }
        }
    } else if (res.kind == TGeomResolvedKind::CommonTangent && res.commonTangent.valid) {
        lineShape(res.commonTangent.tangentPoint1, res.commonTangent.tangentPoint2);
        if (mirror) {
            const TGeomResolvedLine m = scene->getSymmetricalCommonTangent(res.commonTangent);
            lineShape(m.tangentPoint1, m.tangentPoint2);
            mirrorShown = true;
        }
    }
    return made;
}

void TTangentTool::commitShapes(TEditorCore& core, std::vector<TVek_Path> made, bool showFirst) {
    // Nothing non-finite or without size reaches the document.
    std::erase_if(made, [](const TVek_Path& s) {
        // The size test is for ellipses alone, since a horizontal or vertical line may well lack
        // an extent.
        return !isFinite(s.StartPt()) || !isFinite(s.EndPt()) || !std::isfinite(s.Width()) ||
               (s.ShapeType() == shape_kind::Ellipse && !(s.Width() > 0.0f));
    });
    {
        // The block ends the change before closeTangentTool switches the tool. If every shape was
        // filtered out, nothing is committed, yet the tool still closes.
        TChange change = core.change();
        core.selectionCommands().deselectAllShapes();
        const TDrawingOptions drawing = core.toolOptions().get<TDrawingOptions>();
        const TDrawingContext context{core, drawing};
        std::vector<TShapeId> ids;
        for (const TVek_Path& shape : made)
            ids.push_back(drawing_steps::addNewShape(context, shape, true, true));
        // The status shows the mirror image where one was made as a circle
        // or a line, else the first shape.
        if (!ids.empty() && showFirst)
            core.selectionCommands().showShapeInfo(core.document().indexOfID(ids.front()));
        if (!ids.empty())
            change.commit();
    }
    closeTangentTool(core);
}
