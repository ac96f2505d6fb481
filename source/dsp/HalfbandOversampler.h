#pragma once

// Each interpolator feeds its input to both paths; each decimator feeds the
// later sample of a pair to path A, the earlier to path B, and averages.

#include "dsp/HalfbandOversamplerState.h"

namespace velloran::dsp
{

// Sets the half-band coefficients and clears all history.
void prepareOversampler (HalfbandOversamplerState&);
void clearOversampler (HalfbandOversamplerState&);

// The baseline loops (the vector kernel table holds the ones for the CPU).
// Host-rate lanes in, four times as many out (element 2t + lane), and back.
void upsampleInLanePairs (HalfbandOversamplerState&, const double* input, int numSamples, double* output);
void downsampleInLanePairs (HalfbandOversamplerState&, const double* input, int numSamples, double* output);

} // namespace velloran::dsp
