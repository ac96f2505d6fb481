// Writes the saved-state fixtures of a release: for every situation in
// FixtureCases, the block the plug-in saves, the blocks a VST3 and an LV2 host
// store (through JUCE's own hosting of the built bundles), what a new instance
// restores from it, and the audio it then gives for the test signal; and user
// preset files with the same. scripts/make-state-fixtures.sh builds it against
// a released commit, so the files are that release's own.
//
//   velloran_fixture_writer <folder> <bundle.vst3> <bundle.lv2> <lv2 uri>

#include "FixtureCases.h"
#include "FixtureFiles.h"
#include "PluginLoading.h"
#include "settings/PresetFile.h"

#include <iostream>

using namespace velloran;
using namespace velloran::fixtures;

namespace
{
// Carries the message from a failed check up to main(), which catches exactly this type and ends
// the run with exit code 1.
struct Failure
{
    juce::String message;
};

// Ends the whole run at the first failure. Callers build the message even when the check passes,
// so it must not depend on the failure having happened.
void check (bool ok, const juce::String& message)
{
    if (! ok)
        throw Failure { message };
}

juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Restores the state in a processor of its own and writes two files beside each other:
// NAME.expected with the settings and NAME.f32 with the audio.
void writeDescription (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& state, const juce::AudioBuffer<float>& signal)
{
    juce::AudioBuffer<float> audio;
    const auto restored = restoreInNewInstance (state, signal, audio);
    check (folder.getChildFile (name + ".expected").replaceWithText (toText (restored)), "cannot write " + name + ".expected");
    check (writeAudio (folder.getChildFile (name + ".f32"), audio), "cannot write " + name + ".f32");
}

// What the host keeps once the plug-in has taken the case's block in its place.
juce::MemoryBlock vst3HostState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& pluginState)
{
    const auto wrapped = vst3HostBlock (pluginState);
    // The wrapped block is only the way in. What gets stored is the block the host hands back
    // afterwards, as it would when saving a project.
    instance.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
    return saveState (instance);
}

// Needs an instance nobody has changed yet, since the plug-in's block is located by comparing it
// with a new processor's. An empty result means it was not found, and the run stops.
juce::MemoryBlock lv2HostState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& pluginState)
{
    const auto wrapped = lv2HostBlock (instance, pluginState);
    check (! wrapped.isEmpty(), "the LV2 host's state does not hold the plug-in's block");
    instance.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
    return saveState (instance);
}

using HostStateMaker = juce::MemoryBlock (*) (juce::AudioPluginInstance&, const juce::MemoryBlock&);

// The host's block must bring back the same values and the same audio.
void writeHostState (const juce::File& file, hostcheck::PluginHost::Loaded loaded, HostStateMaker make, const juce::MemoryBlock& pluginState,
                     const Restored& expected, const juce::AudioBuffer<float>& expectedAudio, const juce::AudioBuffer<float>& signal)
{
    // Loading reports failure through an empty instance and an error text, so this check must come
    // before the pointer is used.
    check (loaded.instance != nullptr, "cannot load the plug-in: " + loaded.error);
    const auto hostState = make (*loaded.instance, pluginState);
    // Written before the comparisons below, so after a failed comparison the file is there to look
    // at.
    check (file.replaceWithData (hostState.getData(), hostState.getSize()), "cannot write " + file.getFileName());

    // The state just saved goes back into the same instance. The audio must match the direct
    // rendering exactly, with no tolerance.
    const auto audio = restoreAndRender (*loaded.instance, hostState, signal);
    check (largestDifference (audio, expectedAudio) == 0.0, file.getFileName() + " sounds different in the host");

    const auto values = hostedCounterparts (expected.values, readValues (*loaded.instance));
    // An empty list means the host shows fewer parameters than expected. The loop below runs over
    // this list and would otherwise pass without comparing anything.
    check (values.size() == expected.values.size(), file.getFileName() + " lists too few parameters");
    // Compared without tolerance as well, which relies on the expected text holding enough digits
    // to give back the same float.
    for (size_t i = 0; i < values.size(); ++i)
        check (values[i] == expected.values[i].second,
               file.getFileName() + " restores " + expected.values[i].first + " as " + juce::String (values[i], 9) + ", not " +
                   juce::String (expected.values[i].second, 9));
}

