/*
 * Makes, stores and compares what a saved state restores to. A state goes into a processor, which
 * renders the test signal; the settings it then shows become a Restored, kept as text, and the
 * audio is kept as raw floats. Other functions wrap a plug-in state the way a VST3 or LV2 host
 * would store it, and match the host's parameter list to the plug-in's. Reading back mirrors
 * writing, so a change to either format has to be made on both sides.
 */
#include "FixtureFiles.h"

#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velloran::fixtures
{

juce::String toText (const Restored& restored)
{
    juce::String text;
    text << "program " << restored.program << "\n"
         << "activeSlot " << restored.activeSlot << "\n"
         << "otherSlotHeld " << (restored.otherSlotHeld ? 1 : 0) << "\n"
         << "userPreset " << restored.userPreset << "\n";
    // The id stands between two spaces and is cut at the second when read, so an id must not
    // contain a space.
    for (const auto& [id, value] : restored.values)
        text << "value " << id << " " << juce::String (value, 9) << "\n";
    for (const auto& [id, value] : restored.otherSlotValues)
        text << "other " << id << " " << juce::String (value, 9) << "\n";
    return text;
}

// Splits each line at its first space: "value h2 0.5" gives the key "value", the id "h2" and the
// number 0.5. Blank lines and unknown keys are skipped, and a missing key leaves the default in
// Restored.
Restored restoredFromText (const juce::String& text)
{
    Restored restored;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto key = line.upToFirstOccurrenceOf (" ", false, false);
        const auto rest = line.fromFirstOccurrenceOf (" ", false, false);
        const auto id = rest.upToFirstOccurrenceOf (" ", false, false);
        const auto number = rest.fromFirstOccurrenceOf (" ", false, false).getFloatValue();

        if (key == "program")
            restored.program = rest.getIntValue();
        else if (key == "activeSlot")
            restored.activeSlot = rest;
        else if (key == "otherSlotHeld")
            restored.otherSlotHeld = rest.getIntValue() != 0;
        else if (key == "userPreset")
            restored.userPreset = rest;
        else if (key == "value")
            restored.values.emplace_back (id, number);
        else if (key == "other")
            restored.otherSlotValues.emplace_back (id, number);
    }
    return restored;
}

Values readValues (juce::AudioProcessor& processor)
{
    Values values;
    for (auto* parameter : processor.getParameters())
    {
        const auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        // A parameter without an id still gets an entry, with an empty id, so that positions stay
        // those of the processor's list.
        values.emplace_back (withId != nullptr ? withId->getParameterID() : juce::String(), parameter->getValue());
    }
    return values;
}

std::vector<float> hostedCounterparts (const Values& expected, const Values& hosted)
{
    if (hosted.size() < expected.size())
        return {};

    std::vector<float> values;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& id = expected[i].first;
        // The colon makes the whole id match: without it, an id that is the tail of a longer one
        // would match that too. When no name fits, the value at the same position is taken.
        const auto byUri = std::find_if (hosted.begin(), hosted.end(), [&] (const auto& h) { return h.first.endsWith (":" + id); });
        values.push_back (byUri != hosted.end() ? byUri->second : hosted[i].second);
    }
    return values;
}

juce::AudioBuffer<float> makeTestSignal()
{
    constexpr int length = 4800;
    constexpr double twoPi = 6.283185307179586;
    juce::AudioBuffer<float> signal (numChannels, length);

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / sampleRate;
        // A squared sine, so the level moves from 0.2 up to 1.0 at 0.05 s and back to 0.2 at the
        // end.
        const auto swell = 0.2 + 0.8 * std::sin (twoPi * 5.0 * t) * std::sin (twoPi * 5.0 * t);
        const auto chord = 0.35 * std::sin (twoPi * 110.0 * t) + 0.25 * std::sin (twoPi * 138.6 * t) + 0.2 * std::sin (twoPi * 1650.0 * t);
        // On in every second stretch of 960 samples (20 ms): samples 960 to 1919 and 2880 to 3839.
        // A stretch holds 144 whole cycles, so the burst starts and stops at a zero crossing.
        const auto burst = (i / 960) % 2 == 1 ? 0.3 * std::sin (twoPi * 7200.0 * t) : 0.0;
        signal.setSample (0, i, (float) (swell * chord + burst));
        // The right channel has its own mix and an extra 440 Hz tone, so swapped or merged
        // channels change the result.
        signal.setSample (1, i, (float) (swell * (0.8 * chord - 0.6 * burst) + 0.1 * std::sin (twoPi * 440.0 * t)));
    }
    return signal;
}

