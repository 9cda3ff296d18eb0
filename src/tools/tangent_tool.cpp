#include "tools/tangent_tool.h"

#include "i18n/messages.h"
#include "model/vek_path.h"
#include "tools/drawing_steps.h"
#include "tools/drawing_tools.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/hit_testing.h"
#include "tools/selection_commands.h"
#include "tools/tool_preview.h"

#include <QPainter>

#include <cmath>
#include <numbers>

using namespace tangent;

namespace {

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
    const TEditorCore& FCore;
};

TTangentTool::TTangentTool() = default;
TTangentTool::~TTangentTool() = default;

QString TTangentTool::message() const {
    switch (FMessage) {
    case TMessage::None:
        return {};
    case TMessage::OneMore:
        return i18n::text(QStringLiteral("chkTG_OneMore"));
    case TMessage::TooMany:
        return i18n::text(QStringLiteral("chkTG_TooMany"));
    }
    return {};
}

void TTangentTool::updateTangentScene(TEditorCore& core) {
    core.pointer().Clicked_Points.clear();
    const TTangentOptions& options = core.toolOptions().get<TTangentOptions>();
    const TShapeList& doc = core.document();
    TGeomPrimitive prims[3];
    int k = 0, circles = 0, lines = 0;
    for (int i = 0; i < doc.count(); ++i) {
        const std::uint64_t key = doc.keyAt(i);
        if (!core.selection().contains(key))
            continue;
        const TVek_Path& shape = doc.at(i);
        TGeomPrimitive prim;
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
        if (k < 3)
            prims[k] = prim;
        ++k;
    }
    FTwoCircles = circles == 2 && lines == 0;
    FScene.reset();
    FScene3.reset();
    FMessage = k == 1 ? TMessage::OneMore : k >= 4 ? TMessage::TooMany : TMessage::None;
    if (k == 2) {
        if (!FView)
            FView = std::make_unique<TCoreView>(core);
        FScene = std::make_unique<TGeomTangentScene>(FView.get());
        TGeomTangentScene& scene = *FScene;
        scene.setMode(options.commonTangent ? TTangentMode::CommonTangent : TTangentMode::TangentCircle);
        scene.useSticky = true;
        scene.isSymmetryMode = options.symmetryMode && FTwoCircles;
        scene.drawEnabled = true;
        scene.drawBaseCircles = false;
        scene.highlightArc = options.arcMode && FTwoCircles;
        scene.highlightThicknessScale = 1.6f;
        scene.arcThicknessScale = 1.25f;
        const TDrawingOptions& drawing = core.toolOptions().get<TDrawingOptions>();
        scene.useFixedRadius = drawing.ellipseWidthFixed;
        scene.fixedRadius = double(drawing.ellipseWidth) / 2.0;
        scene.setCircleFilter(options.filter);
        scene.setPrimitives(prims[0], prims[1]);
        scene.mouseMove(core.pointer().FLastMousePos);
    } else if (k == 3) {
        if (!FView)
            FView = std::make_unique<TCoreView>(core);
        FScene3 = std::make_unique<tangent::TGeomTangentScene3>(FView.get());
        tangent::TGeomTangentScene3& scene = *FScene3;
        scene.useSticky = true;
        scene.isSymmetryMode = false;
        scene.drawEnabled = true;
        scene.drawBaseCircles = false;
        scene.highlightThicknessScale = 1.6f;
        scene.setThreePrimitives(prims[0], prims[1], prims[2]);
        scene.mouseMove(core.pointer().FLastMousePos);
    }
    core.toolOptionsChanged(TToolKind::Circle);
    core.requestRefresh();
}

void TTangentTool::closeTangentTool(TEditorCore& core) {
    FMessage = TMessage::None;
    FScene.reset();
    FScene3.reset();
    FTwoCircles = false;
    core.toolOptions().get<TTangentOptions>().on = false;
    // The window's switch follows the options once the change under way ends.
    core.toolOptionsChanged(TToolKind::Circle);
    core.requestRefresh();
}

bool TTangentTool::pointerPressed(TEditorCore& core, const TPointerEvent& event) {
    (void)core;
    if (FScene)
        FScene->mouseDown(event.screen);
    else if (FScene3)
        FScene3->mouseDown(event.screen);
    return false;
}

void TTangentTool::pointerMoving(TEditorCore& core, const TPointerEvent& event) {
    (void)core;
    if (FScene)
        FScene->mouseMove(event.screen);
    else if (FScene3)
        FScene3->mouseMove(event.screen);
}

