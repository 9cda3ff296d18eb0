#pragma once

#include "core/geometry_types.h"
#include "geometry/path_data.h"

#include <QString>

// Where text outlines come from: a string laid out in one line in a font
// family at a size (model units per em), its top-left at the origin. Kept
// behind an interface so the layout arithmetic can be tested with glyphs of
// fixed size.
class TGlyphSource {
public:
    struct TExtent {
        float width = 0.0f;
        float height = 0.0f;
    };

    virtual ~TGlyphSource() = default;
    // Width and height of the laid-out string; an empty string has a height
    // (one line) and no width.
    virtual TExtent measure(const QString& text, const QString& family, float size) const = 0;
    // The outline of the laid-out string, its layout box from (0, 0).
    virtual TPathData outline(const QString& text, const QString& family, float size) const = 0;
};

// Glyphs from the system's fonts through Qt. A family that is not installed
// is replaced by fontconfig's best match; callers keep the name they asked for.
// Needs a QGuiApplication.
const TGlyphSource& systemGlyphSource();

struct TTextOutline {
    TPathData outline;
    float totalWidth = 0.0f;  // sum of the glyph widths, measured one by one, unstretched
    float height = 0.0f;      // height of the whole string's layout
};

// Lays out every UTF-16 unit of text on its own and places the glyphs side by
// side (radius <= 0: boxes centred vertically on startPt.y, the first starting
// at startPt.x, advancing by width × stretch), or bent round the circle of
// that radius whose leftmost point is startPt (radius > 0: glyphs centred on
// the circle, running clockwise over its top from rotationDeg, squeezed onto
// one turn when the text is longer). Never yields NaN for an empty text, a
// zero stretch or a zero radius.
TTextOutline layoutTextOutline(const TGlyphSource& glyphs, const QString& text, TPointF startPt, float fontSize,
                               float rotationDeg, const QString& family, float radius, float stretch);
