/*
 * Checks that the latency a host reads agrees with the delay found in the audio, and that it
 * follows the 4x switch. The expected figure is 5 samples with 4x on and 0 with it off. One check
 * loads a fresh instance for each sample rate and switch position; the other covers preparing,
 * restoring a saved state and switching while blocks run. Both neutralise the sound first, because
 * the delay is found by correlating output with input.
 */
#include "HostedAudio.h"
#include "HostedParameters.h"
#include "MessagePump.h"
#include "Validation.h"
#include "ValidationSignals.h"

#include <cmath>

namespace velloran::hostcheck
{

namespace
{
constexpr int blockSize = 512;
// Falls in the second block (samples 512 to 1023) of the four rendered, with ample room after it
// for the lags measureDelay tries.
constexpr int pulseAt = 1000;
// An index into the list matchParameters returns, so it follows the processor's order and not the
// host's.
constexpr int oversampleIndex = 10;

// The lag (in samples, interpolated) at which the output best matches the
// input: the peak of their cross-correlation.
double measureDelay (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    // Lags from 0 to 64 are tried, well beyond the 5 samples expected. Only the first channel is
    // compared.
    constexpr int maxLag = 64;
    std::vector<double> correlation (maxLag + 1, 0.0);
    for (int lag = 0; lag <= maxLag; ++lag)
        for (int i = 0; i + lag < input.getNumSamples(); ++i)
            correlation[(size_t) lag] += (double) input.getSample (0, i) * output.getSample (0, i + lag);

    // max_element returns the first of equal maxima, so the smallest lag wins a tie.
    const auto peak = (int) (std::max_element (correlation.begin(), correlation.end()) - correlation.begin());
    // A peak at either end has a neighbour on one side only, so it is returned as a whole number
    // without interpolation.
    if (peak == 0 || peak == maxLag)
        return peak;
    const auto a = correlation[(size_t) peak - 1], b = correlation[(size_t) peak], c = correlation[(size_t) peak + 1];
    // The top of the parabola through the peak and its two neighbours. With a = 0.8, b = 1.0 and c
    // = 0.9 at lag 5 the shift is 0.5 * -0.1 / -0.3, about 0.17, which gives 5.17.
    return peak + 0.5 * (a - c) / (a - 2.0 * b + c);
}

// Harmonics, EQ and auto-gain out of the way, so that the pulse's shape
// passes and only the delay is left.
void setNeutral (const juce::Array<juce::AudioProcessorParameter*>& parameters, bool fourX)
{
    // Pairs of processor index and normalised value. Indices that are not in the table keep the
    // value they had, so the array passed in must be complete and in the processor's order.
    const std::pair<int, float> values[] = { { 1, 0.0f }, { 2, 0.0f }, { 3, 0.0f }, { 4, 0.0f },
                                             { 5, 1.0f }, { 6, 0.5f }, { 8, 0.0f }, { oversampleIndex, fourX ? 1.0f : 0.0f } };
    for (const auto& [index, value] : values)
        parameters[index]->setValueNotifyingHost (value);
}
}

void checkMeasuredLatency (Format format, const InstanceFactory& load, CheckLog& log)
{
    VelloranAudioProcessor reference;

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto fourX : { true, false })
        {
            const auto label = juce::String (rate / 1000.0, 1) + " kHz, 4x " + (fourX ? "on" : "off");
            auto loaded = load (rate, blockSize);
            if (! log.expect (loaded.instance != nullptr, label + ": loads"))
                continue;

            auto& hosted = *loaded.instance;
            juce::StringArray extras;
            setNeutral (matchParameters (format, hosted, reference, extras), fourX);
            prepareAfresh (hosted, rate, blockSize);
            // The same count of samples is expected at each rate, so the delay in time shrinks as
            // the rate rises.
            const auto expected = fourX ? 5 : 0;
            hostHearsLatency (hosted, expected, blockSize);
            const auto reported = hosted.getLatencySamples();

            // Fresh state for the measurement.
            prepareAfresh (hosted, rate, blockSize);
            const auto pulse = makeSmoothPulse (4 * blockSize, pulseAt, 6.0, 0.5f);
            const auto measured = measureDelay (pulse, render (hosted, pulse, blockSize));
            // The reported figure must match exactly, while the measured one may be half a sample
            // off: with 5 reported, 5.4 passes and 5.6 does not.
            log.expect (reported == expected && std::abs (measured - reported) <= 0.5,
                        label + ": reported latency " + juce::String (reported) + ", measured on a pulse " + juce::String (measured, 2) + " samples");

            // Logged as a note and not checked, for one setting only. A click holds frequencies up
            // to the top of the band, so its loudest sample need not sit at the delay measured on
            // the smooth pulse.
            if (fourX && rate == 48000.0)
            {
                prepareAfresh (hosted, rate, blockSize);
                juce::AudioBuffer<float> click (2, 4 * blockSize);
                click.clear();
                click.setSample (0, pulseAt, 0.5f);
                click.setSample (1, pulseAt, 0.5f);
                const auto output = render (hosted, click, blockSize);
                int loudest = 0;
                for (int i = 0; i < output.getNumSamples(); ++i)
                    if (std::abs (output.getSample (0, i)) > std::abs (output.getSample (0, loudest)))
                        loudest = i;
                log.note (label + ": a one-sample click peaks " + juce::String (loudest - pulseAt) +
                          " samples late (its highest frequencies are delayed more)");
            }
            hosted.releaseResources();
        }
}

