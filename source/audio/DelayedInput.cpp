/*
 * Delays the input by plain indexing: keep() copies the block in, at() reads it and falls back to
 * history for negative positions, and advance() rolls the block's tail into history. They must run
 * in that order for each block, since at() needs the history of the blocks before.
 */
#include "audio/DelayedInput.h"

#include <algorithm>

namespace velloran
{

void DelayedInput::prepare (int maximumBlockSizeToUse, int numChannels)
{
    maximumBlockSize = std::max (0, maximumBlockSizeToUse);
    input.assign ((size_t) std::max (0, numChannels), std::vector<float> ((size_t) maximumBlockSize, 0.0f));
    history.assign ((size_t) std::max (0, numChannels), std::vector<float> ((size_t) maximumLatency, 0.0f));
}

void DelayedInput::keep (const float* const* channels, int numChannels, int numSamples, bool wholeBlock) noexcept
{
    const auto count = usableSamples (numSamples);
    // For 512 samples only 496 to 511 are copied, at their own indexes, which is all advance()
    // reads.
    const auto from = wholeBlock ? 0 : std::max (0, count - maximumLatency);
    for (int ch = 0; ch < usableChannels (numChannels); ++ch)
        std::copy (channels[ch] + from, channels[ch] + count, input[(size_t) ch].begin() + from);
}

float DelayedInput::at (int channel, int sample, int latency) const noexcept
{
    const auto from = sample - latency;
    // Sample 2 at latency 5 gives from = -3, so history[13].
    return from >= 0 ? input[(size_t) channel][(size_t) from] : history[(size_t) channel][(size_t) (maximumLatency + from)];
}

int DelayedInput::usableChannels (int numChannels) const noexcept
{
    return std::min (numChannels, (int) input.size());
}

int DelayedInput::usableSamples (int numSamples) const noexcept
{
    return std::min (numSamples, maximumBlockSize);
}

void DelayedInput::advance (int numChannels, int numSamples) noexcept
{
    const auto count = usableSamples (numSamples);
    const auto fresh = std::min (count, maximumLatency);

    for (int ch = 0; ch < usableChannels (numChannels); ++ch)
    {
        auto& past = history[(size_t) ch];
        // With 4 fresh samples, the 12 newest old ones move to the front first.
        std::move (past.begin() + fresh, past.end(), past.begin());
        std::copy (input[(size_t) ch].begin() + (count - fresh), input[(size_t) ch].begin() + count, past.end() - fresh);
    }
}

} // namespace velloran
