/*
 * Streams a buffer through the processor block by block and writes the output back over the input,
 * moved earlier by the latency. Working in place is possible because each block is copied out
 * before processing and writing never gets ahead of reading.
 */
#include "RenderLoop.h"

#include <algorithm>

namespace velloran::render
{

void renderThroughProcessor (VelloranAudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize, bool compensateLatency,
                             const ProgressCallback& progress)
{
    const auto numChannels = audio.getNumChannels();
    const auto length = audio.getNumSamples();
    const auto latency = compensateLatency ? std::max (0, processor.getLatencySamples()) : 0;
    const auto total = length + latency;
    const auto progressStep = std::max (blockSize, total / 200);

    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    int nextProgress = 0;

    for (int start = 0; start < total; start += blockSize)
    {
        const auto count = std::min (blockSize, total - start);
        // With length 1000, latency 100 and blocks of 512, the block at 512 takes 488 input
        // samples and 24 zeros.
        const auto fromInput = std::clamp (length - start, 0, count);

        // A block of the host's size; past the end of the input it is silence.
        block.setSize (numChannels, count, false, false, true);
        for (int channel = 0; channel < numChannels; ++channel)
        {
            if (fromInput > 0)
                block.copyFrom (channel, 0, audio, channel, start, fromInput);
            block.clear (channel, fromInput, count - fromInput);
        }

        processor.processBlock (block, midi);

        // Output sample i belongs at i - latency; what lands before 0 is the delay.
        const auto skip = std::max (0, latency - start);
        // With latency 100 and blocks of 64, the first block has keep -36 and is dropped; the
        // second skips 36 and puts 28 samples at 0.
        const auto destination = start + skip - latency;
        const auto keep = std::min (count - skip, length - destination);

        for (int channel = 0; channel < numChannels && keep > 0; ++channel)
            audio.copyFrom (channel, destination, block, channel, skip, keep);

        if (progress && start >= nextProgress)
        {
            progress ((double) start / (double) total);
            nextProgress = start + progressStep;
        }
    }

    // Fractions in the loop stay below 1, so this call is what lets the bar erase itself.
    if (progress)
        progress (1.0);
}

} // namespace velloran::render
