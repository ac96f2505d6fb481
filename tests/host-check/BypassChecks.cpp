#include "HostedAudio.h"
#include "PluginProcessor.h"
#include "Validation.h"

#include <cmath>

namespace velloran::hostcheck
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;

juce::AudioBuffer<float> makeSine (int numSamples)
{
    juce::AudioBuffer<float> sine (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (int ch = 0; ch < 2; ++ch)
            sine.setSample (ch, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / sampleRate)));
    return sine;
}

float largestStep (const juce::AudioBuffer<float>& audio, int from, int to)
{
    float largest = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = juce::jmax (1, from); i < juce::jmin (to, audio.getNumSamples()); ++i)
            largest = juce::jmax (largest, std::abs (audio.getSample (ch, i) - audio.getSample (ch, i - 1)));
    return largest;
}

// The plug-in's own saved block: a VST3 host keeps it (with the wrapper's
// own data behind it) as base64 under "IComponent". (JUCE's LV2 hosting
// saves it with the host's port values, the bypass among them.)
juce::String pluginBlockText (Format format, juce::AudioProcessor& hosted)
{
    juce::MemoryBlock saved;
    hosted.getStateInformation (saved);
    if (format != Format::vst3)
        return {};

    const auto head = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock own;
    if (head != nullptr && head->getChildByName ("IComponent") != nullptr)
        own.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
    const auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
    return xml != nullptr ? xml->toString() : juce::String();
}

// Bypassed, the output is the input delayed by the latency the plug-in
// reports, sample for sample once the fade is over; the saved block does
// not change.
void checkBypassKeepsTime (Format format, const InstanceFactory& load, CheckLog& log)
{
    auto loaded = load (sampleRate, blockSize);
    if (! log.expect (loaded.instance != nullptr, "the plug-in loads for the bypass checks"))
        return;

    auto& hosted = *loaded.instance;
    auto* bypass = hosted.getBypassParameter();
    if (! log.expect (bypass != nullptr, "the host has a bypass for it"))
        return;

    prepareAfresh (hosted, sampleRate, blockSize);
    VelloranAudioProcessor reference;
    reference.prepareToPlay (sampleRate, blockSize);
    const auto latency = reference.getLatencySamples();
    log.expect (hostHearsLatency (hosted, latency, blockSize), "the host hears the latency of " + juce::String (latency) + " samples");
    const auto stateBefore = pluginBlockText (format, hosted);
    bypass->setValueNotifyingHost (1.0f);

    const auto input = makeTestSignal (sampleRate, 40 * blockSize);
    const auto output = render (hosted, input, blockSize);
    const auto settled = 8 * blockSize; // the fade takes about 15 ms

    int differing = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = settled; i < input.getNumSamples(); ++i)
            differing += output.getSample (ch, i) != input.getSample (ch, i - latency);

    log.expect (differing == 0,
                "bypassed, the output is the input delayed by the reported " + juce::String (hosted.getLatencySamples()) + " samples (" +
                    juce::String (differing) + " samples differ)");
    if (format == Format::vst3)
        log.expectEqual (pluginBlockText (format, hosted), stateBefore, "bypass does not change the plug-in's saved block");
    bypass->setValueNotifyingHost (0.0f);
}

// Switching bypass on and off while a sine plays makes no step larger
// than the output's own between samples.
void checkBypassDoesNotClick (const InstanceFactory& load, CheckLog& log)
{
    auto loaded = load (sampleRate, blockSize);
    if (loaded.instance == nullptr || loaded.instance->getBypassParameter() == nullptr)
        return;

    auto& hosted = *loaded.instance;
    auto* bypass = hosted.getBypassParameter();
    prepareAfresh (hosted, sampleRate, blockSize);

    const int on = 20 * blockSize, off = 40 * blockSize;
    const auto output = render (hosted, makeSine (60 * blockSize), blockSize,
                                [&] (int start)
                                {
                                    if (start == on || start == off)
                                        bypass->setValueNotifyingHost (start == on ? 1.0f : 0.0f);
                                });

    // The output's own largest step, processed and bypassed, away from the switches.
    const auto own = juce::jmax (largestStep (output, on - 6 * blockSize, on), largestStep (output, off - 6 * blockSize, off),
                                 largestStep (output, off + 10 * blockSize, output.getNumSamples()));
    for (const auto at : { on, off })
    {
        const auto step = largestStep (output, at - blockSize, at + 4 * blockSize);
        log.expect (step <= 1.05f * own,
                    "bypass switched " + juce::String (at == on ? "on" : "off") + " while a sine plays: largest step " + juce::String (step, 4) +
                        ", the signal's own " + juce::String (own, 4));
    }
}
}

void checkHostBypass (Format format, const InstanceFactory& load, CheckLog& log)
{
    checkBypassKeepsTime (format, load, log);
    checkBypassDoesNotClick (load, log);
}

} // namespace velloran::hostcheck
