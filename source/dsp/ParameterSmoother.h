#pragma once

// The 15 ms one-pole glides of the block parameters, advanced sample by
// sample into block arrays, so every sample sees the value it would see if
// the whole engine ran sample by sample.

#include "dsp/ScratchArray.h"

#include <array>

namespace velloran::dsp
{

struct ParameterTargets
{
    std::array<double, 4> weights;
    double normalisation, mix, outputGain, eqAmount;
};

// One block of smoothed values, one entry per host sample.
struct ParameterTrack
{
    ScratchArray weights[4], normalisation, mix, outputGain, eqAmount;
    ScratchArray harmonicGain;    // normalisation x mix: a harmonic's share of the output
    ScratchArray fundamentalGain; // 1 - mix + normalisation x mix: the input's share

    // The tube EQ's switching fades (TubeEqFades), which follow eqAmount.
    ScratchArray rumbleShare, eqShare;

    // The same values spread over the two lanes of a host-rate block.
    ScratchArray spreadWeights[4], spreadNormalisation, spreadMix;

    void resize (std::size_t numSamples);
};

class ParameterSmoother
{
public:
    void setCoefficient (double c) { coeff = c; }
    void snapTo (const ParameterTargets& targets) { values = targets; }

    // Advances numSamples steps toward the targets; spreads over lanes only when asked.
    void advance (const ParameterTargets& targets, int numSamples, bool spreadOverLanes, ParameterTrack& track);

private:
    double coeff = 0.01;
    ParameterTargets values { { 0.0, 0.0, 0.0, 0.0 }, 1.0, 1.0, 1.0, 0.0 };
};

} // namespace velloran::dsp
