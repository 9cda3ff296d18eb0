#pragma once

#include "model/pricking_iron_group.h"
#include "tools/prompts.h"

class TEditorCore;

// The pattern of a pass case (a card holder) of that size, added in one
// change on the active layer in the current palette entry and style, nothing
// selected, in this order:
//   1. the outline: one closed outline across the case's width with corners
//      of the corner radius, the seam allowance and the radius beyond the
//      slot and the last holes, around every other piece;
//   2. the seam lines, dashed: both sides from the bottom seam down to the
//      end of the side seams, and the bottom seam between them;
//   3., 4. a column of stitching holes along each side seam, from the
//      bottom seam toward larger y, one pitch apart; the first and last hole
//      with the round 3 mm iron (the chosen iron when there is none), the
//      others with the chosen iron;
//   5. the bottom seam's holes between the columns, turned 90 degrees;
//   6. the curved pocket edge; 7. the U-shaped thumb cut-out; 8. the
//      rounded lanyard slot.
// The width inside the seam allowances is a whole number of pitches. The
// view then shows the case at 2.8 pixels per millimetre with the origin at
// (340, 160). Without any iron the user is told and nothing changes.
void addPassCase(TEditorCore& core, const TPrickingIronGroups& irons, const TPasscaseSize& size);

// The pass-case command: asks for the size, then adds the case; Cancel
// changes nothing.
void btnAddCaseClick(TEditorCore& core, const TPrickingIronGroups& irons);