bool TTangentTool::leftReleased(TEditorCore& core, const TPointerEvent& event) {
    if (event.shift & kCtrl) {
        const TPathHits hits = findPathsAtScreenPoint(core.hitScene(), false, event.screen, true, false, true);
        const TShapeList& doc = core.document();
        bool toggled = false;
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
    // The results are copies: committing drops the scene they came from.
    if (FScene) {
        if (const std::optional<TGeomResolvedResult> res = FScene->mouseUp(event.screen))
            commitTangentSceneResult(core, *res);
    } else if (FScene3) {
        if (const std::optional<tangent::TGeomResolvedTangentCircle> circle = FScene3->mouseUp(event.screen))
            commitTangentScene3Result(core, *circle);
    }
    return true;
}

void TTangentTool::commitTangentSceneResult(TEditorCore& core, const TGeomResolvedResult& res) {
    const TGeomTangentScene& scene = *FScene;
    std::vector<TVek_Path> made;
    auto circleShape = [&](const TGeomCircle& c) {
        TVek_Path shape = drawing_steps::newShapeInCurrentStyle(core);
        const float d = float(2.0 * c.radius);
        shape.drawEllipsePath(c.center, d, d);
        made.push_back(shape);
    };
    auto arcShape = [&](const TGeomResolvedArc& a) {
        TVek_Path shape = drawing_steps::newShapeInCurrentStyle(core);
        shape.drawArcPath(a.center, {a.radius, a.radius}, a.startPos, a.endPos,
                          float(a.sweepAngle * 180.0 / std::numbers::pi));
        made.push_back(shape);
    };
    auto lineShape = [&](TPointF a, TPointF b) {
        TVek_Path shape = drawing_steps::newShapeInCurrentStyle(core);
        shape.drawLinePath(a, b);
        made.push_back(shape);
    };
    bool mirrorShown = false;
    if (res.kind == TGeomResolvedKind::TangentCircle && res.tangentCircle.valid) {
        const TGeomResolvedCircle& c = res.tangentCircle;
        if (scene.highlightArc) {
            if (c.preferredArc.valid)
                arcShape(c.preferredArc);
            if (scene.isSymmetryMode)
                if (const TGeomResolvedCircle m = scene.getSymmetricalTangentCircle(c); m.preferredArc.valid)
                    arcShape(m.preferredArc);
        } else {
            circleShape(c.circle);
            if (scene.isSymmetryMode) {
                circleShape(scene.getSymmetricalCircle(c.circle));
                mirrorShown = true;
            }
        }
    } else if (res.kind == TGeomResolvedKind::CommonTangent && res.commonTangent.valid) {
        lineShape(res.commonTangent.tangentPoint1, res.commonTangent.tangentPoint2);
        if (scene.isSymmetryMode) {
            const TGeomResolvedLine m = scene.getSymmetricalCommonTangent(res.commonTangent);
            lineShape(m.tangentPoint1, m.tangentPoint2);
            mirrorShown = true;
        }
    }
    // Nothing non-finite reaches the document.
    std::erase_if(made, [](const TVek_Path& s) {
        return !isFinite(s.StartPt()) || !isFinite(s.EndPt()) || !std::isfinite(s.Width());
    });

    TChange change = core.change();
    core.selectionCommands().deselectAllShapes();
    const TDrawingOptions drawing = core.toolOptions().get<TDrawingOptions>();
    const TDrawingContext context{core, drawing};
    std::vector<TShapeId> ids;
    for (const TVek_Path& shape : made)
        ids.push_back(drawing_steps::addNewShape(context, shape, true, true));
    // The status shows the mirror image where one was made as a circle or a
    // line, else the first shape.
    if (!ids.empty() && !mirrorShown)
        core.selectionCommands().showShapeInfo(core.document().indexOfID(ids.front()));
    closeTangentTool(core);
    if (!ids.empty())
        change.commit();
}

void TTangentTool::commitTangentScene3Result(TEditorCore& core, const tangent::TGeomResolvedTangentCircle& circle) {
    TVek_Path shape = drawing_steps::newShapeInCurrentStyle(core);
    const float d = float(2.0 * circle.circle.radius);
    shape.drawEllipsePath(circle.circle.center, d, d);
    const bool usable = circle.valid && isFinite(circle.circle.center) && std::isfinite(d) && d > 0.0f;

    TChange change = core.change();
    core.selectionCommands().deselectAllShapes();
    std::optional<TShapeId> id;
    if (usable) {
        const TDrawingOptions drawing = core.toolOptions().get<TDrawingOptions>();
        id = drawing_steps::addNewShape(TDrawingContext{core, drawing}, shape, true, true);
        core.selectionCommands().showShapeInfo(core.document().indexOfID(*id));
    }
    closeTangentTool(core);
    if (id)
        change.commit();
}

void TTangentTool::paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const {
    (void)core;
    if (FScene)
        canvas.onPainter([this](QPainter& p) { FScene->paint(p); });
    else if (FScene3)
        canvas.onPainter([this](QPainter& p) { FScene3->paint(p); });
}

bool isTangentCircleMode(const TEditorCore& core) {
    return core.isToolDown(TToolKind::Circle) && core.toolOptions().get<TTangentOptions>().on;
}

TTangentTool* tangentToolOf(TEditorCore& core) {
    auto* circle = dynamic_cast<TEllipseTool*>(core.currentToolState());
    return circle ? &circle->tangent() : nullptr;
}

const TTangentTool* tangentToolOf(const TEditorCore& core) {
    const auto* circle = dynamic_cast<const TEllipseTool*>(core.currentToolState());
    return circle ? &circle->tangent() : nullptr;
}
