#include "HostBypass.h"

#include <algorithm>

namespace velloran
{

void HostBypass::prepare (double sampleRate, int maximumBlockSizeToUse, int numChannels)
{
    maximumBlockSize = std::max (0, maximumBlockSizeToUse);
    input.assign ((size_t) std::max (0, numChannels), std::vector<float> ((size_t) maximumBlockSize, 0.0f));
    history.assign ((size_t) std::max (0, numChannels), std::vector<float> ((size_t) maximumLatency, 0.0f));
    fadeStep = (float) (1.0 / std::max (1.0, 0.015 * sampleRate));
}

void HostBypass::keepInput (const float* const* channels, int numChannels, int numSamples, bool bypassed) noexcept
{
    const auto count = std::min (numSamples, maximumBlockSize);
    // Otherwise only the tail that the history keeps for the next block.
    const auto from = bypassed || fade > 0.0f ? 0 : std::max (0, count - maximumLatency);
    for (size_t ch = 0; ch < input.size() && (int) ch < numChannels; ++ch)
        std::copy (channels[ch] + from, channels[ch] + count, input[ch].begin() + from);
}

float HostBypass::delayedInput (int channel, int sample, int latency) const noexcept
{
    const auto from = sample - latency;
    return from >= 0 ? input[(size_t) channel][(size_t) from] : history[(size_t) channel][(size_t) (maximumLatency + from)];
}

void HostBypass::apply (float* const* channels, int numChannels, int numSamples, int latencySamples, bool bypassed) noexcept
{
    const auto latency = std::clamp (latencySamples, 0, maximumLatency);
    const auto count = std::min (numSamples, maximumBlockSize);
    const auto usable = std::min (numChannels, (int) input.size());

    if (bypassed || fade > 0.0f)
    {
        const auto target = bypassed ? 1.0f : 0.0f;
        auto gain = fade;

        for (int ch = 0; ch < usable; ++ch)
        {
            gain = fade;
            for (int i = 0; i < count; ++i)
            {
                gain = bypassed ? std::min (target, gain + fadeStep) : std::max (target, gain - fadeStep);
                const auto dry = delayedInput (ch, i, latency);
                channels[ch][i] = gain == 1.0f ? dry : (1.0f - gain) * channels[ch][i] + gain * dry;
            }
        }
        fade = usable > 0 ? gain : target;
    }

    // The newest maximumLatency input samples, oldest first.
    for (int ch = 0; ch < usable; ++ch)
    {
        auto& past = history[(size_t) ch];
        const auto fresh = std::min (count, maximumLatency);
        std::move (past.begin() + fresh, past.end(), past.begin());
        std::copy (input[(size_t) ch].begin() + (count - fresh), input[(size_t) ch].begin() + count, past.end() - fresh);
    }
}

} // namespace velloran
