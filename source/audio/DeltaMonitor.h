#pragma once

#include "audio/Crossfade.h"
#include "audio/DelayedInput.h"

#include <atomic>

namespace velloran
{

// Listening to what the tube adds: while on, the output is the processed
// output minus the dry input delayed by the reported latency. A monitoring
// aid only: off in every new instance, never saved, never a host parameter.
// Switching crossfades like the host bypass does.
class DeltaMonitor
{
public:
    // Any thread (the editor's button).
    void setOn (bool shouldBeOn) noexcept { requested.store (shouldBeOn, std::memory_order_relaxed); }
    bool isOn() const noexcept { return requested.load (std::memory_order_relaxed); }

    // Message thread, before processing.
    void prepare (double sampleRate, int maximumBlockSize);

    // Audio thread: whether the block's whole input must be kept for apply(),
    // with the switch as read once for the block.
    bool needsWholeInput (bool on) const noexcept { return ! fade.isIdle (on); }

    // Audio thread, after the engine: takes the delayed input away from the
    // output, faded in or out as `on` asks.
    void apply (float* const* channels, int numChannels, int numSamples, const DelayedInput& dry, int latencySamples, bool on) noexcept;

private:
    std::atomic<bool> requested { false };
    Crossfade fade; // how much of the delayed input is taken away
};

} // namespace velloran
