#pragma once

#include "dsp/BandTrackerState.h"

namespace velloran::dsp
{

// Designs the split and the envelope coefficient for a rate; clears all history.
void prepareBandTracker (BandTrackerState&, double rate, double envelopeCoeff);
void clearBandTracker (BandTrackerState&);

// The baseline loop (the vector kernel table holds the one for the CPU).
void trackBandsInLanePairs (BandTrackerState&, const double* input, int numSteps, bool antiImd, const BandTrackerOutput&);

} // namespace velloran::dsp
