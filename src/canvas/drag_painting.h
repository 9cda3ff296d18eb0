#pragma once

// What the painters draw of a drag under way: the shapes' ends as an edge
// drag moves them, the guides of a dragged circle clinging to lines, and
// the joined curve that a Shift release of a Bézier handle would mirror.
// Each hook only reads the editor core.

class QPainter;
class TEditorCore;
struct TCircleTangentSnap;
struct TPainterHooks;

// Fills the painter's drag hooks from the core.
void installDragPainterHooks(TPainterHooks& hooks, const TEditorCore& core);

// The guides: a red dotted line from the moved centre to the foot on each
// of the two nearest lines, a violet disc on a foot the circle touches.
void drawCircleTangentGuides(QPainter& painter, const TCircleTangentSnap& snap);
