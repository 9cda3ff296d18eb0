#pragma once

// The tools whose click steps live with the constructions and marks: each
// class hands its click to the step the feature installs in the hooks.

#include "tools/tool_table.h"

class TCenterLineTool : public TTool {
public:
    bool click(TEditorCore& core, const TToolClick& click) override;
};

// A click with Shift, Ctrl or Alt held makes no dimension.
class TDimensionTool : public TTool {
public:
    bool click(TEditorCore& core, const TToolClick& click) override;
};

// Trims (or, in notch mode, notches) at every click, a repeated one too.
class TTrimmingTool : public TTool {
public:
    bool click(TEditorCore& core, const TToolClick& click) override;
    bool clicksAgain() const override { return true; }
};

// Places its marks on every left release, before any drag ends.
class TDistanceMarkTool : public TTool {
public:
    std::optional<bool> releaseStep(TEditorCore& core, const TToolClick& click) override;
};
