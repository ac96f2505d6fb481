/*
 * Runs a hosted plug-in through a fixed sequence of cases, gathers all output in one headerless
 * run of floats and the inputs in another, and compares two such runs position by position.
 * Nothing in the data marks where a case begins, so the order of the loops, the block lists and
 * the signal lengths are the file format: two files can only be compared if all of these were the
 * same for both.
 */
#include "CaseRenderings.h"

#include "HostedAudio.h"
#include "HostedParameters.h"
#include "parameters/ParameterTable.h"
#include "ValidationSignals.h"

#include <cmath>
#include <cstring>

namespace velloran::hostcheck
{

namespace
{
// Renders from a fresh start once every change made through the host has
// reached the plug-in: a host hands parameter and program changes over with the
// next block, in an order of its own, so one block of silence goes first.
juce::AudioBuffer<float> renderAfresh (juce::AudioProcessor& hosted, double rate, const juce::AudioBuffer<float>& input, const std::vector<int>& blocks)
{
    juce::AudioBuffer<float> silence (input.getNumChannels(), 64);
    silence.clear();
    // 4096 is the largest block in the irregular pattern; a longer one there would need this and
    // the load size raised too.
    prepareAfresh (hosted, rate, 4096);
    render (hosted, silence, 64);
    // Starts afresh again, so that the case begins with its own first sample and not 64 samples
    // in.
    prepareAfresh (hosted, rate, 4096);
    return render (hosted, input, blocks);
}

// Channels go one after the other, not interleaved: two channels of 12000 samples give 12000
// floats of the first, then 12000 of the second.
void append (juce::MemoryOutputStream& out, const juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            out.writeFloat (audio.getSample (channel, i));
}

} // namespace

juce::File inputFileOf (const juce::File& renderings)
{
    // Keeps the extension: "a.bin" gives "a.bin.inputs".
    return renderings.getSiblingFile (renderings.getFileName() + ".inputs");
}

bool writeCaseRenderings (Format format, const InstanceFactory& load, const juce::File& target, CheckLog& log)
{
    // Both streams stay in memory until the end, so a load that fails midway leaves existing files
    // untouched.
    juce::MemoryOutputStream out, inputs;
    const std::vector<int> irregular { 1, 37, 512, 4096, 63, 480 };
    VelloranAudioProcessor reference;

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto loaded = load (rate, 4096);
        if (! log.expect (loaded.instance != nullptr, "the plug-in loads at " + juce::String (rate) + " Hz"))
            return false;
        auto& hosted = *loaded.instance;
        const auto input = makeTestSignal (rate, static_cast<int> (rate / 4));
        // Written once per rate, although many outputs follow from it.
        append (inputs, input);

        for (int program = 0; program < hosted.getNumPrograms(); ++program)
            for (const auto& blocks : { std::vector<int> { 512 }, irregular })
            {
                hosted.setCurrentProgram (program);
                append (out, renderAfresh (hosted, rate, input, blocks));
            }

        // The switches that change the signal path, each in an instance of its own.
        for (const auto switched : { Parameter::oversample4x, Parameter::antiImd, Parameter::tubeEq, Parameter::autoGain })
        {
            auto fresh = load (rate, 4096);
            if (fresh.instance == nullptr)
                return false;
            setNormalised (format, *fresh.instance, reference, static_cast<int> (switched), 0.0f);
            append (out, renderAfresh (*fresh.instance, rate, input, { 512 }));
        }
    }

    auto loaded = load (48000.0, 512);
    if (loaded.instance == nullptr)
        return false;
    for (const auto& signal : makeValidationSignals (48000.0, 12000))
    {
        append (inputs, signal.audio);
        // No program or parameter is changed on this instance, so the silent block of renderAfresh
        // is not needed.
        prepareAfresh (*loaded.instance, 48000.0, 512);
        append (out, render (*loaded.instance, signal.audio, 512));
    }

    const auto written =
        target.replaceWithData (out.getData(), out.getDataSize()) && inputFileOf (target).replaceWithData (inputs.getData(), inputs.getDataSize());
    log.expect (written, "the renderings are written to " + target.getFullPathName() + " (" + juce::String (out.getDataSize() / 4) + " samples)");
    return written;
}

void compareCaseRenderings (const juce::File& first, const juce::File& second, double bound, CheckLog& log)
{
    juce::MemoryBlock a, b;
    // Empty files fail here, as otherwise two of them would agree without a sample compared.
    if (! log.expect (first.loadFileAsData (a) && second.loadFileAsData (b) && a.getSize() == b.getSize() && a.getSize() > 0,
                      "both renderings are there, of the same length"))
        return;

    const auto count = a.getSize() / 4;
    std::size_t identical = 0;
    double largest = 0.0;
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uint32_t bitsA, bitsB;
        std::memcpy (&bitsA, static_cast<const char*> (a.getData()) + i * 4, 4);
        std::memcpy (&bitsB, static_cast<const char*> (b.getData()) + i * 4, 4);
        // Comparing bits lets equal NaNs count as identical, while 0.0 and -0.0 go on to a
        // difference of 0.
        if (bitsA == bitsB)
        {
            ++identical;
            continue;
        }
        float x, y;
        std::memcpy (&x, &bitsA, 4);
        std::memcpy (&y, &bitsB, 4);
        // A differing pair with a NaN or infinity counts as infinitely far apart; std::max would
        // otherwise drop a NaN difference and the pair would pass.
        const auto difference = std::isfinite (x) && std::isfinite (y) ? std::abs (static_cast<double> (x) - y) : HUGE_VAL;
        largest = std::max (largest, difference);
    }

    log.note (juce::String (identical) + " of " + juce::String (count) + " samples bit-identical; the largest difference is " + juce::String (largest, 12));
    log.expect (largest <= bound, "every sample within " + juce::String (bound));
}

} // namespace velloran::hostcheck
