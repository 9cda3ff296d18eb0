#pragma once

// The select tool and the leather simulator as the dispatcher sees them:
// they make nothing, a click picks. A click that picks nothing without Ctrl
// clears the selection and hides the intersection markers; under the leather
// simulator a closed free outline under the pointer is picked before the
// shapes over it.

#include "tools/tool_table.h"

class TSelectTool : public TTool {
public:
    void pickedNothing(TEditorCore& core, std::uint32_t shift) override;
};

class TLeatherTool : public TSelectTool {
public:
    bool picksClosedOutlinesFirst() const override { return true; }
};
