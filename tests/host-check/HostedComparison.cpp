/*
 * Loads the plug-in through the host and holds it against a VelloranAudioProcessor built in this
 * process. The first pair, left at its defaults, is compared by description, buses, parameters,
 * programs, audio and latency. Each setting then gets a new pair, which is set up alike, prepared
 * and rendered, and the host's saved state is rendered once more from another instance. The
 * defaults' rendering is kept throughout, to show that each setting changes the sound.
 */
#include "HostedComparison.h"

#include "HostedAudio.h"
#include "PluginProcessor.h"

#include <cmath>

namespace velloran::hostcheck
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// 16 blocks of 512 make 8192 samples, about 0.17 s at 48 kHz.
constexpr int numBlocks = 16;

// Where the matched parameters sit in the host's list.
bool inHostOrder (juce::AudioProcessor& hosted, const juce::Array<juce::AudioProcessorParameter*>& matched)
{
    // Only the relative order counts, so parameters the format adds may sit in between: positions
    // 0, 1, 3 pass, while 0, 3, 1 fail at the last.
    int previous = -1;
    for (auto* p : matched)
    {
        const auto position = hosted.getParameters().indexOf (p);
        if (position < previous)
            return false;
        previous = position;
    }
    return true;
}

// What the host's id for a parameter must end with. The caller tests with endsWith, so a prefix
// that the hosting puts in front does no harm.
juce::String expectedParameterId (Format format, const juce::String& id)
{
    // For example, a hash of -1 becomes 0xffffffff as unsigned and 2147483647 once masked, so the
    // decimal text never has a minus sign.
    if (format == Format::vst3) // the wrapper's hash of the id, top bit cleared
        return juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);
    return "https://kelvarnaudio.com/plugins/velloran:" + id;
}

// Both sides must still be untouched: the current values are compared with each other and reported
// as the defaults, so this has to run before any setting is applied.
void checkParameters (Format format, juce::AudioPluginInstance& hosted, VelloranAudioProcessor& reference, CheckLog& log)
{
    juce::StringArray extras;
    const auto matched = matchParameters (format, hosted, reference, extras);
    const auto& own = reference.getParameters();

    log.expectEqual (matched.size(), own.size(), "the 13 parameters are all there");
    if (! extras.isEmpty())
        log.note ("parameters the format adds: " + extras.joinIntoString (", "));

    if (format == Format::vst3)
        log.expect (inHostOrder (hosted, matched), "the host lists them in the processor's order");
    else
        log.note ("JUCE's LV2 hosting lists parameters sorted by URI; dsp.ttl keeps the processor's order");

    // matched is in the processor's order, so the same index means the same parameter on both
    // sides. The smaller size keeps the loop within both lists when the count above has already
    // failed.
    for (int i = 0; i < juce::jmin (matched.size(), own.size()); ++i)
    {
        auto* h = matched[i];
        auto* r = dynamic_cast<juce::RangedAudioParameter*> (own[i]);
        const auto label = "parameter " + juce::String (i) + " \"" + r->getName (100) + "\"";

        log.expectEqual (h->getName (100), r->getName (100), label + ": name");

        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (h))
            log.expect (withId->getParameterID().endsWith (expectedParameterId (format, r->paramID)), label + ": id " + withId->getParameterID());

        log.expect (std::abs (h->getDefaultValue() - r->getDefaultValue()) <= 1.0e-6f,
                    label + ": default " + juce::String (h->getDefaultValue(), 8) + " vs " + juce::String (r->getDefaultValue(), 8));
        log.expect (std::abs (h->getValue() - r->getValue()) <= 1.0e-6f, label + ": current value is the default");

        if (format == Format::vst3) // LV2 carries no value texts or step counts
        {
            // The default is added to the fixed points because it is the value a user sees first
            // and needn't be one of them.
            for (const auto v : { 0.0f, 0.25f, 0.5f, 0.625f, 1.0f, r->getDefaultValue() })
                log.expectEqual (h->getText (v, 100), r->getText (v, 100), label + ": text at " + juce::String (v, 4));
            log.expectEqual (h->getNumSteps(), r->getNumSteps(), label + ": steps");
        }
    }
}

