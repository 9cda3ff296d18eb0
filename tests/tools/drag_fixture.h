// An editor core, a view the test sets (the
// identity unless changed: canvas pixels are millimetres) and shapes made
// in one line each.
#pragma once

#include "model/vek_path.h"
#include "support/fake_editor_window.h"
#include "support/editor_shapes.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "tools/shape_drag.h"

#include <gtest/gtest.h>

#include <vector>

// A shape of no kind yet in a plain style.
inline TVek_Path blankShape() { return TVek_Path(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1); }

class DragTest : public ::testing::Test {
protected:
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};

    // An empty drawing for the next case of a table.
    void reset() {
        TChange change = core.change();
        change.wholeList() = TShapeList();
        core.selection().clear();
        change.intersections().clear();
        change.commit();
        core.pointer().FSelectionCount = 0;
    }
    static TVek_Path blank() { return blankShape(); }
    int add(TVek_Path shape, bool selected) {
        const int i = addCommittedShape(core, std::move(shape));
        core.selection().set(core.document().keyAt(i), selected);
        if (selected)
            ++core.pointer().FSelectionCount;
        return i;
    }
    int line(TPointF a, TPointF b, bool selected = false) {
        TVek_Path s = blank();
        s.drawLinePath(a, b);
        return add(std::move(s), selected);
    }
    int circle(TPointF c, float d, bool selected = false) {
        TVek_Path s = blank();
        s.drawEllipsePath(c, d, d);
        return add(std::move(s), selected);
    }
    int bezier(TPointF a, TPointF c1, TPointF c2, TPointF b, bool selected = false) {
        TVek_Path s = blank();
        s.drawBezierPath(a, c1, c2, b);
        return add(std::move(s), selected);
    }
    const TVek_Path& shape(int i) const { return core.document().at(i); }

    // The dispatcher's events; button events carry the left button's bit.
    static TPointerEvent at(TPointF p, TPointerButton button = TPointerButton::None, TShiftState shift = 0) {
        return {p, p, button, shift | (button == TPointerButton::Left ? 8u : 0u)};
    }
    // Hover, press, a small move (the drag starts), move on, release.
    void drag(TPointF from, TPointF to, TShiftState shift = 0) {
        core.pboxMouseMove(at(from, TPointerButton::None, shift));
        core.pboxMouseDown(at(from, TPointerButton::Left, shift));
        core.pboxMouseMove(at(from + (to - from) * 0.02f, TPointerButton::None, shift));
        core.pboxMouseMove(at(to, TPointerButton::None, shift));
        core.pboxMouseUp(at(to, TPointerButton::Left, shift));
    }
    int steps() const { return core.history().undoCount(); }
    bool undo() { return core.undo(); }
};

inline void expectNear(TPointF actual, TPointF expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}
