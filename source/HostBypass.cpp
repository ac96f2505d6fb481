/*
 * Crossfades the processed channels in place toward the dry input delayed by the latency, and back
 * when bypass ends. The dry signal comes from the caller, and the fade carries its position from
 * block to block.
 */
#include "HostBypass.h"

#include <algorithm>

namespace velloran
{

void HostBypass::prepare (double sampleRate, int maximumBlockSize)
{
    fade.prepare (sampleRate, maximumBlockSize);
}

void HostBypass::apply (float* const* channels, int numChannels, int numSamples, const DelayedInput& dry, int latencySamples, bool bypassed) noexcept
{
    if (fade.isIdle (bypassed))
        return;

    const auto usable = dry.usableChannels (numChannels);

    if (usable <= 0)
    {
        fade.jumpTo (bypassed);
        return;
    }

    const auto latency = std::clamp (latencySamples, 0, DelayedInput::maximumLatency);
    const auto count = dry.usableSamples (numSamples);
    const auto* gains = fade.nextGains (bypassed, count);

    for (int ch = 0; ch < usable; ++ch)
        for (int i = 0; i < count; ++i)
        {
            const auto gain = gains[i];
            const auto input = dry.at (ch, i, latency);
            // With gain 0.25, output 0.8 and input 0.4 give 0.6 + 0.1 = 0.7. At exactly 1 the
            // input is copied, since 0 times a NaN or infinite output would still be NaN.
            channels[ch][i] = gain == 1.0f ? input : (1.0f - gain) * channels[ch][i] + gain * input;
        }
}

} // namespace velloran
