/*
 * Makes a repeatable test signal, runs it through a processor in blocks and compares two such
 * renderings bit by bit. The same signal goes through the hosted plug-in and a reference, each
 * prepared afresh so that no earlier audio is left in it, and compareRenderings then tells where
 * they part. Waiting for a latency change is separate: it needs both audio blocks and the message
 * loop.
 */
#include "HostedAudio.h"

#include "MessagePump.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velloran::hostcheck
{

juce::AudioBuffer<float> makeTestSignal (double sampleRate, int numSamples)
{
    juce::AudioBuffer<float> signal (2, numSamples);
    // The fixed seed gives the same noise on each call, so renderings made at different times can
    // be compared.
    juce::Random random (20240611);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (double) i / sampleRate;
        const auto noise = 0.01f * (random.nextFloat() - 0.5f);
        signal.setSample (0, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * t)) + noise);
        signal.setSample (1, i,
                          (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 3203.0 * t + 1.0) +
                                   0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 61.0 * t)) -
                              noise);
    }
    return signal;
}

juce::AudioBuffer<float> render (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input, const std::vector<int>& blockSizes,
                                 const std::function<void (int)>& beforeBlock)
{
    const auto channels = input.getNumChannels();
    auto output = input;
    // Sized for the largest block, so the setSize calls below never need to allocate. blockSizes
    // must not be empty and needs a size above zero, or start would never advance.
    juce::AudioBuffer<float> block (channels, *std::max_element (blockSizes.begin(), blockSizes.end()));
    juce::MidiBuffer midi;

    size_t turn = 0;
    for (int start = 0, length = 0; start < input.getNumSamples(); start += length)
    {
        // With 1000 samples and sizes { 512, 128 } the blocks are 512, 128 and then the 360 that
        // remain.
        length = juce::jmin (blockSizes[turn++ % blockSizes.size()], input.getNumSamples() - start);
        block.setSize (channels, length, false, false, true); // keeps the allocation
        for (int ch = 0; ch < channels; ++ch)
            block.copyFrom (ch, 0, input, ch, start, length);

        if (beforeBlock)
            beforeBlock (start);

        midi.clear();
        processor.processBlock (block, midi);
        for (int ch = 0; ch < channels; ++ch)
            output.copyFrom (ch, start, block, ch, 0, length);
    }
    return output;
}

void prepareAfresh (juce::AudioProcessor& processor, double sampleRate, int blockSize)
{
    processor.releaseResources();
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

bool hostHearsLatency (juce::AudioProcessor& hosted, int expectedSamples, int blockSize)
{
    juce::AudioBuffer<float> block (hosted.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;
    return pumpMessagesUntil (
        [&]
        {
            // processBlock works in place, so the block holds the last output and must be silenced
            // again.
            block.clear();
            hosted.processBlock (block, midi);
            return hosted.getLatencySamples() == expectedSamples;
        });
}

Difference compareRenderings (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    Difference difference;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const auto x = a.getSample (ch, i), y = b.getSample (ch, i);
            // Compares bits, not values: 0.0 and -0.0 count as different though largest stays 0,
            // and two NaNs with the same bits count as equal. Both buffers must have the same
            // shape, since only a's is used.
            if (std::memcmp (&x, &y, sizeof (float)) != 0)
            {
                ++difference.count;
                // The outer loop goes by channel, so a later channel can still differ at an
                // earlier sample.
                if (difference.first < 0 || i < difference.first)
                    difference.first = i;
                difference.largest = juce::jmax (difference.largest, std::abs (x - y));
            }
        }
    return difference;
}

} // namespace velloran::hostcheck
