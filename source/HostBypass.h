#pragma once

#include <vector>

namespace velloran
{

// The host's bypass, on top of the engine's own fade to its dry path: a
// crossfade over 15 ms to the input delayed by exactly the reported latency,
// so that once bypassed the output is the input, in time with the tracks
// beside it, and switching never clicks. It remembers the last few input
// samples of every block, bypassed or not, so its delay line is full the
// moment the host bypasses.
class HostBypass
{
public:
    static constexpr int maximumLatency = 16;

    // Message thread, before processing: sizes everything for blocks of up
    // to maximumBlockSize samples.
    void prepare (double sampleRate, int maximumBlockSize, int numChannels);

    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }

    // Audio thread, before the engine: keeps the block's input; the whole
    // block only when it will be faded in (bypassed, or fading back).
    void keepInput (const float* const* channels, int numChannels, int numSamples, bool bypassed) noexcept;

    // Audio thread, after the engine: fades the output toward the kept input
    // delayed by latencySamples, or back, as bypassed asks. Then remembers the
    // end of the input for the next block.
    void apply (float* const* channels, int numChannels, int numSamples, int latencySamples, bool bypassed) noexcept;

private:
    float delayedInput (int channel, int sample, int latency) const noexcept;

    std::vector<std::vector<float>> input;   // this block's input, per channel
    std::vector<std::vector<float>> history; // the last maximumLatency input samples, oldest first
    int maximumBlockSize = 0;
    float fade = 0.0f; // 0 = the engine's output, 1 = the delayed input
    float fadeStep = 1.0f;
};

} // namespace velloran
