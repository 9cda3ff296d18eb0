#pragma once

// Layout aids the user draws a pattern over: the golden-ratio guide (a golden
// rectangle cut into ten squares, each with its quarter of the golden
// spiral), the white-silver-ratio guide (a 1 : √2 rectangle halved ten times,
// each piece with its diagonal), and the golden spiral that replaces an arc.

class TEditorCore;

// The golden-ratio guide of a short side the user types (millimetres in
// either unit, "." as decimal point): one free outline in the current style,
// its box's top-left corner on the model point under canvas pixel (30, 30),
// the only selected shape. Cancel, or a text that is no size above 0, changes
// nothing. One change, one undo step. Returns whether a guide was added.
bool actDesignHelper_GoldenRatioExecute(TEditorCore& core);

// The same for the white-silver-ratio guide.
bool actDesignHelper_WhiteSilverRatioExecute(TEditorCore& core);

// The arc the last right click found (by identifier) gives way to ten
// quarter arcs: the first starts at its start point about its centre with its
// mean radius, turning the way it turns; each next one continues tangent to
// the one before with the radius divided by the golden ratio. Outside the
// mandala mode the arcs of an arc outside mandala sets form one new group;
// an arc of a mandala set is replaced in every section, each quarter a set
// of its own, grouped per section in the mandala mode. Nothing happens when
// the shape is no arc or has left the drawing since the click. One change,
// one undo step. Returns whether the spiral was drawn.
bool actDrawGoldenSpiralExecute(TEditorCore& core);
