#include "HostedAudio.h"
#include "HostedParameters.h"
#include "MessagePump.h"
#include "Validation.h"

#include <cmath>

namespace velloran::hostcheck
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::String describe (const Difference& difference)
{
    // A count of 3 with the first at 120 gives "3 samples differ from 120".
    return difference.count == 0 ? "identical output" : juce::String (difference.count) + " samples differ from " + juce::String (difference.first);
}

void checkSaveAndRestore (Format format, const InstanceFactory& load, int trial, CheckLog& log)
{
    const auto label = "state round trip " + juce::String (trial + 1);
    auto saver = load (sampleRate, blockSize);
    auto restorer = load (sampleRate, blockSize);
    if (! log.expect (saver.instance != nullptr && restorer.instance != nullptr, label + ": two instances load"))
        return;

    auto& source = *saver.instance;
    auto& target = *restorer.instance;
    VelloranAudioProcessor reference;
    juce::StringArray extras;
    const auto sourceParameters = matchParameters (format, source, reference, extras);

    // A program, then random values on every parameter's grid; the
    // instance plays a while before the host saves it.
    juce::Random random (trial + 11);
    // Trials 0, 1 and 2 start from programs 0, 2 and 4, looked up by name because the host may use
    // other indices.
    source.setCurrentProgram (hostProgramIndex (source, reference.getProgramName (trial * 2)));
    // About half the parameters are moved and the rest keep the program's value, so the saved
    // state mixes both. The seed depends on the trial alone, which makes a failure repeatable.
    for (auto* parameter : sourceParameters)
        if (random.nextBool())
            parameter->setValueNotifyingHost (gridValue (*reference.getParameters()[sourceParameters.indexOf (parameter)], random.nextFloat()));
    prepareAfresh (source, sampleRate, blockSize);
    // The output is dropped; the run matters because an LV2 plug-in takes over values set by the
    // host when it processes.
    render (source, makeTestSignal (sampleRate, 4 * blockSize), blockSize);

    juce::MemoryBlock saved, fresh;
    source.getStateInformation (saved);
    target.getStateInformation (fresh);
    // Without this, a block that ignored the settings would pass the comparison of the two saves
    // below.
    log.expect (saved != fresh, label + ": the settings change the saved block");
    target.setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock savedAgain;
    target.getStateInformation (savedAgain);
    // The block carries all 13 values as the plug-in holds them (JUCE's
    // hosts do not refresh their own cached values from a restore or a
    // program change, so those are not the plug-in's to check).
    log.expect (savedAgain == saved,
                label + ": the fresh instance saves the same " + juce::String ((int) saved.getSize()) + "-byte block, so holds the same 13 values");

    // The source has already played and the target has not. Preparing both gives them the same
    // starting point, so a difference comes from the settings.
    prepareAfresh (source, sampleRate, blockSize);
    prepareAfresh (target, sampleRate, blockSize);
    const auto input = makeTestSignal (sampleRate, 16 * blockSize);
    const auto difference = compareRenderings (render (source, input, blockSize), render (target, input, blockSize));
    log.expect (difference.count == 0, label + ": " + describe (difference) + " for the same input");
}

void checkProgram (Format format, const InstanceFactory& load, int program, CheckLog& log)
{
    auto loaded = load (sampleRate, blockSize);
    VelloranAudioProcessor reference;
    const auto label = "program " + juce::String (program) + " \"" + reference.getProgramName (program) + "\" chosen by the host";
    if (! log.expect (loaded.instance != nullptr, label + ": loads"))
        return;

    auto& hosted = *loaded.instance;
    const auto index = hostProgramIndex (hosted, reference.getProgramName (program));
    hosted.setCurrentProgram (index);
    reference.setCurrentProgram (program);

    log.expect (format == Format::lv2 || hosted.getCurrentProgram() == index,
                label + ": the host reports it as current (" + juce::String (hosted.getCurrentProgram()) + ")");

    // What a VST3 host shows and automates from: every value the program set,
    // once the host's messages ran (it hands the program over on a timer).
    // (Not through JUCE 7's LV2 hosting: its parameters do not read back the
    // values of a preset it applied, seen with 7.0.5.)
    if (format == Format::vst3)
    {
        juce::StringArray extras;
        const auto parameters = matchParameters (format, hosted, reference, extras);
        const auto expected = readBack (reference.getParameters());
        const auto seen = pumpMessagesUntil ([&] { return readBack (parameters) == expected; });
        log.expect (seen, label + ": the host reads the " + juce::String (parameters.size()) + " values it set");
    }

    prepareAfresh (hosted, sampleRate, blockSize);
    prepareAfresh (reference, sampleRate, blockSize);
    const auto input = makeTestSignal (sampleRate, 8 * blockSize);
    const auto difference = compareRenderings (render (hosted, input, blockSize), render (reference, input, blockSize));
    log.expect (difference.count == 0, label + ": " + describe (difference) + " to the in-process processor");
}
}

void checkStateAndPrograms (Format format, const InstanceFactory& load, CheckLog& log)
{
    for (int trial = 0; trial < 3; ++trial)
        checkSaveAndRestore (format, load, trial, log);

    // Needed here only for the number of programs; checkProgram makes a reference of its own each
    // time.
    VelloranAudioProcessor reference;
    for (int program = 0; program < reference.getNumPrograms(); ++program)
        checkProgram (format, load, program, log);

    checkRestoredHostValues (format, load, log);
}

} // namespace velloran::hostcheck