void checkPrograms (Format format, juce::AudioPluginInstance& hosted, VelloranAudioProcessor& reference, CheckLog& log)
{
    log.expectEqual (hosted.getNumPrograms(), reference.getNumPrograms(), "program count");
    for (int i = 0; i < reference.getNumPrograms(); ++i)
    {
        // Looked up by name, since a host may list programs in an order of its own. For VST3 the
        // position must match too; for LV2 it is enough that the preset is found.
        const auto index = hostProgramIndex (hosted, reference.getProgramName (i));
        if (format == Format::vst3)
            log.expectEqual (index, i, "program " + juce::String (i) + " \"" + reference.getProgramName (i) + "\"");
        else
            log.expect (index >= 0, "preset \"" + reference.getProgramName (i) + "\"");
    }
}

void checkBuses (Format format, juce::AudioPluginInstance& hosted, CheckLog& log)
{
    log.expectEqual (hosted.getBusCount (true), 1, "one input bus");
    log.expectEqual (hosted.getBusCount (false), 1, "one output bus");
    log.expect (hosted.getMainBusNumInputChannels() == 2 && hosted.getMainBusNumOutputChannels() == 2, "stereo in and out by default");
    log.expect (! hosted.acceptsMidi() && ! hosted.producesMidi(), "no MIDI in or out");

    if (format == Format::vst3)
    {
        auto layoutOf = [] (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            return layout;
        };
        log.expect (hosted.checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())), "mono to mono is offered");
        log.expect (! hosted.checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())),
                    "mono to stereo is refused");
    }
}

// Renders the test signal through both and compares; returns the host's rendering.
juce::AudioBuffer<float> compareAudio (juce::AudioProcessor& hosted, VelloranAudioProcessor& reference, const juce::String& setting, CheckLog& log)
{
    // Both sides must come here with the same settings and freshly prepared at this rate and block
    // size, because any audio left over in one of them could show up as a difference.
    const auto input = makeTestSignal (sampleRate, blockSize * numBlocks);
    const auto fromHost = render (hosted, input, blockSize);
    const auto difference = compareRenderings (fromHost, render (reference, input, blockSize));

    // Equality alone would also pass if both sides were silent, so the host's output must peak
    // above 0.1 as well.
    log.expect (difference.count == 0 && fromHost.getMagnitude (0, input.getNumSamples()) > 0.1f,
                setting + ": output equals the in-process processor sample for sample (" + juce::String (input.getNumSamples()) + " x 2 samples" +
                    (difference.count == 0 ? juce::String (")")
                                           : "; " + juce::String (difference.count) + " differ, first at " + juce::String (difference.first) +
                             ", largest difference " + juce::String (difference.largest) + ")"));
    return fromHost;
}

// Settings applied the same way to the hosted instance and the reference.
struct Setting
{
    const char* name;
    // Called before either side is prepared, so both are prepared with the setting already in
    // place.
    std::function<void (Format, juce::AudioProcessor& hosted, VelloranAudioProcessor& reference)> apply;
};
}

