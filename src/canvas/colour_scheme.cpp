/*
 * Maps one flag, dark or light background, to fixed ARGB colours and line widths. The stroke
 * definitions are built first-hand and nested in the scheme; the switch flips the palette and then
 * builds the scheme from it, while the clear colours are worked out apart from both.
 */
#include "canvas/colour_scheme.h"

#include "model/draw_pallet.h"

TSchemeStrokeDefs strokeDefsForBackground(bool dark) {
    TSchemeStrokeDefs d;
    d.RulerColor = dark ? 0xFFFFA500 : 0xFFFF8C00;
    d.RulerTextColor = dark ? 0xFFFFFFFF : 0xFF333333;
    d.SelectionColor = 0xFFFF5500;
    d.SelectionThickness = 2.0f;
    d.DotRadius = 0.45f;
    d.RulerThickness = 1.0f;
    d.RulerPathColor = 0xFF0000FF;
    d.OffsetTempColor = dark ? 0xFFFF00FF : 0xFFBB00BB;
    return d;
}

TColourScheme colourSchemeFor(bool dark, const TPalletList& palette) {
    TColourScheme s;
    s.FIsBlackBackgroundMode = dark;
    s.FHandleColor = dark ? 0xFFFFFFFF : 0xFF666666;
    s.FColor_Drawing = dark ? 0xFF00FFFF : 0xFF00BBBB;
    s.FColor_Centerline = dark ? 0xFFFFC0CB : 0xFFFF4500;
    // Reads the entry's colour for the requested background directly, so the result does not
    // depend on which background the palette is currently switched to.
    const TDrawPallet& holes = palette.at(TPalletList::kStitchingHole);
    s.FColor_StitchingHole = dark ? holes.FColor_BlackMode : holes.FColor_WhiteMode;
    s.FMandalaSectionColor = dark ? 0xFFFFFFFF : 0xFFA9A9A9;
    s.FMandalaSectionColor2 = 0xFFFF0000;
    s.FStrokeDefs = strokeDefsForBackground(dark);
    return s;
}

TColourScheme applyBackgroundColorScheme(bool dark, TPalletList& palette) {
    palette.setBlackBackgroundMode(dark);
    return colourSchemeFor(dark, palette);
}

// Printing is tested before dark, so a dark canvas still prints on white: with both set the result
// is 0xFFFFFFFF, not black.
TAlphaColor canvasClearColour(bool printing, bool dark, TAlphaColor whiteBGColor) {
    if (printing)
        return 0xFFFFFFFF;
    return dark ? 0xFF000000 : whiteBGColor;
}

TAlphaColor rulerClearColour(bool dark, TAlphaColor whiteBGColor) { return dark ? 0xFF303030 : whiteBGColor; }

TAlphaColor palletBoxClearColour(bool dark) { return dark ? 0xFF000000 : 0xFFFFFFFF; }
