#pragma once

// The tools whose click steps live with the constructions and marks: each
// class hands its click to its step with the options its panel wrote into
// the core, and paints what the next click makes.

#include "tools/tool_table.h"

class TCenterLineTool : public TTool {
public:
    bool click(TEditorCore& core, const TToolClick& click) override;
    bool repaintsOnMove(const TEditorCore&) const override { return true; }
    // With one point taken: the point ringed and the centre lines that the
    // click at the pointer makes across the distance.
    void paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const override;
};

// Trims (or, in notch mode, notches) at every click, a repeated one too.
// The notch preview follows the pointer once the notch's mouth is held.
class TTrimmingTool : public TTool {
public:
    bool click(TEditorCore& core, const TToolClick& click) override;
    bool clicksAgain() const override { return true; }
    bool repaintsOnMove(const TEditorCore& core) const override;
};

// Places its marks on every left release, before any drag ends.
class TDistanceMarkTool : public TTool {
public:
    std::optional<bool> releaseStep(TEditorCore& core, const TToolClick& click) override;
    bool repaintsOnMove(const TEditorCore& core) const override;
    // With a run held: the held point ringed and the next mark at the pointer.
    void paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const override;
};
