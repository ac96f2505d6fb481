#include "HostedComparison.h"

#include "MessagePump.h"
#include "PluginProcessor.h"

#include <cmath>

namespace velloran::hostcheck
{

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numBlocks = 16;

    // Two channels of tones and a little deterministic noise.
    juce::AudioBuffer<float> makeTestSignal()
    {
        juce::AudioBuffer<float> signal (2, blockSize * numBlocks);
        juce::Random random (20240611);
        for (int i = 0; i < signal.getNumSamples(); ++i)
        {
            const auto t = (double) i / sampleRate;
            const auto noise = 0.01f * (random.nextFloat() - 0.5f);
            signal.setSample (0, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * t)) + noise);
            signal.setSample (1, i, (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 3203.0 * t + 1.0)
                                             + 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 61.0 * t)) - noise);
        }
        return signal;
    }

    juce::AudioBuffer<float> render (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input)
    {
        auto output = input;
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, input, ch, start, blockSize);
            processor.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, start, block, ch, 0, blockSize);
        }
        return output;
    }

    // The hosted parameters that stand for the processor's own, in the
    // processor's index order. A VST3 host lists them in that order by name;
    // JUCE's LV2 hosting lists them sorted by URI, so they are found by id
    // there. A format may add parameters of its own (bypass, program).
    juce::Array<juce::AudioProcessorParameter*> matchParameters (Format format, juce::AudioProcessor& hosted,
                                                                 juce::AudioProcessor& reference, juce::StringArray& extras)
    {
        juce::Array<juce::AudioProcessorParameter*> matched;
        juce::Array<juce::AudioProcessorParameter*> used;

        for (auto* own : reference.getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (own)->paramID;
            juce::AudioProcessorParameter* found = nullptr;

            for (auto* p : hosted.getParameters())
            {
                auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
                const auto matches = format == Format::lv2 ? (withId != nullptr && withId->getParameterID().endsWith (":" + id))
                                                           : p->getName (100) == own->getName (100);
                if (matches && ! used.contains (p))
                {
                    found = p;
                    break;
                }
            }

            if (found == nullptr)
                break;
            matched.add (found);
            used.add (found);
        }

        for (auto* p : hosted.getParameters())
            if (! used.contains (p))
                extras.add (p->getName (100));

        return matched;
    }

    // Where the matched parameters sit in the host's list.
    bool inHostOrder (juce::AudioProcessor& hosted, const juce::Array<juce::AudioProcessorParameter*>& matched)
    {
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

    juce::String expectedParameterId (Format format, const juce::String& id)
    {
        if (format == Format::vst3) // the wrapper's hash of the id, top bit cleared
            return juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);
        return "https://kelvarnaudio.com/plugins/velloran:" + id;
    }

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

        for (int i = 0; i < juce::jmin (matched.size(), own.size()); ++i)
        {
            auto* h = matched[i];
            auto* r = dynamic_cast<juce::RangedAudioParameter*> (own[i]);
            const auto label = "parameter " + juce::String (i) + " \"" + r->getName (100) + "\"";

            log.expectEqual (h->getName (100), r->getName (100), label + ": name");

            if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (h))
                log.expect (withId->getParameterID().endsWith (expectedParameterId (format, r->paramID)),
                            label + ": id " + withId->getParameterID());

            log.expect (std::abs (h->getDefaultValue() - r->getDefaultValue()) <= 1.0e-6f,
                        label + ": default " + juce::String (h->getDefaultValue(), 8) + " vs " + juce::String (r->getDefaultValue(), 8));
            log.expect (std::abs (h->getValue() - r->getValue()) <= 1.0e-6f, label + ": current value is the default");

            if (format == Format::vst3) // LV2 carries no value texts or step counts
            {
                for (const auto v : { 0.0f, 0.25f, 0.5f, 0.625f, 1.0f, r->getDefaultValue() })
                    log.expectEqual (h->getText (v, 100), r->getText (v, 100),
                                     label + ": text at " + juce::String (v, 4));
                log.expectEqual (h->getNumSteps(), r->getNumSteps(), label + ": steps");
            }
        }
    }

    // The host's index of the program with this name (JUCE's LV2 hosting orders presets its own way).
    int hostProgramIndex (juce::AudioProcessor& hosted, const juce::String& name)
    {
        for (int i = 0; i < hosted.getNumPrograms(); ++i)
            if (hosted.getProgramName (i) == name)
                return i;
        return -1;
    }

    void checkPrograms (Format format, juce::AudioPluginInstance& hosted, VelloranAudioProcessor& reference, CheckLog& log)
    {
        log.expectEqual (hosted.getNumPrograms(), reference.getNumPrograms(), "program count");
        for (int i = 0; i < reference.getNumPrograms(); ++i)
        {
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
        log.expect (hosted.getMainBusNumInputChannels() == 2 && hosted.getMainBusNumOutputChannels() == 2,
                    "stereo in and out by default");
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
            log.expect (hosted.checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())),
                        "mono to mono is offered");
            log.expect (! hosted.checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())),
                        "mono to stereo is refused");
        }
    }

    // Renders the test signal through both and compares; returns the host's rendering.
    juce::AudioBuffer<float> compareAudio (juce::AudioProcessor& hosted, VelloranAudioProcessor& reference,
                                           const juce::String& setting, CheckLog& log)
    {
        const auto input = makeTestSignal();
        const auto fromHost = render (hosted, input);
        const auto inProcess = render (reference, input);

        int mismatches = 0, first = -1;
        float largest = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const auto difference = std::abs (fromHost.getSample (ch, i) - inProcess.getSample (ch, i));
                if (fromHost.getSample (ch, i) != inProcess.getSample (ch, i))
                {
                    ++mismatches;
                    if (first < 0)
                        first = i;
                }
                largest = juce::jmax (largest, difference);
            }

        log.expect (mismatches == 0 && fromHost.getMagnitude (0, input.getNumSamples()) > 0.1f,
                    setting + ": output equals the in-process processor sample for sample ("
                        + juce::String (input.getNumSamples()) + " x 2 samples"
                        + (mismatches == 0 ? juce::String (")")
                                           : "; " + juce::String (mismatches) + " differ, first at " + juce::String (first)
                                                 + ", largest difference " + juce::String (largest) + ")"));
        return fromHost;
    }

    bool differs (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return true;
        return false;
    }

    void prepareReference (VelloranAudioProcessor& reference)
    {
        reference.setRateAndBufferSizeDetails (sampleRate, blockSize);
        reference.prepareToPlay (sampleRate, blockSize);
    }

    // Settings applied the same way to the hosted instance and the reference.
    struct Setting
    {
        const char* name;
        std::function<void (Format, juce::AudioProcessor& hosted, VelloranAudioProcessor& reference)> apply;
    };

    void setNormalised (Format format, juce::AudioProcessor& hosted, VelloranAudioProcessor& reference, int index, float value)
    {
        juce::StringArray extras;
        auto hostedParameters = matchParameters (format, hosted, reference, extras);
        hostedParameters[index]->setValueNotifyingHost (value);
        reference.getParameters()[index]->setValueNotifyingHost (value);
    }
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
        log.expectEqual (loaded.description.manufacturerName, juce::String ("Kelvarn Audio"), "company");

    checkBuses (format, hosted, log);
    checkParameters (format, hosted, reference, log);
    checkPrograms (format, hosted, reference, log);

    hosted.prepareToPlay (sampleRate, blockSize);
    prepareReference (reference);
    const auto defaultsRendering = compareAudio (hosted, reference, "defaults", log);

    // A VST3 host hears of the latency through the wrapper's restart message,
    // an LV2 host from the latency port after a run.
    log.expect (pumpMessagesUntil ([&] { return hosted.getLatencySamples() == 5; }),
                "latency with 4x oversampling: " + juce::String (hosted.getLatencySamples()));
    if (format == Format::vst3)
        log.expect (std::abs (hosted.getTailLengthSeconds() - 0.02) < 1.0e-9, "tail 0.02 s");
    else
        log.note ("LV2 carries no tail; the host reports " + juce::String (hosted.getTailLengthSeconds()));

    // The 4x switch changes the latency while audio runs; the host hears of it.
    {
        juce::StringArray extras;
        auto parameters = matchParameters (format, hosted, reference, extras);
        parameters[10]->setValueNotifyingHost (0.0f);
        juce::AudioBuffer<float> block (2, blockSize);
        block.clear();
        juce::MidiBuffer midi;
        hosted.processBlock (block, midi);
        const auto reported = pumpMessagesUntil ([&]
        {
            hosted.processBlock (block, midi); // LV2 reports latency from its port after a run
            return hosted.getLatencySamples() == 0;
        });
        log.expect (reported, "latency 0 reaches the host after switching 4x off (now "
                                  + juce::String (hosted.getLatencySamples()) + ")");
        hosted.releaseResources();
    }

    const Setting settings[] = {
        { "parameters set through the host", [] (Format f, auto& h, auto& r)
          {
              const std::pair<int, float> values[] = { { 0, 0.7f }, { 2, 0.5f }, { 4, 0.3f }, { 5, 0.8f }, { 6, 0.375f },
                                                       { 7, 0.6f }, { 8, 0.0f }, { 12, 0.0f } };
              for (const auto& [index, value] : values)
                  setNormalised (f, h, r, index, value);
          } },
        { "4x oversampling off", [] (Format f, auto& h, auto& r) { setNormalised (f, h, r, 10, 0.0f); } },
        { "power off", [] (Format f, auto& h, auto& r) { setNormalised (f, h, r, 11, 0.0f); } },
        { "program 1 chosen by the host", [] (Format, auto& h, auto& r)
          {
              h.setCurrentProgram (hostProgramIndex (h, r.getProgramName (1)));
              r.setCurrentProgram (1);
          } },
    };

    for (const auto& setting : settings)
    {
        auto fresh = load (sampleRate, blockSize);
        if (! log.expect (fresh.instance != nullptr, juce::String (setting.name) + ": the plug-in loads again"))
            continue;
        VelloranAudioProcessor freshReference;
        setting.apply (format, *fresh.instance, freshReference);
        fresh.instance->prepareToPlay (sampleRate, blockSize);
        prepareReference (freshReference);
        const auto rendering = compareAudio (*fresh.instance, freshReference, setting.name, log);
        log.expect (differs (rendering, defaultsRendering), juce::String (setting.name) + ": sounds different from the defaults");

        // The host saves the instance and restores it into another one.
        juce::MemoryBlock saved;
        fresh.instance->getStateInformation (saved);
        auto restored = load (sampleRate, blockSize);
        if (restored.instance != nullptr)
        {
            restored.instance->setStateInformation (saved.getData(), (int) saved.getSize());
            restored.instance->prepareToPlay (sampleRate, blockSize);
            prepareReference (freshReference);
            compareAudio (*restored.instance, freshReference, juce::String (setting.name) + ", saved and restored by the host", log);
        }
    }
}

} // namespace velloran::hostcheck
