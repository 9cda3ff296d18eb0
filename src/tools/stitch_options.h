#pragma once

// What the stitch tool presses with and how it fits the pitch, as the
// stitching tab and the iron tree set it. The core holds one value
// (core.toolOptions().get<TStitchOptions>()); the tab writes it, the stitch
// tool, its preview and the simulation read it.

#include "model/pricking_iron.h"

enum class TPitchMode { Auto, Fixed, SetNumber };

struct TStitchOptions {
    TPrickingIronRef FSelectedPrickingIron;  // the chosen group's own iron; null until one is chosen
    int FSelectedNumOfBlades = 1;            // holes one press makes
    bool FIsInvertedStitchMode = false;      // new holes get the mirrored blade slant
    bool reduceOneBlade = true;              // a later press overlaps the last hole by one blade
    TPitchMode pitchMode = TPitchMode::Auto;
    float fixedPitch = 1.0f;                 // mm, used in TPitchMode::Fixed
    int numOfStitchingHoles = 10;            // used in TPitchMode::SetNumber
    bool FShowStitchPattern = false;         // the thread simulation is drawn for linked holes
    bool showOddStitches = true;
    bool showEvenStitches = true;
};
