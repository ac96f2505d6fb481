/*
 * Pushes audio through the processor block by block and shifts the output back by the processor's
 * latency. renderStream owns the loop and the sample arithmetic, pulling input and pushing output
 * through two callbacks. renderThroughProcessor supplies callbacks that read and write one buffer,
 * each with its own running position.
 */
#include "RenderLoop.h"

#include <algorithm>

namespace velloran::render
{

void renderStream (VelloranAudioProcessor& processor, int numChannels, const ReadInput& readInput, const WriteOutput& writeOutput, int blockSize,
                   bool compensateLatency, juce::int64 expectedLength, const ProgressCallback& progress)
{
    const juce::int64 latency = compensateLatency ? std::max (0, processor.getLatencySamples()) : 0;
    // At least 1, so that the division for the progress holds for an empty input.
    const auto expectedTotal = std::max<juce::int64> (1, expectedLength + latency);
    const auto progressStep = std::max<juce::int64> (blockSize, expectedTotal / 200);

    juce::AudioBuffer<float> input (numChannels, blockSize);
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    juce::int64 inputLength = -1; // known once the input has ended
    juce::int64 start = 0, nextProgress = 0;

    for (;; start += blockSize)
    {
        int fromInput = 0;
        // A short read ends the input for good: readInput is not called again. An input of exactly
        // whole blocks ends with a read of 0 frames.
        if (inputLength < 0)
        {
            fromInput = readInput (input, blockSize);
            if (fromInput < blockSize)
                inputLength = start + fromInput;
        }

        // Past the end of the input, the tail the latency holds back.
        const auto count = inputLength < 0 ? blockSize : (int) std::min<juce::int64> (blockSize, inputLength + latency - start);
        if (count <= 0)
            break;

        // A block of the host's size; past the end of the input it is silence.
        block.setSize (numChannels, count, false, false, true);
        for (int channel = 0; channel < numChannels; ++channel)
        {
            if (fromInput > 0)
                block.copyFrom (channel, 0, input, channel, 0, fromInput);
            // The resized block still holds the previous output, so the part without input must be
            // cleared.
            block.clear (channel, fromInput, count - fromInput);
        }

        processor.processBlock (block, midi);

        // Output sample i belongs at i - latency; what lands before 0 is the delay.
        const auto skip = (int) std::clamp<juce::int64> (latency - start, 0, count);
        const auto destination = start + skip - latency;
        const auto keep = inputLength < 0 ? count - skip : (int) std::min<juce::int64> (count - skip, inputLength - destination);

        if (keep > 0)
            writeOutput (block, skip, keep);

        if (progress && start >= nextProgress)
        {
            progress (std::min (1.0, (double) start / (double) expectedTotal));
            nextProgress = start + progressStep;
        }
    }

    if (progress)
        progress (1.0);
}

void renderThroughProcessor (VelloranAudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize, bool compensateLatency,
                             const ProgressCallback& progress)
{
    // In place works because a block is copied out before its output returns, and `written` never
    // passes `read`: the latency only holds the output back.
    const auto length = audio.getNumSamples();
    int read = 0, written = 0;

    // The output goes where the input has already been read from.
    const auto readInput = [&] (juce::AudioBuffer<float>& into, int count)
    {
        const auto now = std::min (count, length - read);
        for (int channel = 0; channel < audio.getNumChannels() && now > 0; ++channel)
            into.copyFrom (channel, 0, audio, channel, read, now);
        read += now;
        return now;
    };

    const auto writeOutput = [&] (const juce::AudioBuffer<float>& from, int start, int count)
    {
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            audio.copyFrom (channel, written, from, channel, start, count);
        written += count;
    };

    renderStream (processor, audio.getNumChannels(), readInput, writeOutput, blockSize, compensateLatency, length, progress);
}

} // namespace velloran::render
