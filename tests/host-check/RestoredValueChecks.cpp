#include "HostedAudio.h"
#include "HostedParameters.h"
#include "Validation.h"

#include <cmath>

namespace velloran::hostcheck
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr float validatorTolerance = 0.1f;

// An LV2 plug-in reads its control ports when it runs: play a little so
// that what the host set has reached it.
void play (juce::AudioProcessor& hosted)
{
    render (hosted, makeTestSignal (sampleRate, 2 * blockSize), blockSize);
}

// Each value read back lies within the validator's tolerance of the
// expected one, and a switch reads exactly the expected 0 or 1. Returns
// the largest deviation of a continuous parameter.
// (Which parameters are switches comes from the parameter table: a VST3
// host sees a switch as a parameter of two steps, not a boolean.)
float compare (const std::vector<float>& actual, const std::vector<float>& expected, const juce::Array<juce::AudioProcessorParameter*>& parameters,
               juce::String& firstMismatch)
{
    float largest = 0.0f;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        const auto isSwitch = parameterTable[i].kind == ParameterKind::onOff;
        const auto deviation = std::abs (actual[i] - expected[i]);
        const auto ok = isSwitch ? actual[i] == expected[i] && (actual[i] == 0.0f || actual[i] == 1.0f) : deviation <= validatorTolerance;
        if (! isSwitch)
            largest = std::max (largest, deviation);
        if (! ok && firstMismatch.isEmpty())
            firstMismatch = parameters[(int) i]->getName (64) + " reads " + juce::String (actual[i]) + ", expected " + juce::String (expected[i]);
    }
    return largest;
}

// Save, move every parameter to a random normalised value (off any grid),
// restore: the host reads back what it read when it saved.
void checkRestoreUndoesRandomValues (Format format, const InstanceFactory& load, int seed, CheckLog& log)
{
    const auto label = "seed " + juce::String (seed) + ": restore after random values";
    auto loaded = load (sampleRate, blockSize);
    if (! log.expect (loaded.instance != nullptr, label + ": loads"))
        return;

    auto& hosted = *loaded.instance;
    VelloranAudioProcessor reference;
    juce::StringArray extras;
    const auto parameters = matchParameters (format, hosted, reference, extras);
    juce::Random random (seed);

    for (auto* p : parameters)
        p->setValueNotifyingHost (gridValue (*reference.getParameters()[parameters.indexOf (p)], random.nextFloat()));
    prepareAfresh (hosted, sampleRate, blockSize);
    play (hosted);

    juce::MemoryBlock saved;
    hosted.getStateInformation (saved);
    const auto expected = readBack (parameters);

    for (auto* p : parameters)
        p->setValueNotifyingHost (random.nextFloat());
    play (hosted);
    hosted.setStateInformation (saved.getData(), (int) saved.getSize());
    play (hosted);

    juce::String mismatch;
    const auto largest = compare (readBack (parameters), expected, parameters, mismatch);
    log.expect (mismatch.isEmpty(),
                label + ": the host reads the saved values back (largest deviation " + juce::String (largest, 6) + ")" +
                    (mismatch.isEmpty() ? "" : "; " + mismatch));
}

