/*
 * Feeds whole float buffers through VelloranEngine and compares the result with the input, with a
 * formula or with a second run given the same signal. Audio is processed in place, so tests that
 * need the original keep a copy or generate it again. Because the engine carries history from
 * block to block, two runs are comparable only when both start fresh and their settings change at
 * the same samples.
 */
#include "EngineTestUtils.h"
#include "ToneAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace velloran::dsp
{
namespace
{

using namespace testutil;

std::vector<float> noise (size_t count, float amplitude, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> out (count);
    for (auto& s : out)
        s = dist (rng);
    return out;
}

TEST (ProcessBlock, InvalidCallsLeaveTheBuffersUntouched)
{
    std::vector<float> data (64, 0.25f);
    float* channels[] = { data.data() };

    VelloranEngine unprepared;
    unprepared.process (channels, 1, 64, nullptr);
    unprepared.processMono (data.data(), 64);
    EXPECT_EQ (data, std::vector<float> (64, 0.25f)) << "an engine never prepared is a pass-through";

    VelloranEngine engine;
    // Prepared for a valid 64-sample mono call, so what makes the calls below do nothing is their
    // null pointer or their count of zero or less.
    engine.prepare (48000.0, 64, 1);
    engine.process (nullptr, 1, 64, nullptr);
    engine.process (channels, 0, 64, nullptr);
    engine.process (channels, 1, 0, nullptr);
    engine.process (channels, -1, -5, nullptr);
    engine.processMono (nullptr, 64);
    engine.processMono (data.data(), 0);
    EXPECT_EQ (data, std::vector<float> (64, 0.25f));
}

TEST (ProcessBlock, NeutralSettingsAtHostRateAreBitTransparent)
{
    // The noise stays within the 0.97 knee of softPlateCeiling, up to which the ceiling returns
    // its argument; louder samples would be bent and break the exact comparison.
    auto input = noise (20000, 0.97f, 1);
    input[100] = 1.0e-25f; // below the flush threshold: comes out as exact zero
    const auto output = processMonoSignal (neutralParameters (false), input, 44100.0, 333);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ (output[i], i == 100 ? 0.0f : input[i]) << i;
}

TEST (ProcessBlock, FourTimesOversamplingIsFlatUpToNearNyquist)
{
    const double rate = 48000.0;
    for (double f : { 50.0, 1000.0, 10000.0, 18000.0 })
    {
        // 9600 samples hold whole periods of all four tones, from 10 at 50 Hz to 3600 at 18 kHz,
        // so no cut-off period disturbs the measured amplitude.
        const size_t settle = 4800, window = 9600;
        const auto in = analysis::makeSine (settle + window, f, 0.5, rate);
        const auto out = processMonoSignal (neutralParameters (true), in, rate);
        EXPECT_NEAR (analysis::measureTone (out, settle, window, f, rate).amplitude, 0.5, 0.5 * 0.002) << f;
    }
}

TEST (ProcessBlock, OutputGainSettlesToItsLinearValue)
{
    auto p = neutralParameters (false);
    p.outputGainDb = 6.0f;
    const auto out = processMonoSignal (p, std::vector<float> (4800, 0.1f));
    // 6 dB is a factor of 10^(6/20) = 10^0.3, about 1.995, so 0.1 becomes about 0.1995; only the
    // last sample is compared because the gain may still be moving earlier.
    EXPECT_FLOAT_EQ (out.back(), static_cast<float> (0.1f * std::pow (10.0, 0.3)));
}

TEST (ProcessBlock, NonFiniteInputIsSilenceAndLaterOutputStaysFinite)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    for (bool oversample : { false, true })
    {
        auto p = VelloranEngine::getFactoryPresets()[2].parameters;
        p.oversample4x = oversample;

        auto corrupted = analysis::makeSine (9600, 440.0, 0.7, 48000.0);
        auto clean = corrupted;
        for (int k = 0; k < 3; ++k)
        {
            // The bad values land on samples 1000, 1500 and 2000. The reference has zeros there,
            // so a trace left in any filter or envelope would make later samples differ.
            corrupted[size_t (1000 + k * 500)] = bad[k];
            clean[size_t (1000 + k * 500)] = 0.0f;
        }
        const auto a = processMonoSignal (p, corrupted);
        const auto b = processMonoSignal (p, clean);
        EXPECT_EQ (a, b) << "a non-finite sample is processed exactly as 0";
        // Equality alone would accept the same infinity in both outputs.
        for (float s : a)
            ASSERT_TRUE (std::isfinite (s));
    }
}

TEST (ProcessBlock, ExtraBuffersAndIncompleteTapsAreIgnored)
{
    auto p = VelloranEngine::getFactoryPresets()[0].parameters;
    VelloranEngine engine, withoutTaps;
    for (auto* e : { &engine, &withoutTaps })
    {
        e->setParameters (p);
        e->prepare (48000.0, 256, 2);
    }

    auto a0 = analysis::makeSine (256, 300.0, 0.5, 48000.0), a1 = a0, a2 = a0;
    auto b0 = a0, b1 = a0;
    std::vector<float> tap (256, 123.0f);
    // One null pointer among the five makes the set incomplete; the others share one prefilled
    // buffer, so a write through any of them would show.
    HarmonicTapBuffers incomplete { tap.data(), tap.data(), nullptr, tap.data(), tap.data() };

    float* three[] = { a0.data(), a1.data(), a2.data() };
    engine.process (three, 3, 256, &incomplete);
    float* two[] = { b0.data(), b1.data() };
    withoutTaps.process (two, 2, 256, nullptr);

    EXPECT_EQ (a0, b0);
    EXPECT_EQ (a1, b1);
    EXPECT_EQ (a2, analysis::makeSine (256, 300.0, 0.5, 48000.0)) << "the third buffer is not processed";
    EXPECT_EQ (tap, std::vector<float> (256, 123.0f)) << "no tap is written";
}

TEST (ProcessBlock, ChannelsProcessedTogetherMatchChannelsProcessedAlone)
{
    // Pairs run in two lanes, an odd channel alone: every channel must equal a mono engine's output.
    for (bool oversample : { false, true })
        for (int numChannels : { 2, 3, 5 })
        {
            auto p = VelloranEngine::getFactoryPresets()[1].parameters;
            p.oversample4x = oversample;

            std::vector<std::vector<float>> audio;
            for (int c = 0; c < numChannels; ++c)
            {
                // Each channel gets its own noise and tone, so swapped or mixed lanes would show.
                // Peaks can approach 1.2, beyond the knee of the ceiling.
                auto signal = noise (6000, 0.3f, unsigned (10 + c));
                const auto tone = analysis::makeSine (6000, 90.0 * (c + 1), 0.9, 48000.0);
                for (size_t i = 0; i < signal.size(); ++i)
                    signal[i] += tone[i];
                audio.push_back (signal);
            }

            VelloranEngine together;
            together.setParameters (p);
            together.prepare (48000.0, 100, numChannels);
            auto processed = audio;
            processInBlocks (together, processed, 100);

            // 2 channels make one pair, 3 a pair and a single, 5 two pairs and a single. The
            // comparison is exact, so two-lane arithmetic must round like the mono path.
            for (int c = 0; c < numChannels; ++c)
                EXPECT_EQ (processed[size_t (c)], processMonoSignal (p, audio[size_t (c)], 48000.0, 100))
                    << "channel " << c << " of " << numChannels << ", 4x " << oversample;
        }
}

// The delta monitor's dry path: asking for it leaves the output as it is, and
// with nothing added it is the output bit for bit, from the first block that
// asks for it again and through 4x switched off and on under it.
TEST (ProcessBlock, TheDryPathLeavesTheOutputAloneAndIsTheOutputWithNothingAdded)
{
    constexpr int blockSize = 200, numBlocks = 40; // blocks longer than the engine's pieces
    for (int numChannels : { 1, 2, 3 })
        for (bool addsNothing : { false, true })
        {
            auto p = addsNothing ? neutralParameters (true) : VelloranEngine::getFactoryPresets()[2].parameters;
            // Even with nothing added the output carries the -4.5 dB gain, a factor of about
            // 0.596, so the dry path must include it to match.
            p.mix = 0.7f;
            p.outputGainDb = -4.5f;

            VelloranEngine plain, withDryPath;
            for (auto* e : { &plain, &withDryPath })
            {
                e->setParameters (p);
                e->prepare (48000.0, blockSize, numChannels);
            }

            std::vector<std::vector<float>> a, b;
            // One block per channel, reused whenever the dry path is asked for, while a and b hold
            // the entire signal and are processed in place.
            std::vector<std::vector<float>> dry ((size_t) numChannels, std::vector<float> ((size_t) blockSize));
            for (int c = 0; c < numChannels; ++c)
            {
                auto signal = noise (size_t (blockSize * numBlocks), 0.2f, unsigned (20 + c));
                const auto tone = analysis::makeSine (signal.size(), 15000.0 - 2000.0 * c, 0.5, 48000.0);
                for (size_t i = 0; i < signal.size(); ++i)
                    signal[i] += tone[i];
                a.push_back (signal);
            }
            b = a;

            for (int block = 0; block < numBlocks; ++block)
            {
                // 4x is off for blocks 12 to 17 only, and the dry path is asked for in blocks 5 to
                // 24 and 30 to 39: both switches happen while it is in use, and it restarts after
                // a gap of five blocks.
                p.oversample4x = block < 12 || block >= 18;
                plain.setParameters (p);
                withDryPath.setParameters (p);
                const bool asks = (block >= 5 && block < 25) || block >= 30;

                std::vector<float*> pa, pb, pd;
                for (int c = 0; c < numChannels; ++c)
                {
                    pa.push_back (a[size_t (c)].data() + block * blockSize);
                    pb.push_back (b[size_t (c)].data() + block * blockSize);
                    pd.push_back (dry[size_t (c)].data());
                }
                plain.process (pa.data(), numChannels, blockSize, nullptr);
                withDryPath.process (pb.data(), numChannels, blockSize, nullptr, asks ? pd.data() : nullptr);

                for (int c = 0; c < numChannels; ++c)
                    for (int i = 0; i < blockSize; ++i)
                    {
                        // Checked in the blocks that do not ask as well, since earlier requests
                        // must leave no mark on the engine's state.
                        ASSERT_EQ (pb[size_t (c)][i], pa[size_t (c)][i])
                            << numChannels << " channels, block " << block << ", channel " << c << ", sample " << i;
                        if (addsNothing && asks)
                        {
                            ASSERT_EQ (pd[size_t (c)][i], pb[size_t (c)][i])
                                << numChannels << " channels, block " << block << ", channel " << c << ", sample " << i;
                        }
                    }
            }
        }
}

TEST (ProcessBlock, TapsSplitTheOutputIntoCleanShareAndHarmonics)
{
    // Host-rate path, below the ceiling, no EQ: output = fundamental + h2 + h3 + h4 + h5.
    auto p = VelloranEngine::getFactoryPresets()[1].parameters;
    // The stage's output is (limited - x) * mix + x, and below the knee limited is (x + harmonics)
    // * normalisation. With mix 0.7 the clean share is x * (0.3 + 0.7 * normalisation) and each
    // harmonic is scaled by 0.7 * normalisation, which add up to the output.
    p.oversample4x = false;
    p.tubeEq = false;
    p.mix = 0.7f;
    p.outputGainDb = -3.0f;

    VelloranEngine engine;
    engine.setParameters (p);
    engine.prepare (48000.0, 512, 2);
    std::vector<std::vector<float>> audio { analysis::makeSine (9600, 200.0, 0.4, 48000.0), analysis::makeSine (9600, 1200.0, 0.3, 48000.0) };
    std::vector<std::vector<float>> taps;
    processInBlocks (engine, audio, 512, &taps);

    for (size_t i = 0; i < audio[0].size(); ++i)
    {
        // One set of five taps serves both channels and holds their mean; the tolerance leaves
        // room for float rounding of the stored values.
        const double mean = (double (audio[0][i]) + audio[1][i]) * 0.5;
        const double sum = double (taps[0][i]) + taps[1][i] + taps[2][i] + taps[3][i] + taps[4][i];
        ASSERT_NEAR (sum, mean, 2e-6) << i;
    }
}

TEST (ProcessBlock, PowerSwitchCrossfadesWithoutAStep)
{
    // A loud, heavily driven tone: switching the power off and on mid-stream must glide.
    auto p = VelloranEngine::getFactoryPresets()[5].parameters;
    p.drive = 1.0f;
    p.outputGainDb = 9.0f;

    VelloranEngine engine;
    engine.setParameters (p);
    engine.prepare (48000.0, 64, 1);

    std::vector<float> signal = analysis::makeSine (48000, 100.0, 0.8, 48000.0);
    double largestStep = 0.0, largestSteadyStep = 0.0;
    float previous = 0.0f;
    for (int block = 0; block < 750; ++block)
    {
        if (block == 250 || block == 500)
        {
            p.powerOff = ! p.powerOff;
            engine.setParameters (p);
        }
        float* data = signal.data() + block * 64;
        engine.processMono (data, 64);
        for (int i = 0; i < 64; ++i)
        {
            const double step = std::abs (double (data[i]) - previous);
            // Blocks 0 to 99 are left out while the engine settles, 100 to 239 give the steady
            // reference, and everything from 240 on, with the switches at 250 and 500, goes to
            // largestStep.
            if (block >= 100)
                (block < 240 ? largestSteadyStep : largestStep) = std::max (block < 240 ? largestSteadyStep : largestStep, step);
            // Kept across blocks so that a jump at a block border counts too.
            previous = data[i];
        }
    }
    EXPECT_LT (largestStep, largestSteadyStep * 1.2);

    // After the fade the bypassed output is the dry signal (4x keeps its filter delay).
    auto dry = p;
    // Drive 1.0 and the 9 dB gain stay set here, so matching the neutral run shows that bypass
    // ignores both.
    dry.powerOff = true;
    auto neutral = neutralParameters (true);
    const auto a = processMonoSignal (dry, analysis::makeSine (4800, 100.0, 0.8, 48000.0));
    const auto b = processMonoSignal (neutral, analysis::makeSine (4800, 100.0, 0.8, 48000.0));
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (a[i], b[i], 1e-6) << i;
}

} // namespace
} // namespace velloran::dsp
