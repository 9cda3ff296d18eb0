#pragma once

// The dice cup: a leather cup (a cone frustum, or a cylinder) from its
// measurements: the side wall's flat development, the round bottom piece,
// their stitching lines, the marks of the side seam and the stitching holes.

class TEditorCore;

// Millimetres, as the designer's boxes give them.
struct TDiceCupInputs {
    float topDiameter = 60.0f;      // Dt: inner diameter at the top
    float bottomDiameter = 50.0f;   // Db: inner diameter at the bottom
    float height = 90.0f;           // h
    float leatherThickness = 2.0f;  // t: of the side wall
    float offsetBottom = 3.0f;      // sb: the bottom piece's stitching line inside its edge
    float offsetSeam = 2.5f;        // ss: the side seam's stitching line from the wall's ends
    float offsetLower = 3.0f;       // sd: the wall's lower stitching line
    float offsetUpper = 3.0f;       // st: the wall's upper stitching line
    float compensation = 0.58f;     // f: the share of the thickness the diameters grow by, per side
    bool stitchTopRim = true;       // holes on the upper stitching line too
};

// Draws the cup right of everything drawn, its wall's top at y = 0, in one
// change (one undo step), then fits the view:
// - the wall: its outer edge, its radial edge, its inner edge (for a cylinder
//   the top side, the far end, the bottom side) in the current style and the
//   closing edge from the first's start to the third's end;
// - in palette entry 3's style the lower stitching line sd inside the edge
//   the bottom is sewn to (the inner arc, or the outer one of a cup wider at
//   the bottom) and the upper one st inside the other, the four seam marks
//   ss from their ends, and the two seam lines between the marks;
// - the bottom disc (uncompensated Db) 4 mm left of the inner edge's end,
//   and its stitching ring sb inside it in entry 3's style;
// - holes: the ring by the stitch options' pitch, the lower line with as
//   many holes as the ring, the upper line (when asked) and the seam lines
//   at an automatically fitted pitch.
// Every outline gets its intersections as it is added. The stitch options,
// the marking options and the palette choice are as before afterwards.
// Values it cannot draw (a ring of no size, stitching lines that do not fit
// the wall, a wall wider than a quarter turn, seam marks that find no line,
// no pricking iron chosen) are told, and nothing is added. Returns whether
// the cup was drawn.
bool actMakeDiceCupExecute(TEditorCore& core, const TDiceCupInputs& cup);
