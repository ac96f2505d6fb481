#include "HalfbandOversampler.h"

namespace velloran::dsp
{

void HalfbandOversampler::upsample (const double* input, int numSamples, double* output)
{
    // Local copies keep the filter states in registers through the loop.
    auto first = upsampler1;
    auto second = upsampler2;

    for (int i = 0; i < numSamples; ++i)
    {
        const LanePair x = loadLanes (input + 2 * i);
        const LanePair a = first.processPathA (x);
        const LanePair b = first.processPathB (x);
        double* out = output + 8 * i;
        storeLanes (out, second.processPathA (a));
        storeLanes (out + 2, second.processPathB (a));
        storeLanes (out + 4, second.processPathA (b));
        storeLanes (out + 6, second.processPathB (b));
    }

    upsampler1 = first;
    upsampler2 = second;
}

void HalfbandOversampler::downsample (const double* input, int numSamples, double* output)
{
    auto second = downsampler2;
    auto first = downsampler1;

    for (int i = 0; i < numSamples; ++i)
    {
        const double* in = input + 8 * i;
        const LanePair d0 = (second.processPathA (loadLanes (in + 2)) + second.processPathB (loadLanes (in))) * 0.5;
        const LanePair d1 = (second.processPathA (loadLanes (in + 6)) + second.processPathB (loadLanes (in + 4))) * 0.5;
        storeLanes (output + 2 * i, (first.processPathA (d1) + first.processPathB (d0)) * 0.5);
    }

    downsampler2 = second;
    downsampler1 = first;
}

void HalfbandOversampler::clear()
{
    upsampler1.clearState();
    upsampler2.clearState();
    downsampler2.clearState();
    downsampler1.clearState();
}

} // namespace velloran::dsp
