// An impulse comes out on the same sample index with --compensate-latency,
// and late by the reported latency without it; the length is kept either way.
// The impulse is a short Hann pulse: the half-band chain's delay varies near
// the top of the band, and the reported latency is its low-frequency delay.

#include "ProcessorSettings.h"
#include "RendererTestUtils.h"

#include <algorithm>
#include <cmath>

namespace velloran::render
{

using namespace testutil;

TEST_F (RendererTest, ImpulseLandsOnItsOwnSampleWhenLatencyIsCompensated)
{
    constexpr double rate = 48000.0;
    constexpr int length = 4800, impulseAt = 1000;

    juce::AudioBuffer<float> impulse (1, length);
    impulse.clear();
    constexpr int halfWidth = 8;
    for (int k = -halfWidth; k <= halfWidth; ++k)
        impulse.setSample (0, impulseAt + k, 0.25f * (1.0f + std::cos (juce::MathConstants<float>::pi * (float) k / (halfWidth + 1))));
    writeAudioFile (path ("impulse.wav"), impulse, rate, OutputBits::float32);

    struct Case
    {
        const char* oversample;
        bool compensate;
    };

    for (const auto& c : { Case { "1", true }, Case { "1", false }, Case { "0", true }, Case { "0", false } })
    {
        SCOPED_TRACE (std::string ("4x ") + c.oversample + (c.compensate ? ", compensated" : ""));

        std::vector<std::string> arguments { path ("impulse.wav"), path ("out.wav"), "--set", std::string ("oversample4x=") + c.oversample };
        if (c.compensate)
            arguments.push_back ("--compensate-latency");

        const auto result = runInProcess (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.err;

        VelloranAudioProcessor reference;
        applySettings (reference, parseCommandLine (arguments));
        prepareProcessor (reference, 1, rate, 512);
        const auto latency = reference.getLatencySamples();
        EXPECT_EQ (latency > 0, std::string (c.oversample) == "1");

        const auto rendered = readAudioFile (path ("out.wav"));
        ASSERT_EQ (rendered.audio.getNumSamples(), length);

        const auto* samples = rendered.audio.getReadPointer (0);
        const auto peak = (int) (std::max_element (samples, samples + length, [] (float a, float b) { return std::abs (a) < std::abs (b); }) - samples);
        EXPECT_EQ (peak, c.compensate ? impulseAt : impulseAt + latency);
    }
}

} // namespace velloran::render
