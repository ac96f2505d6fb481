// The "Δ" monitor: the output minus the input delayed by the reported latency.

#include "PluginTestUtils.h"
#include "ToneAnalysis.h"

#include <gtest/gtest.h>

#include <iostream>

namespace velloran
{
namespace
{

using testutil::makeSineBuffer;
using testutil::setPlain;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int fadeSamples = 720; // 15 ms at 48 kHz

// Runs `input` through the processor block by block; the delta switch is set
// to `deltaOn` from block `switchBlock` on.
juce::AudioBuffer<float> render (VelloranAudioProcessor& processor, const juce::AudioBuffer<float>& input, bool deltaOn, int switchBlock = 0)
{
    auto output = input;
    juce::MidiBuffer midi;
    for (int start = 0, block = 0; start < output.getNumSamples(); start += blockSize, ++block)
    {
        if (block == switchBlock)
            processor.setDeltaMonitorOn (deltaOn);
        juce::AudioBuffer<float> piece (output.getArrayOfWritePointers(), output.getNumChannels(), start, blockSize);
        processor.processBlock (piece, midi);
    }
    return output;
}

// A processor prepared as a stereo 48 kHz plug-in with the given parameters.
struct Instance
{
    explicit Instance (std::initializer_list<std::pair<const char*, float>> values)
    {
        for (const auto& [id, value] : values)
            setPlain (processor, id, value);
        testutil::prepare (processor, 2, sampleRate, blockSize);
    }
    VelloranAudioProcessor processor;
};

double rmsDecibels (const juce::AudioBuffer<float>& buffer, int channel, int start)
{
    return analysis::toDecibels (buffer.getRMSLevel (channel, start, buffer.getNumSamples() - start));
}

TEST (DeltaMonitor, IsAMonitoringSwitchThatIsNeverSavedNorAParameter)
{
    VelloranAudioProcessor processor;
    EXPECT_FALSE (processor.isDeltaMonitorOn());
    const auto freshState = testutil::saveState (processor);

    processor.setDeltaMonitorOn (true);
    EXPECT_TRUE (processor.isDeltaMonitorOn());
    EXPECT_EQ (testutil::saveState (processor), freshState);
    EXPECT_EQ (processor.getParameters().size(), numParameters);

    VelloranAudioProcessor restored;
    testutil::loadState (restored, testutil::saveState (processor));
    EXPECT_FALSE (restored.isDeltaMonitorOn());

    processor.setDeltaMonitorOn (false);
    EXPECT_FALSE (processor.isDeltaMonitorOn());
}

TEST (DeltaMonitor, WithoutOversamplingAndMixAtZeroIsExactSilenceAfterTheFade)
{
    Instance dry { { "oversample4x", 0.0f }, { "mix", 0.0f } };
    const auto output = render (dry.processor, makeSineBuffer (2, 40 * blockSize, 1000.0, 0.5f), true, 4);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 4 * blockSize + fadeSamples; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), 0.0f) << "channel " << ch << " sample " << i;
}

TEST (DeltaMonitor, WithOversamplingAndMixAtZeroOnlyTheChainsResidueRemains)
{
    Instance dry { { "oversample4x", 1.0f }, { "mix", 0.0f } };
    const auto input = makeSineBuffer (2, 80 * blockSize, 1000.0, 0.5f);
    const auto output = render (dry.processor, input, true);

    const auto start = 20 * blockSize;
    const auto residue = rmsDecibels (output, 0, start) - rmsDecibels (input, 0, start);
    std::cout << "[ residue  ] 4x oversampling chain, 1 kHz sine at -6 dBFS, MIX 0: " << juce::String (residue, 1).toStdString()
              << " dB relative to the input (" << juce::String (rmsDecibels (output, 0, start), 1).toStdString() << " dBFS RMS)\n";
    const auto atFundamental = analysis::measureTone (output.getReadPointer (0, start), 4800, 1000.0, sampleRate).amplitude;
    std::cout << "[ residue  ] of which at 1 kHz: " << juce::String (analysis::toDecibels (atFundamental / 0.5), 1).toStdString() << " dB\n";
    EXPECT_LT (residue, -50.0); // measured: -55.2 dB, nearly all of it at 1 kHz
    EXPECT_GT (output.getMagnitude (0, start, output.getNumSamples() - start), 0.0f) << "the chain is not bit-transparent; if it became so, say so";
}

TEST (DeltaMonitor, EqualsTheNormalOutputMinusTheDelayedInputAndKeepsTheSecondHarmonic)
{
    Instance normal {}, delta {};
    const auto latency = normal.processor.getLatencySamples();
    ASSERT_EQ (latency, 5);

    const auto input = makeSineBuffer (2, 80 * blockSize, 1000.0, 0.5f);
    const auto heard = render (normal.processor, input, false);
    const auto added = render (delta.processor, input, true);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = fadeSamples; i < input.getNumSamples(); ++i)
            ASSERT_EQ (added.getSample (ch, i), heard.getSample (ch, i) - input.getSample (ch, i - latency)) << "channel " << ch << " sample " << i;

    // 100 whole cycles of 1 kHz, well after the fade and the engine's smoothing.
    const auto start = 40 * blockSize;
    const auto level = [&] (const juce::AudioBuffer<float>& b, double frequency)
    { return analysis::toDecibels (analysis::measureTone (b.getReadPointer (0, start), 4800, frequency, sampleRate).amplitude); };

    EXPECT_NEAR (level (added, 2000.0), level (heard, 2000.0), 0.01);
    EXPECT_GT (level (added, 2000.0), -60.0) << "the defaults add a clear 2nd harmonic";
    EXPECT_LT (level (added, 1000.0), level (heard, 1000.0) - 6.0) << "the fundamental is mostly taken away";
}

TEST (DeltaMonitor, SwitchingCrossfadesOverFifteenMillisecondsBothWays)
{
    Instance normal { { "oversample4x", 0.0f } }, switched { { "oversample4x", 0.0f } };
    const auto input = makeSineBuffer (2, 40 * blockSize, 1000.0, 0.5f);
    const auto heard = render (normal.processor, input, false);

    auto output = input;
    juce::MidiBuffer midi;
    const auto onAt = 4 * blockSize, offAt = 20 * blockSize;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        if (start == onAt || start == offAt)
            switched.processor.setDeltaMonitorOn (start == onAt);
        juce::AudioBuffer<float> piece (output.getArrayOfWritePointers(), 2, start, blockSize);
        switched.processor.processBlock (piece, midi);
    }

    // How much of the input is taken away at each sample.
    auto expectedShare = [&] (int i) -> float
    {
        if (i < onAt)
            return 0.0f;
        if (i < offAt)
            return std::min (1.0f, (float) (i - onAt + 1) / fadeSamples);
        return std::max (0.0f, 1.0f - (float) (i - offAt + 1) / fadeSamples);
    };

    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_NEAR (output.getSample (0, i), heard.getSample (0, i) - expectedShare (i) * input.getSample (0, i), 1.0e-5f) << "sample " << i;
}

TEST (DeltaMonitor, HostBypassStillGivesTheInput)
{
    Instance instance {};
    instance.processor.setDeltaMonitorOn (true);
    const auto latency = instance.processor.getLatencySamples();
    const auto input = makeSineBuffer (2, 20 * blockSize, 440.0, 0.5f);

    auto output = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> piece (output.getArrayOfWritePointers(), 2, start, blockSize);
        instance.processor.processBlockBypassed (piece, midi);
    }

    for (int i = 4 * blockSize; i < input.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (1, i), input.getSample (1, i - latency)) << "sample " << i;
}

} // namespace
} // namespace velloran
