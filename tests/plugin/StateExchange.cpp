// Writes and reads the saved state and user preset files, so that the builds of
// two systems can be checked against each other: a block or file written by one
// must restore in the other to the same values, and the same settings must give
// the same bytes.
//
//   velloran_state_exchange write-state <file>     the settings below, as a host saves them
//   velloran_state_exchange read-state <file>      restores a block, prints every value
//   velloran_state_exchange write-preset <folder>  saves the settings below as "Crossing"
//   velloran_state_exchange read-preset <file>     loads a preset file, prints every value
#include "parameters/ParameterTable.h"
#include "PluginProcessor.h"
#include "settings/UserPresetStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

using velloran::VelloranAudioProcessor;

namespace
{
// Settings away from every default and program, some of them off the grid a
// host would use, and a different B slot.
void applyTestSettings (VelloranAudioProcessor& processor)
{
    processor.setCurrentProgram (3);
    using velloran::Parameter;
    const std::pair<Parameter, float> values[] = { { Parameter::drive, 0.7131f }, { Parameter::h3, 0.2917f },        { Parameter::outputGain, -3.7f },
                                                   { Parameter::warmth, 0.123f }, { Parameter::oversample4x, 0.0f }, { Parameter::mix, 0.8f } };
    for (const auto& [parameter, plain] : values)
    {
        auto& ranged = *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[static_cast<int> (parameter)]);
        ranged.setValueNotifyingHost (ranged.convertTo0to1 (plain));
    }
}

void printValues (VelloranAudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            std::cout << ranged->paramID << " = " << juce::String (ranged->getValue(), 9) << " (" << ranged->getCurrentValueAsText() << ")\n";
    std::cout << "program = " << processor.getCurrentProgram() << " " << processor.getProgramName (processor.getCurrentProgram()) << "\n";
}

int fail (const juce::String& message)
{
    std::cerr << message << "\n";
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return fail ("usage: velloran_state_exchange write-state|read-state|write-preset|read-preset <path>");

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::String command (argv[1]);
    const auto path = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[2]));
    VelloranAudioProcessor processor;

    if (command == "write-state")
    {
        applyTestSettings (processor);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return path.replaceWithData (block.getData(), block.getSize()) ? 0 : fail ("cannot write " + path.getFullPathName());
    }
    if (command == "read-state")
    {
        juce::MemoryBlock block;
        if (! path.loadFileAsData (block))
            return fail ("cannot read " + path.getFullPathName());
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        printValues (processor);
        return 0;
    }
    if (command == "write-preset")
    {
        applyTestSettings (processor);
        velloran::UserPresetStore store (path);
        return store.save ("Crossing", processor.createPresetText()) == velloran::UserPresetStore::Outcome::done ? 0 : fail ("cannot save");
    }
    if (command == "read-preset")
    {
        if (const auto problem = processor.loadPresetFile (path); problem.isNotEmpty())
            return fail (problem);
        printValues (processor);
        return 0;
    }
    return fail ("unknown command " + command);
}
