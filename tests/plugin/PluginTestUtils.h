#pragma once

#include "PluginProcessor.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velloran::testutil
{

inline juce::RangedAudioParameter& parameter (VelloranAudioProcessor& processor, const char* id)
{
    auto* p = processor.getParameterTree().getParameter (id);
    if (p == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *p;
}

// Sets a parameter by its plain value, as a host or control would.
inline void setPlain (VelloranAudioProcessor& processor, const char* id, float plainValue)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
}

inline float plain (VelloranAudioProcessor& processor, const char* id)
{
    return processor.getParameterTree().getRawParameterValue (id)->load();
}

// The value a parameter holds after JUCE snaps `value` to its interval.
inline float snapped (VelloranAudioProcessor& processor, const char* id, float value)
{
    auto& p = parameter (processor, id);
    return p.convertFrom0to1 (p.convertTo0to1 (value));
}

inline std::vector<uint8_t> saveState (VelloranAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    return { bytes, bytes + block.getSize() };
}

inline void loadState (VelloranAudioProcessor& processor, const std::vector<uint8_t>& bytes)
{
    processor.setStateInformation (bytes.data(), (int) bytes.size());
}

// A state block built by hand: magic, little-endian length, text, zero byte.
// The declaration JUCE writes at the head of a state block's XML text.
inline const std::string xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

inline std::vector<uint8_t> wrapXmlText (const std::string& text)
{
    std::vector<uint8_t> bytes { 0x56, 0x43, 0x32, 0x21 };
    const auto length = (uint32_t) text.size();
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back ((uint8_t) (length >> shift));
    bytes.insert (bytes.end(), text.begin(), text.end());
    bytes.push_back (0);
    return bytes;
}

// The XML text inside a state block, checked against its own length field.
inline std::string xmlTextOf (const std::vector<uint8_t>& block)
{
    if (block.size() < 9)
        return {};
    const auto length = (uint32_t) block[4] | ((uint32_t) block[5] << 8) | ((uint32_t) block[6] << 16) | ((uint32_t) block[7] << 24);
    return std::string (block.begin() + 8, block.begin() + 8 + (std::ptrdiff_t) std::min<size_t> (length, block.size() - 8));
}

inline juce::AudioBuffer<float> makeSineBuffer (int numChannels, int numSamples, double frequency, float amplitude, double sampleRate = 48000.0,
                                                int startSample = 0)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (
                ch, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) (startSample + i) / sampleRate + 0.7 * ch));
    return buffer;
}

// The in-process processor, prepared like a host would: layout, rate, block size.
inline void prepare (VelloranAudioProcessor& processor, int numChannels, double sampleRate, int blockSize)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

// Messages posted to the message thread (timers among them) are delivered
// until the condition holds; gives up after a generous bound so that a broken
// build fails instead of hanging.
bool pumpMessagesUntil (const std::function<bool()>& condition, int maximumMilliseconds = 10000);

// Delivers whatever messages arrive within the given span.
void pumpMessagesFor (int milliseconds);

} // namespace velloran::testutil
