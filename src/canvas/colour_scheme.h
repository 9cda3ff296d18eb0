#pragma once

#include "core/geometry_types.h"

class TPalletList;

// Colours and widths of the measuring aids, the selection and the offset
// previews, for one background. Field for field what the window keeps as its
// stroke definitions.
struct TSchemeStrokeDefs {
    TAlphaColor RulerColor = 0;
    TAlphaColor RulerTextColor = 0;
    TAlphaColor SelectionColor = 0;
    float SelectionThickness = 0.0f;
    float DotRadius = 0.0f;  // millimetres, of dots made by the dot tool
    float RulerThickness = 0.0f;
    TAlphaColor RulerPathColor = 0;
    TAlphaColor OffsetTempColor = 0;
    bool operator==(const TSchemeStrokeDefs&) const = default;
};

// One of the canvas's two looks: the colours that depend on the background.
struct TColourScheme {
    bool FIsBlackBackgroundMode = true;
    TAlphaColor FHandleColor = 0;
    TAlphaColor FColor_Drawing = 0;
    TAlphaColor FColor_Centerline = 0;
    // A copy of palette entry 36's colour taken at the switch; later edits of
    // the entry do not reach it until the next switch.
    TAlphaColor FColor_StitchingHole = 0;
    TAlphaColor FMandalaSectionColor = 0;
    TAlphaColor FMandalaSectionColor2 = 0;
    TSchemeStrokeDefs FStrokeDefs;
    bool operator==(const TColourScheme&) const = default;
};

// The stroke definitions of a background.
TSchemeStrokeDefs strokeDefsForBackground(bool dark);
// The whole scheme of a background; the stitching-hole colour is the
// entry's colour for that background.
TColourScheme colourSchemeFor(bool dark, const TPalletList& palette);
// The switch: the scheme for the background and every palette entry made to
// show that background's colour. Shapes keep their stored colours; they are
// painted in the entry's colour, so the look follows at the next paint.
TColourScheme applyBackgroundColorScheme(bool dark, TPalletList& palette);

// Clear colours of the surfaces that own one.
TAlphaColor canvasClearColour(bool printing, bool dark, TAlphaColor whiteBGColor);
TAlphaColor rulerClearColour(bool dark, TAlphaColor whiteBGColor);
TAlphaColor palletBoxClearColour(bool dark);
