/*
 * Subtracts a faded dry path from the processed output. The engine fills the buffers that
 * dryPathFor() and dryTapFor() hand out, then apply() takes them away. All three need the same
 * `on` within a block, because the fade's idle check decides both whether buffers are handed out
 * and whether they are read.
 */
#include "audio/DeltaMonitor.h"

#include <algorithm>

namespace velloran
{

void DeltaMonitor::prepare (double sampleRate, int maximumBlockSize, int numChannels)
{
    capacity = std::max (0, maximumBlockSize);
    dryPath.assign ((size_t) std::max (0, numChannels), std::vector<float> ((size_t) capacity, 0.0f));
    // These point into the inner vectors, so they are rebuilt whenever dryPath is reassigned.
    dryPathPointers.clear();
    for (auto& channel : dryPath)
        dryPathPointers.push_back (channel.data());
    dryTap.assign ((size_t) capacity, 0.0f);

    fade.prepare (sampleRate, maximumBlockSize);
    fade.jumpTo (isOn());
}

float* const* DeltaMonitor::dryPathFor (bool on, int numSamples) noexcept
{
    return isActive (on, numSamples) && ! dryPath.empty() ? dryPathPointers.data() : nullptr;
}

float* DeltaMonitor::dryTapFor (bool on, int numSamples) noexcept
{
    return isActive (on, numSamples) ? dryTap.data() : nullptr;
}

void DeltaMonitor::apply (float* const* channels, int numChannels, int numSamples, bool on, float* fundamentalTap) noexcept
{
    if (fade.isIdle (on))
        return;

    const auto usable = std::min (numChannels, (int) dryPath.size());
    // An oversized block was given no buffers, so there is nothing valid to subtract.
    if (usable <= 0 || numSamples > capacity)
    {
        fade.jumpTo (on);
        return;
    }

    const auto* gains = fade.nextGains (on, numSamples);

    for (int ch = 0; ch < usable; ++ch)
        for (int i = 0; i < numSamples; ++i)
            channels[ch][i] -= gains[i] * dryPath[(size_t) ch][(size_t) i];

    if (fundamentalTap != nullptr)
        for (int i = 0; i < numSamples; ++i)
            fundamentalTap[i] -= gains[i] * dryTap[(size_t) i];
}

} // namespace velloran
