#pragma once

class TEditorCore;

// The demo figure: 21 lines and 2 Bézier curves clicked through the line
// and Bézier tools' own steps (raw points, nothing selected), each with its
// intersections, in one change: one undo step and one repaint. A point a
// half-made line or curve left waiting is dropped first, so the figure's
// clicks pair only with each other.
void btnAddDemoDataClick(TEditorCore& core);

// A five-pointed star, tip up, outlined by 10 lines of 50 mm in the current
// palette entry and style, each with its intersections, nothing selected;
// then the view fits the drawing. One change, one undo step.
void btnDemoStarClick(TEditorCore& core);
