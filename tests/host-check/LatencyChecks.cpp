/*
 * Compares the latency the plug-in reports with the delay measured on a pulse, at four sample
 * rates with 4x on and off. Each combination gets a new instance, which is set neutral, prepared,
 * asked for its latency, prepared again and then measured. The delay comes from a
 * cross-correlation of input and output on the first channel. At 48 kHz with 4x on, the lag of a
 * single click is logged too, as a note that decides nothing.
 */
#include "HostedAudio.h"
#include "Validation.h"
#include "ValidationSignals.h"

#include <cmath>

namespace velloran::hostcheck
{

namespace
{
constexpr int blockSize = 512;
constexpr int pulseAt = 1000;

// The lag (in samples, interpolated) at which the output best matches the
// input: the peak of their cross-correlation.
double measureDelay (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    // Lags 0 to 64 are tried. A longer delay cannot be measured, but a result near 64 is far from
    // the expected 5 or 0 and fails.
    constexpr int maxLag = 64;
    std::vector<double> correlation (maxLag + 1, 0.0);
    for (int lag = 0; lag <= maxLag; ++lag)
        for (int i = 0; i + lag < input.getNumSamples(); ++i)
            correlation[(size_t) lag] += (double) input.getSample (0, i) * output.getSample (0, i + lag);

    const auto peak = (int) (std::max_element (correlation.begin(), correlation.end()) - correlation.begin());
    // At either end the peak lacks a neighbour to interpolate with, so the whole lag is returned.
    // Lag 0 is an expected result with 4x off.
    if (peak == 0 || peak == maxLag)
        return peak;
    const auto a = correlation[(size_t) peak - 1], b = correlation[(size_t) peak], c = correlation[(size_t) peak + 1];
    // The top of a parabola through the three points. With 0.8, 1.0 and 0.9 around lag 5 the shift
    // is 0.5 * -0.1 / -0.3 = 0.17, giving 5.17. The first maximum is taken, so a is below b and
    // the divisor is negative, not zero.
    return peak + 0.5 * (a - c) / (a - 2.0 * b + c);
}

// Harmonics, EQ and auto-gain out of the way, so that the pulse's shape
// passes and only the delay is left.
void setNeutral (const juce::Array<juce::AudioProcessorParameter*>& parameters, bool fourX)
{
    // Pairs of parameter index, in the reference processor's order, and normalised value. Index 10
    // switches 4x; indices not listed, such as 0, 7 and 9, keep their values.
    const std::pair<int, float> values[] = { { 1, 0.0f }, { 2, 0.0f }, { 3, 0.0f }, { 4, 0.0f },
                                             { 5, 1.0f }, { 6, 0.5f }, { 8, 0.0f }, { 10, fourX ? 1.0f : 0.0f } };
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
            const auto expected = fourX ? 5 : 0;
            // The answer is not needed here, because the reported number itself is compared with
            // the expected one below.
            hostHearsLatency (hosted, expected, blockSize);
            const auto reported = hosted.getLatencySamples();

            // Fresh state for the measurement.
            prepareAfresh (hosted, rate, blockSize);
            const auto pulse = makeSmoothPulse (4 * blockSize, pulseAt, 6.0, 0.5f);
            const auto measured = measureDelay (pulse, render (hosted, pulse, blockSize));
            // Half a sample of tolerance: with 5 reported, a measured 5.4 passes and 5.6 fails.
            log.expect (reported == expected && std::abs (measured - reported) <= 0.5,
                        label + ": reported latency " + juce::String (reported) + ", measured on a pulse " + juce::String (measured, 2) + " samples");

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

} // namespace velloran::hostcheck
