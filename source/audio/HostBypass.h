#pragma once

#include "audio/Crossfade.h"
#include "audio/DelayedInput.h"

namespace velloran
{

// The host's bypass, on top of the engine's own fade to its dry path: a
// crossfade to the input delayed by exactly the reported latency, so that
// once bypassed the output is the input, in time with the tracks beside it,
// and switching never clicks.
class HostBypass
{
public:
    // Message thread, before processing.
    void prepare (double sampleRate, int maximumBlockSize);

    // Audio thread: whether the block's whole input must be kept for apply().
    bool needsWholeInput (bool bypassed) const noexcept { return ! fade.isIdle (bypassed); }

    // Audio thread, after the engine: fades the output toward the delayed
    // input, or back, as bypassed asks.
    void apply (float* const* channels, int numChannels, int numSamples, const DelayedInput& dry, int latencySamples, bool bypassed) noexcept;

private:
    Crossfade fade; // 0 = the engine's output, 1 = the delayed input
};

} // namespace velloran
