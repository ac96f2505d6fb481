/*
 * Subtracts the delayed dry input from the processed channels in place, so that at full gain only
 * what the processing changed remains. Call prepare before apply, which runs on finished output.
 */
#include "DeltaMonitor.h"

#include <algorithm>

namespace velloran
{

void DeltaMonitor::prepare (double sampleRate, int maximumBlockSize)
{
    fade.prepare (sampleRate, maximumBlockSize);
}

void DeltaMonitor::apply (float* const* channels, int numChannels, int numSamples, const DelayedInput& dry, int latencySamples, bool on) noexcept
{
    if (fade.isIdle (on))
        return;

    const auto usable = dry.usableChannels (numChannels);

    if (usable <= 0)
    {
        fade.jumpTo (on);
        return;
    }

    // A latency of -3 is read as 0, and one above maximumLatency as maximumLatency.
    const auto latency = std::clamp (latencySamples, 0, DelayedInput::maximumLatency);
    const auto count = dry.usableSamples (numSamples);
    // Taken once, outside the channel loop, so channels share the same gain at each sample.
    const auto* gains = fade.nextGains (on, count);

    for (int ch = 0; ch < usable; ++ch)
        for (int i = 0; i < count; ++i)
            channels[ch][i] -= gains[i] * dry.at (ch, i, latency);
}

} // namespace velloran
