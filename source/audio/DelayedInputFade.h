#pragma once

#include "audio/Crossfade.h"
#include "audio/DelayedInput.h"

#include <algorithm>

namespace velloran
{

// Blends the input, delayed by the reported latency, into a block that the
// engine has processed: each sample becomes mix (output, delayedInput, gain),
// with the gain following `fade` toward `on` (the host bypass's fade).
template <typename Mix>
void fadeDelayedInput (Crossfade& fade, bool on, float* const* channels, int numChannels, int numSamples, const DelayedInput& dry, int latencySamples,
                       Mix mix) noexcept
{
    if (fade.isIdle (on))
        return;

    const auto usable = dry.usableChannels (numChannels);
    if (usable <= 0)
    {
        fade.jumpTo (on);
        return;
    }

    const auto latency = std::clamp (latencySamples, 0, DelayedInput::maximumLatency);
    const auto count = dry.usableSamples (numSamples);
    const auto* gains = fade.nextGains (on, count);

    for (int ch = 0; ch < usable; ++ch)
        for (int i = 0; i < count; ++i)
            channels[ch][i] = mix (channels[ch][i], dry.at (ch, i, latency), gains[i]);
}

} // namespace velloran
