// Feeds arbitrary bytes to VelloranAudioProcessor::setStateInformation.
//
// What must hold for every input: no crash and no sanitizer report; a block
// the processor does not recognise changes nothing (the saved state stays the
// same, byte for byte); a recognised one leaves every parameter finite and in
// range, the audio finite, and saving and restoring the result is exact.

#include "PluginProcessor.h"
#include "state/StateBlockGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace
{
using Bytes = juce::MemoryBlock;

Bytes save (velloran::VelloranAudioProcessor& processor)
{
    Bytes block;
    processor.getStateInformation (block);
    return block;
}

void fail (const char* what)
{
    std::cerr << "state fuzzer: " << what << '\n';
    std::abort();
}

// The reader's rule: text that JUCE's XML reader can take (see
// StateBlockGuard.h), JUCE's wrapper, and the root tag in any letter case.
bool isRecognised (const uint8_t* data, size_t size)
{
    if (! velloran::isSafeForXmlReader (data, (int) size))
        return false;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
    return xml != nullptr && xml->getTagName().equalsIgnoreCase ("VelloranState");
}

struct Fixture
{
    juce::ScopedJuceInitialiser_GUI juce;
    velloran::VelloranAudioProcessor processor;
    Bytes fresh;
    juce::AudioBuffer<float> audio { 2, 64 };

    Fixture()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 64);
        processor.prepareToPlay (48000.0, 64);
        fresh = save (processor);
    }
};

Fixture& fixture()
{
    static auto* instance = new Fixture(); // lives until the process ends
    return *instance;
}

void checkParametersAndAudio (velloran::VelloranAudioProcessor& processor, juce::AudioBuffer<float>& audio)
{
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto value = ranged->convertFrom0to1 (ranged->getValue());
        const auto& range = ranged->getNormalisableRange();
        if (! std::isfinite (p->getValue()) || ! (value >= range.start && value <= range.end))
            fail ("a parameter left its range");
    }

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, 0.5f * std::sin (0.1f * (float) i + (float) ch));

    juce::MidiBuffer midi;
    processor.processBlock (audio, midi);

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (ch, i)))
                fail ("the audio is not finite");
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    auto& f = fixture();
    f.processor.setStateInformation (data, (int) size);
    const auto after = save (f.processor);

    if (! isRecognised (data, size))
    {
        if (after != f.fresh)
            fail ("an unrecognised block changed the state");
        return 0;
    }

    checkParametersAndAudio (f.processor, f.audio);

    // What was restored saves and restores exactly.
    f.processor.setStateInformation (after.getData(), (int) after.getSize());
    if (const auto again = save (f.processor); again != after)
    {
        std::cerr << "first:  " << juce::AudioProcessor::getXmlFromBinary (after.getData(), (int) after.getSize())->toString() << '\n'
                  << "second: " << juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize())->toString() << '\n';
        fail ("saving the restored state and restoring it again changed it");
    }

    // Back to the fresh state for the next input.
    f.processor.setStateInformation (f.fresh.getData(), (int) f.fresh.getSize());
    if (save (f.processor) != f.fresh)
        fail ("the fresh state did not come back");

    return 0;
}
