/*
 * Builds the lists of situations that the fixtures are made from, each a name with a function that
 * brings a new processor into that situation. Nothing is applied while the lists are built; the
 * caller runs each function on a processor of its own. The two lists are linked: one state case
 * loads a preset file that has to be written from the preset list first.
 */
#include "FixtureCases.h"

#include "parameters/ParameterTable.h"
#include "settings/PresetFile.h"

namespace velloran::fixtures
{

namespace
{
// Takes the value in the parameter's own units and converts it to the 0 to 1 range that the host
// call expects: -4.37 for the output gain is passed as it reads on the control. The id must exist
// in the parameter tree, as the pointer is used unchecked.
void setPlain (VelloranAudioProcessor& processor, Parameter parameter, float plain)
{
    auto& ranged = *processor.getParameterTree().getParameter (definitionOf (parameter).id);
    ranged.setValueNotifyingHost (ranged.convertTo0to1 (plain));
}

// Values between the steps of every control and away from every program.
void setValuesOffGrid (VelloranAudioProcessor& processor)
{
    const std::pair<Parameter, float> values[] = {
        { Parameter::drive, 0.6173f }, { Parameter::h2, 0.4321f },    { Parameter::h3, 0.0987f },        { Parameter::h4, 0.2468f },
        { Parameter::h5, 0.1357f },    { Parameter::mix, 0.8642f },   { Parameter::outputGain, -4.37f }, { Parameter::warmth, 0.7531f },
        { Parameter::tubeEq, 1.0f },   { Parameter::autoGain, 0.0f }, { Parameter::oversample4x, 1.0f }, { Parameter::power, 1.0f },
        { Parameter::antiImd, 0.0f },
    };
    // Switches are given as 1 for on and 0 for off, and take the same path as the continuous
    // controls.
    for (const auto& [parameter, plain] : values)
        setPlain (processor, parameter, plain);
}

void setProgramEdited (VelloranAudioProcessor& processor)
{
    // The program is chosen before the two edits, so that the edits are made on top of it.
    processor.setCurrentProgram (2);
    setPlain (processor, Parameter::drive, 0.6f);
    setPlain (processor, Parameter::h3, 0.333f);
}

// A preset file as "Save preset..." writes it, then loaded as the user loads it.
void loadPreset (VelloranAudioProcessor& processor, const juce::File& presetFolder, const char* name)
{
    processor.loadPresetFile (presetFolder.getChildFile (juce::String (name) + presetFileExtension));
}

// Expects a new instance, with slot A playing. A gets program 0, B gets program 2 with an edited
// drive, and A is selected again at the end, so B is in use but not heard.
void setSlotsBInUse (VelloranAudioProcessor& processor)
{
    processor.setCurrentProgram (0);
    processor.selectSlot (CompareSlots::Slot::b);
    processor.setCurrentProgram (2);
    setPlain (processor, Parameter::drive, 0.555f);
    processor.selectSlot (CompareSlots::Slot::a);
}
} // namespace

std::vector<FixtureCase> fixtureCases()
{
    std::vector<FixtureCase> cases;
    static const char* programNames[] = { "program-0", "program-1", "program-2", "program-3", "program-4", "program-5", "program-6" };
    // `i` is captured by value because the functions run long after this loop has ended. The bound
    // must match the number of names above.
    for (int i = 0; i < 7; ++i)
        cases.push_back ({ programNames[i], [i] (VelloranAudioProcessor& p, const juce::File&) { p.setCurrentProgram (i); } });

    // The empty function leaves the processor as constructed, which covers a state saved before
    // the user touches anything.
    cases.push_back ({ "defaults", [] (VelloranAudioProcessor&, const juce::File&) {} });
    cases.push_back ({ "values-off-grid", [] (VelloranAudioProcessor& p, const juce::File&) { setValuesOffGrid (p); } });
    cases.push_back ({ "program-edited", [] (VelloranAudioProcessor& p, const juce::File&) { setProgramEdited (p); } });
    cases.push_back ({ "power-off",
                       [] (VelloranAudioProcessor& p, const juce::File&)
                       {
                           p.setCurrentProgram (1);
                           setPlain (p, Parameter::power, 0.0f);
                       } });
    cases.push_back ({ "oversampling-off",
                       [] (VelloranAudioProcessor& p, const juce::File&)
                       {
                           p.setCurrentProgram (3);
                           setPlain (p, Parameter::oversample4x, 0.0f);
                       } });
    cases.push_back ({ "slots-b-in-use", [] (VelloranAudioProcessor& p, const juce::File&) { setSlotsBInUse (p); } });
    // Differs from the case before only in the last step: the same two settings, but saved while B
    // plays.
    cases.push_back ({ "slots-b-active",
                       [] (VelloranAudioProcessor& p, const juce::File&)
                       {
                           setSlotsBInUse (p);
                           p.selectSlot (CompareSlots::Slot::b);
                       } });
    // The name must be one of those in presetCases(), and its file must already be in the folder
    // when this runs.
    cases.push_back ({ "user-preset-loaded", [] (VelloranAudioProcessor& p, const juce::File& folder) { loadPreset (p, folder, "Off Grid"); } });
    return cases;
}

// The names become file names, so they must differ from each other. "Off Grid" is also loaded by a
// state case, so renaming it here means renaming it there.
std::vector<FixtureCase> presetCases()
{
    return { { "Off Grid", [] (VelloranAudioProcessor& p, const juce::File&) { setValuesOffGrid (p); } },
             { "KT88 Edited", [] (VelloranAudioProcessor& p, const juce::File&) { setProgramEdited (p); } },
             { "Quiet 6SN7GT",
               [] (VelloranAudioProcessor& p, const juce::File&)
               {
                   p.setCurrentProgram (6);
                   setPlain (p, Parameter::power, 0.0f);
                   setPlain (p, Parameter::outputGain, -9.9f);
               } } };
}

} // namespace velloran::fixtures
