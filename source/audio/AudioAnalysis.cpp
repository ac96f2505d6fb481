/*
 * Hands signal levels and per-sample analysis frames from the audio thread to the editor without
 * locks. Each level setter overwrites the current value and raises a held maximum, so a peak
 * between two reads is not missed. Frames travel separately, through a ring indexed by the fifo.
 */
#include "audio/AudioAnalysis.h"

namespace velloran
{

void AudioAnalysis::prepare (double rate)
{
    sampleRate.store (rate, std::memory_order_relaxed);
    setInputLevels (0.0f, 0.0f);
    setOutputLevels (0.0f, 0.0f);
    fifo.reset();
    frames.fill ({});
}

namespace
{
// Lock-free: the one reader only ever lowers it, to zero.
void raise (std::atomic<float>& highest, float level) noexcept
{
    auto old = highest.load (std::memory_order_relaxed);
    // A failed exchange reloads old, so the loop ends once the stored value is at least level.
    while (old < level && ! highest.compare_exchange_weak (old, level, std::memory_order_relaxed)) {}
}
}

void AudioAnalysis::setInputLevels (float left, float right) noexcept
{
    levels[0].store (left, std::memory_order_relaxed);
    levels[1].store (right, std::memory_order_relaxed);
    raise (highest[0], left);
    raise (highest[1], right);
}

void AudioAnalysis::setOutputLevels (float left, float right) noexcept
{
    levels[2].store (left, std::memory_order_relaxed);
    levels[3].store (right, std::memory_order_relaxed);
    raise (highest[2], left);
    raise (highest[3], right);
}

AudioAnalysis::Levels AudioAnalysis::takeHighestLevels() noexcept
{
    // Exchange reads and zeroes in one step; a separate load and store could erase a peak raised
    // in between.
    return { highest[0].exchange (0.0f, std::memory_order_relaxed), highest[1].exchange (0.0f, std::memory_order_relaxed),
             highest[2].exchange (0.0f, std::memory_order_relaxed), highest[3].exchange (0.0f, std::memory_order_relaxed) };
}

AudioAnalysis::Levels AudioAnalysis::getLevels() const noexcept
{
    return { levels[0].load (std::memory_order_relaxed), levels[1].load (std::memory_order_relaxed), levels[2].load (std::memory_order_relaxed),
             levels[3].load (std::memory_order_relaxed) };
}

void AudioAnalysis::pushFrames (const float* left, const float* right, const std::array<const float*, 5>& taps, int numSamples) noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // When the ring is short of space, the block's last samples are dropped: 512 samples with 300
    // free write 300.
    fifo.prepareToWrite (juce::jmin (numSamples, fifo.getFreeSpace()), start1, size1, start2, size2);

    auto fill = [&] (int ringStart, int count, int firstSample)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto s = (size_t) (firstSample + i);
            frames[(size_t) (ringStart + i)] = { 0.5f * (left[s] + right[s]), taps[0][s], taps[1][s], taps[2][s], taps[3][s], taps[4][s] };
        }
    };

    fill (start1, size1, 0);
    // After a wrap, the input continues where the first run stopped: with size1 200 and size2 100,
    // from sample 200.
    fill (start2, size2, size1);
    fifo.finishedWrite (size1 + size2);
}

} // namespace velloran
