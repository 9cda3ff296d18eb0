#pragma once

#include "core/geometry_types.h"
#include "core/length_format.h"

#include <QString>

#include <vector>

// The hole strap of a watch band, sized from the wearer's wrist. Millimetres.

struct TWatchBandInputs {
    float WatchLength = 44.0f;          // watch body between the band ends
    float BandWidthWatch = 24.0f;       // W, at the watch
    float BandWidthBuckle = 18.0f;      // Bw, at the buckle side
    float BuckleLength = 10.0f;         // inner length of the buckle
    float WristCircumference = 185.0f;  // w
};

// What Calculate derives; the strap is drawn from these.
struct TWatchBandCalc {
    float A_plus_B = 0;        // both straps together
    float B_Len_center = 0;    // watch end of the hole strap to its middle hole
    float B_Len_end = 0;       // watch end to the tip
    float Y_Center = 0;        // the centre line: half the watch-end width
    float EndTaperLen = 23.0f;
    float CenterToEndLen = 55.0f;
    float TotalLength = 0;     // watch body, two lug allowances of 4 and both straps
};
TWatchBandCalc calcWatchBand(const TWatchBandInputs& inputs);

// "Total len = 205.00 mm" in the settings' unit.
QString watchBandTotalText(const TWatchBandCalc& calc, const TLengthFormatSettings& settings);

// One shape of the strap, in drawing order: the outline, five holes, the tab's
// edges on the current palette entry, then the fold, tab end and centre line
// on the guide entry.
struct TWatchBandItem {
    bool dot = false;
    TPointF from, to;     // a dot's centre is `from`
    float radius = 0;     // dots: 0.5
    bool guide = false;   // drawn on the guide palette entry
};
inline constexpr int kWatchBandGuidePalletIndex = 4;
inline constexpr int kWatchBandFinalPalletIndex = 0;

std::vector<TWatchBandItem> watchBandShapes(const TWatchBandInputs& inputs, const TWatchBandCalc& calc);

// A rounding of radius FTaperR between the band edge and the taper line from
// the origin: its tangent points and centre.
class TWatchBand {
public:
    float FTaperLen = 20.0f;
    float FBuckleWid = 20.0f;
    float FWatchInnerWid = 24.0f;
    float FTaperR = 30.0f;
    float FBandTipR = 2.0f;

    TPointF FBtIs;
    float FRadTip = 0, FRadTaper = 0, FRadToBtIs = 0;
    TPointF FTaperClippingP1, FTaperCircleP, FTaperClippingP2;

    void calcDimensions();
};