// Goes through three stages. The first instance is prepared with 4x on and serves again in the
// last stage, where the switch is moved while it runs. The middle stage uses its own pair of
// instances for each switch position.
void checkLatencyFollowsTheSwitch (Format format, const InstanceFactory& load, CheckLog& log)
{
    constexpr double rate = 48000.0;
    const auto name = format == Format::vst3 ? juce::String ("VST3") : juce::String ("LV2");
    VelloranAudioProcessor reference;
    juce::MidiBuffer midi;

    const auto processSilence = [&] (juce::AudioProcessor& hosted)
    {
        juce::AudioBuffer<float> block (hosted.getTotalNumInputChannels(), blockSize);
        block.clear();
        hosted.processBlock (block, midi);
    };

    // What the host reads once it prepared: a VST3 host asks at once, an LV2
    // host reads the port its first run writes (Ardour runs a block for it).
    const auto reportedOnceReady = [&] (juce::AudioProcessor& hosted)
    {
        // Without this block an LV2 instance would still show the figure from before its port was
        // written.
        if (format == Format::lv2)
            processSilence (hosted);
        return hosted.getLatencySamples();
    };

    auto loaded = load (rate, blockSize);
    if (! log.expect (loaded.instance != nullptr, name + ": loads"))
        return;
    auto& hosted = *loaded.instance;
    juce::StringArray extras;
    const auto hostedParameters = matchParameters (format, hosted, reference, extras);
    setNeutral (hostedParameters, true);
    prepareAfresh (hosted, rate, blockSize);
    log.expectEqual (reportedOnceReady (hosted), 5, name + ": latency reported once prepared, by default");

    // A VST3 restores on the host's thread, and with no editor open the
    // plug-in's message thread is its own: the host hears from it soon after.
    for (const auto fourX : { true, false })
    {
        const auto label = name + ", state restored with 4x " + (fourX ? "on" : "off");
        const auto expected = fourX ? 5 : 0;
        // The state is saved from one instance and restored into another, so the second can learn
        // the switch position only from the state.
        auto saved = load (rate, blockSize), restored = load (rate, blockSize);
        if (! log.expect (saved.instance != nullptr && restored.instance != nullptr, label + ": loads"))
            continue;
        juce::StringArray savedExtras;
        setNeutral (matchParameters (format, *saved.instance, reference, savedExtras), fourX);
        prepareAfresh (*saved.instance, rate, blockSize);
        processSilence (*saved.instance); // the host hands the values over with a block
        juce::MemoryBlock state;
        saved.instance->getStateInformation (state);
        restored.instance->setStateInformation (state.getData(), (int) state.getSize());
        // Prepared after the restore, so the latency read below is the one that belongs to the
        // restored switch position.
        prepareAfresh (*restored.instance, rate, blockSize);
        // The result of the wait is not used: if the figure never arrives, the comparison below
        // records it.
        if (format == Format::vst3)
            pumpMessagesUntil ([&] { return restored.instance->getLatencySamples() == expected; });
        log.expectEqual (reportedOnceReady (*restored.instance), expected, label + ": latency reported once prepared");
    }

    // An LV2 host reads the latency of the block it has just run; a VST3 host
    // hears of a change on its message thread.
    for (const auto fourX : { false, true, false, true })
    {
        const auto label = name + ", 4x switched " + (fourX ? "on" : "off");
        const auto expected = fourX ? 5 : 0;
        hostedParameters[oversampleIndex]->setValueNotifyingHost (fourX ? 1.0f : 0.0f);
        processSilence (hosted);
        if (format == Format::lv2)
            log.expectEqual (hosted.getLatencySamples(), expected, label + ": latency read after the block the switch reached");
        else
            log.expect (pumpMessagesUntil ([&] { return hosted.getLatencySamples() == expected; }), label + ": latency heard on the message thread");

        // Two blocks long with the pulse at sample 712, so a whole block passes after the switch
        // before the pulse arrives.
        const auto pulse = makeSmoothPulse (2 * blockSize, blockSize + 200, 6.0, 0.5f);
        const auto measured = measureDelay (pulse, render (hosted, pulse, blockSize));
        // Keeps blocks and messages running for a while, so that a late message which put the old
        // latency back would show in the check below.
        pumpMessagesFor (100, [&] { processSilence (hosted); });
        log.expect (hosted.getLatencySamples() == expected && std::abs (measured - expected) <= 0.5,
                    label + ": after more blocks and messages the latency reads " + juce::String (hosted.getLatencySamples()) + ", measured on a pulse " +
                        juce::String (measured, 2) + " samples");
    }
    hosted.releaseResources();
}

} // namespace velloran::hostcheck
