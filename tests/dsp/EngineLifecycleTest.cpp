/*
 * Checks the engine as a whole through its public calls: how prepare corrects bad arguments, which
 * latency it reports, that reset clears the sound history, and how the warmth control shapes the
 * spectrum. Levels and delays are found by running a sine tone through the engine, skipping a
 * settling stretch, and measuring amplitude and phase over the rest.
 */
#include "EngineTestUtils.h"
#include "ToneAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velloran::dsp
{
namespace
{

using namespace testutil;
constexpr double pi = 3.14159265358979323846;

// A rate of zero or below becomes 48000 and a channel count of zero becomes 1, while a usable
// count such as 6 is kept.
TEST (EnginePrepare, SanitisesRateAndChannelCount)
{
    VelloranEngine engine;
    engine.prepare (0.0, 512, 0);
    EXPECT_EQ (engine.getSampleRate(), 48000.0);
    EXPECT_EQ (engine.getNumChannels(), 1);

    engine.prepare (-44100.0, 512, 6);
    EXPECT_EQ (engine.getSampleRate(), 48000.0);
    EXPECT_EQ (engine.getNumChannels(), 6);
}

TEST (EnginePrepare, LatencyFollowsTheOversamplingSwitch)
{
    // The figure has to change with setParameters alone, without a second prepare.
    VelloranEngine engine;
    engine.prepare (44100.0, 512, 2);
    TubeParameters p;
    p.oversample4x = true;
    engine.setParameters (p);
    EXPECT_EQ (engine.getLatencySamples(), VelloranEngine::oversamplingLatencySamples);
    p.oversample4x = false;
    engine.setParameters (p);
    EXPECT_EQ (engine.getLatencySamples(), 0);
}

TEST (EnginePrepare, ReportedLatencyIsTheChainsLowFrequencyDelay)
{
    // Neutral settings through the 4x chain: a low tone comes out delayed by the reported latency.
    const double rate = 48000.0, f = 100.0;
    // One second to settle, then one second measured: exactly 100 periods of the tone, so no
    // partial period distorts the result.
    const size_t settle = 48000, window = 48000;
    const auto input = analysis::makeSine (settle + window, f, 0.5, rate);
    const auto output = processMonoSignal (neutralParameters (true), input, rate);

    const auto in = analysis::measureTone (input, settle, window, f, rate);
    const auto out = analysis::measureTone (output, settle, window, f, rate);
    // remainder folds the phase difference into half a turn either way. A period is 480 samples,
    // so delays within 240 samples are unambiguous; 5 samples are about 0.065 radians.
    const double delaySamples = std::remainder (in.phase - out.phase, 2.0 * pi) / (2.0 * pi * f) * rate;

    EXPECT_NEAR (out.amplitude / in.amplitude, 1.0, 1e-4);
    EXPECT_NEAR (delaySamples, VelloranEngine::oversamplingLatencySamples, 0.5);
    EXPECT_NEAR (delaySamples, 5.0, 0.5);
}

TEST (EngineReset, ClearsHistorySoSilenceComesOutAsZeros)
{
    for (bool oversample : { false, true })
        for (bool antiImd : { false, true })
        {
            auto p = VelloranEngine::getFactoryPresets()[1].parameters;
            p.oversample4x = oversample;
            p.antiImd = antiImd;
            VelloranEngine engine;
            engine.setParameters (p);
            engine.prepare (48000.0, 256, 2);

            // Each channel gets its own tone, so both have a history to clear.
            std::vector<std::vector<float>> audio { analysis::makeSine (4096, 220.0, 0.8, 48000.0), analysis::makeSine (4096, 330.0, 0.8, 48000.0) };
            processInBlocks (engine, audio, 256);
            engine.reset();

            std::vector<std::vector<float>> silence (2, std::vector<float> (512, 0.0f));
            processInBlocks (engine, silence, 512);
            for (const auto& channel : silence)
                for (float s : channel)
                    ASSERT_EQ (s, 0.0f) << "oversample " << oversample << " antiImd " << antiImd;
        }
}

TEST (TubeEq, TiltScalesWithWarmthAndTheRumbleFilterSwitchesIn)
{
    // Only the EQ acts: harmonics off, 1x path. Levels in dB at 10 Hz, 1 kHz and 20 kHz.
    struct Case
    {
        float warmth;
        double at10Hz, at1kHz, at20kHz;
    };
    // The gain one octave below the corner is 1 / sqrt (1 + 2^4), which is about -12.3 dB.
    const double highPassAt10Hz = -20.0 * std::log10 (std::sqrt (17.0)); // Butterworth, one octave below 20 Hz
    // The two middle rows bracket the point where the rumble filter comes in: at 0.03 the 10 Hz
    // level is only tilted, by about +0.1 dB, while at 0.06 it is 0.21 - 12.3, about -12.1 dB.
    const Case cases[] = {
        { 0.0f, 0.0, 0.0, 0.0 },
        { 0.03f, 3.5 * 0.03, 0.0, -3.5 * 0.03 },
        { 0.06f, 3.5 * 0.06 + highPassAt10Hz, 0.0, -3.5 * 0.06 },
        { 1.0f, 3.5 + highPassAt10Hz, 0.0, -3.5 },
    };

    const double rate = 48000.0;
    for (const auto& c : cases)
    {
        auto p = neutralParameters (false);
        p.tubeEq = true;
        p.warmth = c.warmth;

        const auto levelDb = [&] (double f)
        {
            const size_t settle = 48000, window = 48000;
            const auto in = analysis::makeSine (settle + window, f, 0.25, rate);
            const auto out = processMonoSignal (p, in, rate);
            return analysis::toDecibels (analysis::measureTone (out, settle, window, f, rate).amplitude / 0.25);
        };

        SCOPED_TRACE (c.warmth);
        // The tolerances widen with warmth, here from 0.05 dB at 0 to 0.15 dB at 1, because the
        // tilt is described only approximately.
        EXPECT_NEAR (levelDb (10.0), c.at10Hz, 0.05 + 0.1 * c.warmth);
        EXPECT_NEAR (levelDb (1000.0), c.at1kHz, 0.02 + 0.2 * c.warmth);
        EXPECT_NEAR (levelDb (20000.0), c.at20kHz, 0.02 + 0.3 * c.warmth);
    }
}

} // namespace
} // namespace velloran::dsp
