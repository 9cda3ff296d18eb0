#pragma once

// The stitch tool: a click on a shape end or crossing starts a seam, each
// later click on one of the offered points presses the pricking iron toward
// it, punching a row of holes linked to the last one (one undo step per
// press). While a seam is under way the pointer's moves compute the preview
// of the next press (the route along the shapes from the seam's start, the
// reach circle, ghost holes) and the paint only draws it.

#include "model/shape_ids.h"
#include "stitching/path_connection.h"
#include "stitching/press.h"
#include "tools/editor_state.h"
#include "tools/tool_table.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TVek_Path;
struct TStitchOptions;

class TStitchTool : public TTool {
public:
    TStitchTool();
    ~TStitchTool() override;

    void chosen(TEditorCore& core) override;
    bool repaintsOnMove(const TEditorCore& core) const override;
    void paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const override;
    bool escape(TEditorCore& core) override;
    // Shift shows the press without its first hole: a repaint.
    bool keyPress(TEditorCore& core, const TKeyEvent& event) override;
    bool takesEveryRelease() const override { return true; }
    void pointerMoving(TEditorCore& core, const TPointerEvent& event) override;
    const QList<TPointF>* snapCandidates() const override { return &FStitchIntersections; }
    void documentRedone(TEditorCore& core) override;
    // stitchToolClick: every left release of the stitch tool. Idle, a click
    // on a shape end or crossing starts a seam, and one elsewhere on a lone
    // closed outline rings it with holes and chooses the select tool;
    // started or pressing, a click on an end or crossing the route reaches
    // places holes along the route and ends the seam, and one on a
    // candidate presses the iron toward it; any other click changes
    // nothing. True when the click was taken.
    bool click(TEditorCore& core, const TToolClick& click) override;
    // The two clicks of a seam for a caller that knows both model points
    // (the generators): a start on p1, then p2 (holes along the route to
    // it when it is a reachable end or crossing).
    void stitchBetweenPoints(TEditorCore& core, TPointF p1, TPointF p2);

    // ---- The seam under way ---------------------------------------------------
    // Clicks taken in this seam: 0 idle, 1 started, 2 or more pressing.
    int stitchingCount() const { return FStitchingCount; }
    // The seam ends (Esc, undo, redo, load): the tool is idle again.
    void endStitchingRun();
    TPointF lastHolePosition() const { return FStitchRealLastPos; }
    // The last hole made, by identifier (kNoShape: none); looked up at use.
    TShapeId lastStitch() const { return FLastStitch; }
    int nextHoleCount() const { return FNextHoleCnt; }
    const QList<TPointF>& candidates() const { return FStitchIntersections; }

    // One press toward the model point: holes at the blade positions that
    // hold none within half the iron's pitch, each linked after the last
    // hole when it lies within 1.8 pitches of it, all in one change. The
    // iron's pitch spaces the blades and so also bounds the duplicate and
    // link tests (the typed pitch belongs to the route fitting). True when a
    // hole was made.
    bool stitchWithPrickingIron(TEditorCore& core, TPointF toward, bool shiftHeld);
    // FNextHoleCnt from the options and the seam, and the candidates of the
    // next press appended around the last hole.
    void updateNextPressCandidates(const TEditorCore& core);
    // The next press follows the iron chosen now: when another iron, blade
    // count or pitch was chosen since the candidates were worked out, they
    // are worked out again around the last hole (read at every move and
    // click, so a change takes effect at the next press).
    void followChosenIron(const TEditorCore& core);
    // The last hole is still a hole of the document and its centre lies
    // closer than 1.8 pitches to the point.
    bool isNearLastStitch(const TEditorCore& core, TPointF holeCentre, float pitch) const;
    // The document index of a hole on the active layer near the unsnapped
    // model point of a canvas point.
    std::optional<int> findStitchingHoleAtScreen(const TEditorCore& core, TPointF screen, float radius);

    // The preview the last pointer move computed.
    struct TPressPreview {
        bool shown = false;
        std::vector<TVek_Path> route;   // from the pointed vertex back to the seam's start
        TPointF reachCentre;
        float reachRadius = 0.0f;
        std::vector<TVek_Path> ghostHoles;  // without Shift: the paint leaves out the first while it is held
    };
    const TPressPreview& preview() const { return FPreview; }
    // The network the last move connected from the seam's start to the
    // sticky point; null when none or when the document changed since.
    const TVertexNetwork* network(const TEditorCore& core) const;

private:
    // stitchToolClick at a model point (screen: where it lies on the canvas).
    bool clickAt(TEditorCore& core, TPointF at, TPointF screen, std::uint32_t shift);

    int FStitchingCount = 0;
    TPointF FStitchRealOrigin;
    TPointF FStitchRealLastPos;
    TPointF FStitchNextPos;
    TPointF FStitchLastDirection;
    bool FSkipFirstStitch = false;
    int FNextHoleCnt = 0;
    TShapeId FLastStitch = kNoShape;
    QList<TPointF> FStitchIntersections;  // the next press's candidates
    // The iron the candidates were worked out for.
    struct TPressIron {
        const TPrickingIron* iron = nullptr;
        float pitch = 0.0f;
        int blades = 0;
        bool reduceOneBlade = false;
        bool operator==(const TPressIron&) const = default;
    };
    TPressIron FCandidatesIron;
    static TPressIron pressIronOf(const TStitchOptions& options);
    std::unique_ptr<TVertexNetwork> FVertexNetwork;
    // What the network was grown for: the document's revision and the
    // seam's start; the point it was last asked for, and whether it reached it.
    std::uint64_t FNetworkRevision = 0;
    TPointF FNetworkOrigin;
    std::optional<TPointF> FNetworkGoal;
    bool FNetworkConnected = false;
    TPressPreview FPreview;
    // The active layer's holes, as of a revision of the document.
    const THoleGrid& holes(const TEditorCore& core);
    THoleGrid FHoles;
    bool FHolesValid = false;
    std::uint64_t FHolesRevision = 0;
    int FHolesLayer = 0;
};
