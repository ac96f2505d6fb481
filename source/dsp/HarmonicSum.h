#pragma once

#include "dsp/HarmonicSumState.h"

namespace velloran::dsp
{

// Sets the DC blockers' pole and the smoothing coefficient; clears all history.
void prepareHarmonicSum (HarmonicSumState&, double dcPole, double smoothingCoeff);
void clearHarmonicSum (HarmonicSumState&);

// The baseline loop (the vector kernel table holds the one for the CPU). With
// anti-IMD the three bands are blocked, summed and smoothed, and the smoothed
// sums are used; without, the full band is blocked and used, and smoothed alongside.
void sumHarmonicsInLanePairs (HarmonicSumState&, const HarmonicSumArrays&, int numSteps, bool antiImd);

} // namespace velloran::dsp