// Random normalised values, saved: a fresh instance restored from the
// block reads back the same values; a switch reads the side it was set to.
void checkFreshInstanceReadsTheSavedValues (Format format, const InstanceFactory& load, int seed, CheckLog& log)
{
    const auto label = "seed " + juce::String (seed) + ": a fresh instance restored";
    auto saver = load (sampleRate, blockSize);
    auto restorer = load (sampleRate, blockSize);
    if (! log.expect (saver.instance != nullptr && restorer.instance != nullptr, label + ": two instances load"))
        return;

    VelloranAudioProcessor reference;
    juce::StringArray extras;
    const auto source = matchParameters (format, *saver.instance, reference, extras);
    const auto target = matchParameters (format, *restorer.instance, reference, extras);
    juce::Random random (seed + 1000);

    std::vector<float> expected;
    for (int i = 0; i < source.size(); ++i)
    {
        const auto value = random.nextFloat();
        source[i]->setValueNotifyingHost (value);
        expected.push_back (reference.getParameters()[i]->isBoolean() ? (value >= 0.5f ? 1.0f : 0.0f) : value);
    }
    prepareAfresh (*saver.instance, sampleRate, blockSize);
    play (*saver.instance);

    juce::MemoryBlock saved;
    saver.instance->getStateInformation (saved);
    restorer.instance->setStateInformation (saved.getData(), (int) saved.getSize());
    play (*restorer.instance);

    juce::String mismatch;
    const auto largest = compare (readBack (target), expected, target, mismatch);
    log.expect (mismatch.isEmpty(),
                label + " reads the values set on the first (largest deviation " + juce::String (largest, 6) + ")" +
                    (mismatch.isEmpty() ? "" : "; " + mismatch));
}

// The plug-in's own block, as a VST3 host stores it (JUCE's hosting keeps
// the component's state as base64 under "IComponent").
juce::MemoryBlock asVst3HostState (const juce::MemoryBlock& pluginBlock)
{
    juce::XmlElement head ("VST3PluginState");
    head.createNewChildElement ("IComponent")->addTextElement (pluginBlock.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (head, hostState);
    return hostState;
}

// The plug-in's own block with its "selectedPreset" replaced.
juce::MemoryBlock withSelectedPreset (VelloranAudioProcessor& source, int program)
{
    juce::MemoryBlock block;
    source.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    xml->setAttribute ("selectedPreset", program);
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

// A restore never applies a voicing, whatever program index the block
// names: a VST3 host that is told of an index it cannot hold would pick
// another program and apply it over the restored values.
void checkRestoreKeepsValuesWhateverTheProgram (const InstanceFactory& load, CheckLog& log)
{
    VelloranAudioProcessor source;
    for (const auto& [id, value] : { std::pair { "drive", 0.9f }, std::pair { "h2", 0.1f } })
        if (auto* p = source.getParameterTree().getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (value));
    const auto expected = readBack (source.getParameters());

    for (const auto program : { -1, 0, 6, 7, 42 })
    {
        const auto label = "VST3 restore of a block with selectedPreset " + juce::String (program);
        auto loaded = load (sampleRate, blockSize);
        if (! log.expect (loaded.instance != nullptr, label + ": loads"))
            continue;

        auto& hosted = *loaded.instance;
        VelloranAudioProcessor reference;
        juce::StringArray extras;
        const auto parameters = matchParameters (Format::vst3, hosted, reference, extras);
        const auto hostState = asVst3HostState (withSelectedPreset (source, program));
        hosted.setStateInformation (hostState.getData(), (int) hostState.getSize());
        prepareAfresh (hosted, sampleRate, blockSize);
        play (hosted);

        juce::String mismatch;
        const auto values = readBack (parameters);
        compare (values, expected, parameters, mismatch);
        log.expect (values == expected, label + ": the host reads the block's values" + (mismatch.isEmpty() ? "" : "; " + mismatch));

        // What the plug-in holds, from its next save, restored into the reference.
        juce::MemoryBlock saved;
        hosted.getStateInformation (saved);
        const auto head = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        juce::MemoryBlock pluginBlock;
        if (head != nullptr && head->getChildByName ("IComponent") != nullptr)
            pluginBlock.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
        reference.setStateInformation (pluginBlock.getData(), (int) pluginBlock.getSize());
        log.expect (readBack (reference.getParameters()) == expected, label + ": the plug-in holds the block's values");
    }
}
}

void checkRestoredHostValues (Format format, const InstanceFactory& load, CheckLog& log)
{
    if (format == Format::vst3)
        checkRestoreKeepsValuesWhateverTheProgram (load, log);

    for (int seed = 1; seed <= 10; ++seed)
    {
        checkRestoreUndoesRandomValues (format, load, seed, log);
        checkFreshInstanceReadsTheSavedValues (format, load, seed, log);
    }
}

} // namespace velloran::hostcheck
