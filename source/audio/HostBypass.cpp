/*
 * Supplies the mix rule with which fadeDelayedInput() blends output and delayed input.
 */
#include "audio/HostBypass.h"

#include "audio/DelayedInputFade.h"

namespace velloran
{

void HostBypass::prepare (double sampleRate, int maximumBlockSize)
{
    fade.prepare (sampleRate, maximumBlockSize);
}

void HostBypass::apply (float* const* channels, int numChannels, int numSamples, const DelayedInput& dry, int latencySamples, bool bypassed) noexcept
{
    // At gain 1 the input passes unmixed, since 0 * output would still be NaN for a non-finite
    // output.
    fadeDelayedInput (fade, bypassed, channels, numChannels, numSamples, dry, latencySamples,
                      [] (float output, float input, float gain) { return gain == 1.0f ? input : (1.0f - gain) * output + gain * input; });
}

} // namespace velloran
