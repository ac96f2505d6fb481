#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace velloran::hostcheck
{

// Two channels of tones and a little deterministic noise, numSamples long.
juce::AudioBuffer<float> makeTestSignal (double sampleRate, int numSamples);

// Runs the input through the processor in blocks of the given sizes, taken in
// turn and repeated (the last block may be shorter), and returns what comes
// out. beforeBlock, when given, is called with the block's start sample before
// each block: automation.
juce::AudioBuffer<float> render (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input, const std::vector<int>& blockSizes,
                                 const std::function<void (int startSample)>& beforeBlock = {});

inline juce::AudioBuffer<float> render (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input, int blockSize,
                                        const std::function<void (int startSample)>& beforeBlock = {})
{
    return render (processor, input, std::vector<int> { blockSize }, beforeBlock);
}

// Releases the processor and prepares it again at this rate and block size:
// fresh state, as a host gives it on a new start.
void prepareAfresh (juce::AudioProcessor& processor, double sampleRate, int blockSize);

// Processes silent blocks and runs the message loop until the host reports the
// expected latency: a VST3 host hears of it through the wrapper's restart
// message, an LV2 host from the latency port after a run. False when it never does.
bool hostHearsLatency (juce::AudioProcessor& hosted, int expectedSamples, int blockSize);

// Where two renderings first differ: -1 when they are equal sample for sample.
struct Difference
{
    int count = 0, first = -1;
    float largest = 0.0f;
};
Difference compareRenderings (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

} // namespace velloran::hostcheck
