/*
 * Loads three instances of the plug-in, keeps them alive together and checks each against a
 * VelloranAudioProcessor made in this process: name, buses, parameters, programs and latency. The
 * first two then get different settings and are processed in alternating blocks beside a reference
 * processor each. Each instance is prepared and released once inside the loop, and the two used
 * for the comparison are prepared again after their settings are made. A failed load ends the
 * check, while other failures are logged and the run goes on.
 */
#include "HostedAudio.h"
#include "Validation.h"

#include <cmath>

namespace velloran::hostcheck
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

bool hasTheProcessorsParameters (Format format, juce::AudioProcessor& hosted, VelloranAudioProcessor& reference)
{
    juce::StringArray extras;
    const auto matched = matchParameters (format, hosted, reference, extras);
    // The lists are walked with one shared index below, so their lengths must agree first.
    if (matched.size() != reference.getParameters().size())
        return false;

    for (int i = 0; i < matched.size(); ++i)
    {
        auto* own = reference.getParameters()[i];
        // The current value is compared with the default as well, so an instance that starts with
        // another one's settings fails. Values are normalised: 0.500002 against 0.5 is off by 2e-6
        // and fails.
        if (std::abs (matched[i]->getDefaultValue() - own->getDefaultValue()) > 1.0e-6f || std::abs (matched[i]->getValue() - own->getDefaultValue()) > 1.0e-6f)
            return false;
    }
    return true;
}

bool hasThePrograms (juce::AudioProcessor& hosted, VelloranAudioProcessor& reference)
{
    if (hosted.getNumPrograms() != reference.getNumPrograms())
        return false;
    for (int i = 0; i < reference.getNumPrograms(); ++i)
        if (hostProgramIndex (hosted, reference.getProgramName (i)) < 0)
            return false;
    return true;
}
}

void checkRepeatedInstantiation (Format format, const InstanceFactory& load, CheckLog& log)
{
    constexpr int count = 3;
    std::vector<PluginHost::Loaded> instances;
    VelloranAudioProcessor reference;

    for (int n = 0; n < count; ++n)
    {
        auto loaded = load (sampleRate, blockSize); // scans the file again each time
        const auto label = "instance " + juce::String (n + 1) + " of " + juce::String (count) + " alive together";
        // The comparison after the loop uses instances[0] and instances[1], so it must not be
        // reached with an instance missing.
        if (! log.expect (loaded.instance != nullptr, label + ": loads" + (loaded.error.isEmpty() ? juce::String() : ": " + loaded.error)))
            return;

        auto& hosted = *loaded.instance;
        log.expect (loaded.description.name == "Velloran" && hosted.getName() == "Velloran" && ! loaded.description.isInstrument &&
                        hosted.getBusCount (true) == 1 && hosted.getBusCount (false) == 1 && hosted.getMainBusNumInputChannels() == 2 &&
                        hosted.getMainBusNumOutputChannels() == 2,
                    label + ": name Velloran, an effect, one stereo bus in and out");
        log.expect (hasTheProcessorsParameters (format, hosted, reference), label + ": the 13 parameters, each at its default");
        log.expect (hasThePrograms (hosted, reference), label + ": the 7 programs");

        prepareAfresh (hosted, sampleRate, blockSize);
        const auto heard = hostHearsLatency (hosted, 5, blockSize);
        log.expect (heard, label + ": latency " + juce::String (hosted.getLatencySamples()));
        if (format == Format::vst3)
            log.expect (std::abs (hosted.getTailLengthSeconds() - 0.02) < 1.0e-9, label + ": tail 0.02 s");
        hosted.releaseResources();
        // Moving hands over the pointer, not the plug-in, so this instance stays alive while the
        // next ones load.
        instances.push_back (std::move (loaded));
    }

    // The instances share nothing: two in different settings, processed in
    // turns block by block, each sound like their own in-process processor.
    auto& first = *instances[0].instance;
    auto& second = *instances[1].instance;
    VelloranAudioProcessor firstReference, secondReference;
    // The host may number programs differently, so its index is found by name, while the reference
    // takes 3 directly.
    first.setCurrentProgram (hostProgramIndex (first, firstReference.getProgramName (3)));
    firstReference.setCurrentProgram (3);
    setNormalised (format, second, secondReference, 0, 0.9f);
    // Processor p renders into outputs[p], so 0 pairs with 2 and 1 with 3 in the final comparison.
    juce::AudioProcessor* processors[] = { &first, &second, &firstReference, &secondReference };
    for (auto* processor : processors)
        prepareAfresh (*processor, sampleRate, blockSize);

    const auto input = makeTestSignal (sampleRate, blockSize * 12);
    juce::AudioBuffer<float> outputs[4];
    for (auto& output : outputs)
        output = input;

    juce::MidiBuffer midi;
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
        for (int p = 0; p < 4; ++p)
        {
            // The block refers to the memory of outputs[p] and copies nothing, so processBlock
            // replaces the input there with the result.
            juce::AudioBuffer<float> block (outputs[p].getArrayOfWritePointers(), 2, start, blockSize);
            processors[p]->processBlock (block, midi);
        }

    // The third comparison must find differences: without it, two settings that sound alike would
    // let instances sharing state pass.
    log.expect (compareRenderings (outputs[0], outputs[2]).count == 0 && compareRenderings (outputs[1], outputs[3]).count == 0 &&
                    compareRenderings (outputs[0], outputs[1]).count > 0,
                "two instances in different settings, processed in turns, each equal their own in-process processor");
}

} // namespace velloran::hostcheck
