#pragma once

// The click drawing tools as the dispatcher sees them: one class per tool
// button, each handing its accepted clicks to its step with the options its
// panel wrote into the core, and painting what the next click makes from the
// same constraints. In mandala mode the completing click makes a mandala set
// instead.

#include "tools/drawing_steps.h"
#include "tools/tool_table.h"

class TLineTool : public TTool {
public:
    explicit TLineTool(bool rectMode) : FRectMode(rectMode) {}
    bool click(TEditorCore& core, const TToolClick& click) override;
    bool repaintsOnMove(const TEditorCore&) const override { return true; }
    void paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const override;

private:
    bool FRectMode;
};

class TEllipseTool : public TTool {
public:
    bool click(TEditorCore& core, const TToolClick& click) override;
    bool repaintsOnMove(const TEditorCore&) const override { return true; }
    void paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const override;
};

class TArcTool : public TTool {
public:
    bool click(TEditorCore& core, const TToolClick& click) override;
    bool repaintsOnMove(const TEditorCore&) const override { return true; }
    void paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const override;
};

class TDotTool : public TTool {
public:
    bool click(TEditorCore& core, const TToolClick& click) override;
    bool repaintsOnMove(const TEditorCore&) const override { return true; }
};

class TBezierTool : public TTool {
public:
    bool click(TEditorCore& core, const TToolClick& click) override;
    bool repaintsOnMove(const TEditorCore&) const override { return true; }
    void paintPreview(const TEditorCore& core, TToolPreviewCanvas& canvas) const override;
};

// A click on no shape starts a new text there; a click on a shape is left
// to picking (which opens a text for editing).
class TTextTool : public TTool {
public:
    bool click(TEditorCore& core, const TToolClick& click) override;
    void pickedNothing(TEditorCore& core, std::uint32_t shift) override;
};
