#pragma once

#include "audio/Crossfade.h"

#include <atomic>
#include <vector>

namespace velloran
{

// Listening to what the tube adds: while on, the output is the processed
// output minus what the same path gives the input with nothing added (its
// oversampling filters and output trim, which the engine computes beside the
// output; see VelloranEngine::process). So with nothing added it is silence
// at every frequency, and everything the harmonic stage, auto-gain, the
// ceiling, MIX and Tube EQ change is heard, at the output's level.
// A monitoring aid only: off in every new instance, never saved, never a
// host parameter. Switching crossfades like the host bypass does.
class DeltaMonitor
{
public:
    // Any thread (the editor's button).
    void setOn (bool shouldBeOn) noexcept { requested.store (shouldBeOn, std::memory_order_relaxed); }
    bool isOn() const noexcept { return requested.load (std::memory_order_relaxed); }

    // Message thread, before processing: sizes the dry path for blocks of up
    // to maximumBlockSize samples, and settles the switch where it stands (a
    // fresh start has nothing to fade from).
    void prepare (double sampleRate, int maximumBlockSize, int numChannels);

    // Audio thread, before the engine, with the switch as read once for the
    // block: where the engine writes the block's dry path (one array per
    // channel) and its dry tap, or null while the monitor is off and settled,
    // so that it costs nothing then.
    float* const* dryPathFor (bool on, int numSamples) noexcept;
    float* dryTapFor (bool on, int numSamples) noexcept;

    // Audio thread, after the engine: takes the dry path away from the output,
    // and the dry tap away from the fundamental's tap when there is one,
    // faded in or out as `on` asks.
    void apply (float* const* channels, int numChannels, int numSamples, bool on, float* fundamentalTap) noexcept;

private:
    bool isActive (bool on, int numSamples) const noexcept { return ! fade.isIdle (on) && numSamples <= capacity; }

    std::atomic<bool> requested { false };
    Crossfade fade; // how much of the dry path is taken away
    std::vector<std::vector<float>> dryPath;
    std::vector<float*> dryPathPointers;
    std::vector<float> dryTap;
    int capacity = 0;
};

} // namespace velloran
