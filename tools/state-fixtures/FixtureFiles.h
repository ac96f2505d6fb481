#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace velloran::fixtures
{

// The parameters in the order the host lists them, each with its id and its
// value from 0 to 1 as the host sees it.
using Values = std::vector<std::pair<juce::String, float>>;

// What a saved situation restores to: the values of the slot that plays, the
// program, the A/B slots and the user preset shown.
struct Restored
{
    int program = 0;
    juce::String activeSlot { "A" };
    bool otherSlotHeld = false;
    juce::String userPreset;
    Values values, otherSlotValues;
};

// One "key value" line each; the values with nine digits, enough to read back
// the same float.
juce::String toText (const Restored& restored);
Restored restoredFromText (const juce::String& text);

// Every parameter a processor lists, in its order.
Values readValues (juce::AudioProcessor& processor);

// The hosted value that stands for each expected one. Hosts name parameters
// their own way: JUCE's LV2 hosting by URI (ending in the id), in the URIs'
// order; a VST3 host by number, in the plug-in's order. Empty when the host
// lists too few.
std::vector<float> hostedCounterparts (const Values& expected, const Values& hosted);

// The audio all fixtures are rendered at, and the test signal: a tenth of a
// second of stereo sines, a chord and a burst, loud enough to drive every stage.
inline constexpr double sampleRate = 48000.0;
inline constexpr int blockSize = 480;
inline constexpr int numChannels = 2;
juce::AudioBuffer<float> makeTestSignal();

// The processor is prepared at the fixtures' rate, restored with `state`
// (a host's reopening), then renders the signal in blocks.
juce::AudioBuffer<float> restoreAndRender (juce::AudioProcessor& processor, const juce::MemoryBlock& state, const juce::AudioBuffer<float>& signal);

// What a new instance of the plug-in shows after restoring `state` and
// rendering the signal (into `audio`); the other A/B slot is looked at last.
Restored restoreInNewInstance (const juce::MemoryBlock& state, const juce::AudioBuffer<float>& signal, juce::AudioBuffer<float>& audio);

// The block a JUCE VST3 host keeps for the plug-in's own block: the
// component's state in an XML element of the host's.
juce::MemoryBlock vst3HostBlock (const juce::MemoryBlock& pluginState);

// The block a JUCE LV2 host keeps (a Turtle text with the plug-in's block,
// base-64 encoded), for a new instance with `pluginState` in place of its
// own block; empty when the instance's block is not a new one's.
juce::MemoryBlock lv2HostBlock (juce::AudioPluginInstance& newInstance, const juce::MemoryBlock& pluginState);

// Interleaved little-endian 32-bit floats.
bool writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio);
juce::AudioBuffer<float> readAudio (const juce::File& file, int channels);

// The largest difference between two renderings; infinity when their sizes differ.
double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

} // namespace velloran::fixtures