juce::AudioBuffer<float> restoreAndRender (juce::AudioProcessor& processor, const juce::MemoryBlock& state, const juce::AudioBuffer<float>& signal)
{
    processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
    // Prepared before the state is set, so the restore happens in a processor that is ready to
    // play.
    processor.prepareToPlay (sampleRate, blockSize);
    processor.setStateInformation (state.getData(), (int) state.getSize());

    juce::AudioBuffer<float> output (numChannels, signal.getNumSamples());
    // Wide enough for a processor with more outputs than the signal has channels; only the first
    // two are filled and kept.
    juce::AudioBuffer<float> block (std::max (numChannels, processor.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, signal.getNumSamples() - start);
        block.setSize (block.getNumChannels(), length, false, false, true);
        // Clears the previous block's output, which would otherwise be fed back in on channels the
        // signal does not fill.
        block.clear();
        for (int channel = 0; channel < numChannels; ++channel)
            block.copyFrom (channel, 0, signal, channel, start, length);
        processor.processBlock (block, midi);
        for (int channel = 0; channel < numChannels; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);
    }

    processor.releaseResources();
    return output;
}

Restored restoreInNewInstance (const juce::MemoryBlock& state, const juce::AudioBuffer<float>& signal, juce::AudioBuffer<float>& audio)
{
    VelloranAudioProcessor processor;
    audio = restoreAndRender (processor, state, signal);

    Restored restored;
    restored.program = processor.getCurrentProgram();
    restored.activeSlot = processor.getActiveSlot() == CompareSlots::Slot::a ? "A" : "B";
    restored.otherSlotHeld = processor.slotsHoldTwoSettings();
    restored.userPreset = processor.getUserPresetPlaying();
    restored.values = readValues (processor);

    // Selecting the other slot changes the processor, so it comes after everything else has been
    // read. With one setting held, the list stays empty.
    if (restored.otherSlotHeld)
    {
        processor.selectSlot (processor.getActiveSlot() == CompareSlots::Slot::a ? CompareSlots::Slot::b : CompareSlots::Slot::a);
        restored.otherSlotValues = readValues (processor);
    }
    return restored;
}

juce::MemoryBlock vst3HostBlock (const juce::MemoryBlock& pluginState)
{
    juce::XmlElement wrapper ("VST3PluginState");
    wrapper.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (wrapper, wrapped);
    return wrapped;
}

juce::MemoryBlock lv2HostBlock (juce::AudioPluginInstance& newInstance, const juce::MemoryBlock& pluginState)
{
    VelloranAudioProcessor fresh;
    juce::MemoryBlock freshBlock, hostBlock;
    fresh.getStateInformation (freshBlock);
    newInstance.getStateInformation (hostBlock);

    const auto freshText = freshBlock.toBase64Encoding();
    const auto hostText = hostBlock.toString();
    // The new instance must still have its initial state: the plug-in's block is found by
    // searching the host's text for the block of a freshly made processor.
    if (! hostText.contains (freshText))
        return {};

    const auto text = hostText.replace (freshText, pluginState.toBase64Encoding());
    // The size is in bytes and leaves out the terminating zero.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

bool writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    juce::MemoryOutputStream bytes;
    // Frame by frame: left 0, right 0, left 1, right 1 and so on, the order readAudio expects.
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            bytes.writeFloat (audio.getSample (channel, i));
    return file.replaceWithData (bytes.getData(), bytes.getDataSize());
}

juce::AudioBuffer<float> readAudio (const juce::File& file, int channels)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || channels <= 0)
        return {};

    // Two channels take 8 bytes a frame, so 38400 bytes are 4800 frames. Bytes that do not fill a
    // frame are dropped.
    const auto frames = (int) (bytes.getSize() / (sizeof (float) * (size_t) channels));
    juce::AudioBuffer<float> audio (channels, frames);
    // Reads from `bytes` without copying, so the block must outlive the stream.
    juce::MemoryInputStream in (bytes, false);
    for (int i = 0; i < frames; ++i)
        for (int channel = 0; channel < channels; ++channel)
            audio.setSample (channel, i, in.readFloat());
    return audio;
}

double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Different shapes count as infinitely far apart, so a comparison with any limit fails instead
    // of reading outside the shorter buffer.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<double>::infinity();

    double largest = 0.0;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs ((double) a.getSample (channel, i) - (double) b.getSample (channel, i)));
    return largest;
}

} // namespace velloran::fixtures
