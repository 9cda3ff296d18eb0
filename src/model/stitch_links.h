#pragma once

class TShapeList;

// After a project was read: every stitching hole whose previous-hole link
// names a shape makes that shape's next link point back at it; a link that
// names no shape becomes −1 (none). Next links are not examined on their
// own. Holes are visited in document order; a shape is edited (and so
// cloned away from any snapshot) only when its link changes. Returns how
// many links were changed.
int repairStitchLinks(TShapeList& shapes);