void compareWithInProcessProcessor (Format format, const InstanceFactory& load, CheckLog& log)
{
    auto loaded = load (sampleRate, blockSize);
    if (! log.expect (loaded.instance != nullptr, "the plug-in loads" + (loaded.error.isEmpty() ? juce::String() : ": " + loaded.error)))
        return;

    auto& hosted = *loaded.instance;
    VelloranAudioProcessor reference;

    log.expectEqual (loaded.description.name, juce::String ("Velloran"), "name");
    log.expectEqual (hosted.getName(), juce::String ("Velloran"), "instance name");
    log.expect (! loaded.description.isInstrument, "an effect, not an instrument");
    if (format == Format::vst3)
    {
        log.expectEqual (loaded.description.manufacturerName, juce::String ("Kelvarn Audio"), "company");
        log.expectEqual (loaded.description.version, juce::String (VELLORAN_VERSION), "version");
    }

    checkBuses (format, hosted, log);
    checkParameters (format, hosted, reference, log);
    checkPrograms (format, hosted, reference, log);

    hosted.prepareToPlay (sampleRate, blockSize);
    // This rendering must come before the latency checks: they run silent blocks through the
    // hosted instance only, after which it and the reference no longer have the same past. This
    // pair's audio isn't compared again.
    prepareAfresh (reference, sampleRate, blockSize);
    const auto defaultsRendering = compareAudio (hosted, reference, "defaults", log);

    // The switch is still at its default here, and the expected latency is 5 samples.
    const auto heard = hostHearsLatency (hosted, 5, blockSize);
    log.expect (heard, "latency with 4x oversampling: " + juce::String (hosted.getLatencySamples()));
    if (format == Format::vst3)
        log.expect (std::abs (hosted.getTailLengthSeconds() - 0.02) < 1.0e-9, "tail 0.02 s");
    else
        log.note ("LV2 carries no tail; the host reports " + juce::String (hosted.getTailLengthSeconds()));

    // The 4x switch changes the latency while audio runs; the host hears of it.
    {
        juce::StringArray extras;
        auto parameters = matchParameters (format, hosted, reference, extras);
        // Index 10 is the 4x switch in the processor's order, which matchParameters keeps whatever
        // order the host lists.
        parameters[10]->setValueNotifyingHost (0.0f);
        const auto reported = hostHearsLatency (hosted, 0, blockSize);
        log.expect (reported, "latency 0 reaches the host after switching 4x off (now " + juce::String (hosted.getLatencySamples()) + ")");
        hosted.releaseResources();
    }

    const Setting settings[] = {
        { "parameters set through the host",
          [] (Format f, auto& h, auto& r)
          {
              // Pairs of a parameter's index in the processor's order and its normalised value,
              // from 0 to 1.
              const std::pair<int, float> values[] = {
                  { 0, 0.7f }, { 2, 0.5f }, { 4, 0.3f }, { 5, 0.8f }, { 6, 0.375f }, { 7, 0.6f }, { 8, 0.0f }, { 12, 0.0f }
              };
              for (const auto& [index, value] : values)
                  setNormalised (f, h, r, index, value);
          } },
        { "4x oversampling off", [] (Format f, auto& h, auto& r) { setNormalised (f, h, r, 10, 0.0f); } },
        { "power off", [] (Format f, auto& h, auto& r) { setNormalised (f, h, r, 11, 0.0f); } },
        { "program 1 chosen by the host",
          [] (Format, auto& h, auto& r)
          {
              // The host's index is found by name, while the reference takes its own index 1
              // directly.
              h.setCurrentProgram (hostProgramIndex (h, r.getProgramName (1)));
              r.setCurrentProgram (1);
          } },
    };

    for (const auto& setting : settings)
    {
        // A new pair for each setting keeps one setting from carrying over into the next.
        auto fresh = load (sampleRate, blockSize);
        if (! log.expect (fresh.instance != nullptr, juce::String (setting.name) + ": the plug-in loads again"))
            continue;
        VelloranAudioProcessor freshReference;
        setting.apply (format, *fresh.instance, freshReference);
        fresh.instance->prepareToPlay (sampleRate, blockSize);
        prepareAfresh (freshReference, sampleRate, blockSize);
        const auto rendering = compareAudio (*fresh.instance, freshReference, setting.name, log);
        // Catches a setting that reached neither side: the two would still agree with each other,
        // but both would sound like the defaults.
        log.expect (compareRenderings (rendering, defaultsRendering).count > 0, juce::String (setting.name) + ": sounds different from the defaults");

        // The host saves the instance and restores it into another one.
        juce::MemoryBlock saved;
        fresh.instance->getStateInformation (saved);
        auto restored = load (sampleRate, blockSize);
        if (restored.instance != nullptr)
        {
            // The state goes in before prepareToPlay, just as the settings did for the first
            // instance, so both start the signal under the same conditions.
            restored.instance->setStateInformation (saved.getData(), (int) saved.getSize());
            restored.instance->prepareToPlay (sampleRate, blockSize);
            // The reference has already rendered once. Preparing it again clears that audio but
            // keeps its settings, so it matches an instance that has only been restored.
            prepareAfresh (freshReference, sampleRate, blockSize);
            compareAudio (*restored.instance, freshReference, juce::String (setting.name) + ", saved and restored by the host", log);
        }
    }
}

} // namespace velloran::hostcheck