void writePresets (const juce::File& folder, const juce::AudioBuffer<float>& signal)
{
    for (const auto& preset : presetCases())
    {
        VelloranAudioProcessor processor;
        preset.setUp (processor, folder);
        const auto file = folder.getChildFile (juce::String (preset.name) + presetFileExtension);
        check (writePresetFile (file, processor.createPresetText()), "cannot write " + file.getFileName());

        // A second processor loads the file, so the description records what the preset file
        // restores and not what the first processor had in memory.
        VelloranAudioProcessor loader;
        // loadPresetFile returns a text, and an empty one is taken as success.
        check (loader.loadPresetFile (file).isEmpty(), "cannot load " + file.getFileName());
        writeDescription (folder, preset.name, saveState (loader), signal);
    }
}

void writeStates (const juce::File& folder, const juce::File& presetFolder, const juce::File& vst3, const juce::File& lv2, const juce::String& uri,
                  const juce::AudioBuffer<float>& signal)
{
    // One host serves all cases, but each host state below is made with a newly loaded plug-in, so
    // no case inherits settings from another.
    hostcheck::PluginHost host;
    for (const auto& fixture : fixtureCases())
    {
        const juce::String name (fixture.name);
        VelloranAudioProcessor processor;
        fixture.setUp (processor, presetFolder);
        const auto state = saveState (processor);
        check (folder.getChildFile (name + ".state").replaceWithData (state.getData(), state.getSize()), "cannot write " + name + ".state");
        writeDescription (folder, name, state, signal);

        // Read back from disk instead of kept from the step above, so the host comparisons also
        // test that the written text and audio can be read again unchanged.
        const auto expected = restoredFromText (folder.getChildFile (name + ".expected").loadFileAsString());
        const auto audio = readAudio (folder.getChildFile (name + ".f32"), numChannels);
        writeHostState (folder.getChildFile (name + ".vst3.state"), host.loadVst3 (vst3, sampleRate, blockSize), vst3HostState, state, expected, audio, signal);
        writeHostState (folder.getChildFile (name + ".lv2.state"), host.loadLv2 (uri, lv2, sampleRate, blockSize), lv2HostState, state, expected, audio,
                        signal);
        // Printed once both host states have passed, so the last name shown is the last complete
        // case.
        std::cout << name << "\n";
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Four arguments and the program's own name make 5.
    if (argc != 5)
    {
        std::cerr << "usage: velloran_fixture_writer <folder> <bundle.vst3> <bundle.lv2> <lv2 uri>\n";
        return 2;
    }

    // Must exist before any processor or plug-in is made and stay until they are gone, so it lives
    // for the rest of main().
    const juce::ScopedJuceInitialiser_GUI juce;
    // Relative paths on the command line are taken from the working directory; absolute ones are
    // used as they are.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto folder = cwd.getChildFile (argv[1]);
    const auto presetFolder = folder.getChildFile ("presets");

    try
    {
        // Creates missing parent folders too, so the output folder itself exists from here on.
        check (presetFolder.createDirectory().wasOk(), "cannot make " + presetFolder.getFullPathName());
        const auto signal = makeTestSignal();
        check (writeAudio (folder.getChildFile ("signal.f32"), signal), "cannot write signal.f32");
        // Presets come before states, because one of the state cases loads a preset file written
        // here.
        writePresets (presetFolder, signal);
        writeStates (folder, presetFolder, cwd.getChildFile (argv[2]), cwd.getChildFile (argv[3]), argv[4], signal);
    }
    catch (const Failure& failure)
    {
        std::cerr << "velloran_fixture_writer: " << failure.message << "\n";
        return 1;
    }
    return 0;
}
