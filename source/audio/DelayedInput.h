#pragma once

#include <vector>

namespace velloran
{

// The dry input, delayed by the latency the processor reports: what the host
// bypass fades to. It keeps each block's input and the last few input samples
// of the blocks before, so the delayed signal is there the moment anyone
// needs it.
class DelayedInput
{
public:
    static constexpr int maximumLatency = 16;

    // Message thread, before processing: sized for blocks of up to
    // maximumBlockSize samples.
    void prepare (int maximumBlockSize, int numChannels);

    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }

    // Audio thread, before the engine: keeps the block's input; the whole
    // block only when someone reads it (otherwise only the tail that the next
    // block's delay needs).
    void keep (const float* const* channels, int numChannels, int numSamples, bool wholeBlock) noexcept;

    // Audio thread: input sample `sample - latency` of the kept block (from
    // the blocks before when negative). `latency` must lie in 0..maximumLatency.
    float at (int channel, int sample, int latency) const noexcept;

    // The channels and samples of a block that at() can serve.
    int usableChannels (int numChannels) const noexcept;
    int usableSamples (int numSamples) const noexcept;

    // Audio thread, after everyone read the block: remembers its end for the next.
    void advance (int numChannels, int numSamples) noexcept;

private:
    std::vector<std::vector<float>> input;   // this block's input, per channel
    std::vector<std::vector<float>> history; // the last maximumLatency input samples, oldest first
    int maximumBlockSize = 0;
};

} // namespace velloran
