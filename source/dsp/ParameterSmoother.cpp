/*
 * Glides the block parameters toward their targets one sample at a time and records every step in
 * arrays for the audio stages. resize must come first, since advance writes by index unchecked;
 * the glide state carries over between calls.
 */
#include "dsp/ParameterSmoother.h"

namespace velloran::dsp
{

void ParameterTrack::resize (std::size_t numSamples)
{
    // advance leaves rumbleShare and eqShare alone; TubeEqFades fills them afterwards from
    // eqAmount.
    for (auto* array : { &normalisation, &mix, &outputGain, &eqAmount, &harmonicGain, &fundamentalGain, &rumbleShare, &eqShare })
        array->resize (numSamples);
    for (auto& array : weights)
        array.resize (numSamples);
    for (auto& array : spreadWeights)
        array.resize (2 * numSamples);
    spreadNormalisation.resize (2 * numSamples);
    spreadMix.resize (2 * numSamples);
}

void ParameterSmoother::advance (const ParameterTargets& targets, int numSamples, bool spreadOverLanes, ParameterTrack& track)
{
    const double c = coeff;
    auto v = values;
    // With c = 0.01, a jump from 0 to 1 gives 0.01, then 0.0199.
    const auto glide = [c] (double& value, double target) { value = value + (target - value) * c; };

    for (int i = 0; i < numSamples; ++i)
    {
        for (int k = 0; k < 4; ++k)
        {
            glide (v.weights[size_t (k)], targets.weights[size_t (k)]);
            track.weights[k][size_t (i)] = v.weights[size_t (k)];
        }
        glide (v.mix, targets.mix);
        glide (v.outputGain, targets.outputGain);
        glide (v.normalisation, targets.normalisation);
        glide (v.eqAmount, targets.eqAmount);

        const auto s = size_t (i);
        track.normalisation[s] = v.normalisation;
        track.mix[s] = v.mix;
        track.outputGain[s] = v.outputGain;
        track.eqAmount[s] = v.eqAmount;
        // Splits the dry/wet mix into two gains: normalisation 0.8 at mix 0.5 gives harmonics 0.4
        // and the fundamental 0.9.
        const double m = v.normalisation * v.mix;
        track.harmonicGain[s] = m;
        track.fundamentalGain[s] = 1.0 - v.mix + m;
    }
    values = v;

    // Without the spread, the two-lane arrays keep what an earlier call left.
    if (! spreadOverLanes)
        return;

    for (size_t i = 0; i < size_t (numSamples); ++i)
    {
        for (int k = 0; k < 4; ++k)
            track.spreadWeights[k][2 * i] = track.spreadWeights[k][2 * i + 1] = track.weights[k][i];
        track.spreadNormalisation[2 * i] = track.spreadNormalisation[2 * i + 1] = track.normalisation[i];
        track.spreadMix[2 * i] = track.spreadMix[2 * i + 1] = track.mix[i];
    }
}

} // namespace velloran::dsp
