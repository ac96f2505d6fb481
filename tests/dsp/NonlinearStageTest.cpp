/*
 * Checks the nonlinear stage in isolation: first the two soft limiters as pure functions, then the
 * per-sample path, whose state is carried from call to call. A StageRun prepares the filters for a
 * rate and is then fed one sample at a time through step. Tests that measure a level first let the
 * envelope, band filters and DC blockers settle, and only then collect results.
 */
#include "PerSampleStage.h"
#include "EngineTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velloran::dsp
{
namespace
{

using Engine = VelloranEngine;
constexpr double pi = 3.14159265358979323846;

TEST (SoftLimiters, KneesWidthsAndSymmetry)
{
    EXPECT_EQ (Engine::softUnitBound (0.992), 0.992);
    EXPECT_EQ (Engine::softUnitBound (-0.5), -0.5);
    EXPECT_NEAR (Engine::softUnitBound (-5.0), -(0.992 + 0.06), 1e-12);
    EXPECT_LT (Engine::softUnitBound (100.0), 0.992 + 0.06 + 1e-15);

    // Exact equality for the input 1.2 needs the width as the difference 1.0 - 0.97; the literal
    // 0.03 differs in the last bits.
    const double width = 1.0 - 0.97;
    EXPECT_EQ (width, 0.030000000000000027);
    EXPECT_EQ (Engine::softPlateCeiling (0.97), 0.97);
    EXPECT_EQ (Engine::softPlateCeiling (1.2), 0.97 + width * std::tanh ((1.2 - 0.97) / width));
    EXPECT_LT (Engine::softPlateCeiling (1.4), 1.0);
    EXPECT_LE (Engine::softPlateCeiling (1e6), 1.0) << "tanh rounds to 1 in double far beyond the knee";

    for (double x : { 0.3, 0.98, 1.1, 3.0, 50.0 })
    {
        EXPECT_EQ (Engine::softPlateCeiling (-x), -Engine::softPlateCeiling (x)) << x;
        EXPECT_EQ (Engine::softUnitBound (-x), -Engine::softUnitBound (x)) << x;
    }

    // The two-lane form takes the same values lane by lane, on either side of the knee.
    const LanePair lanes = Engine::softPlateCeiling (LanePair (0.5, -1.3));
    EXPECT_EQ (lanes.first(), 0.5);
    EXPECT_EQ (lanes.second(), Engine::softPlateCeiling (-1.3));
}

struct StageRun
{
    perSample::RateDomainState state;
    perSample::NonlinearSampleResult last {};

    explicit StageRun (double rate) { state.prepare (rate); }

    // The rate must be the one given to the constructor: the filters were designed for that, while
    // both coefficients are derived from this argument on each call.
    perSample::NonlinearSampleResult step (double x, double w2, double w3, double w4, double w5, double norm, double mix, bool antiImd, double rate)
    {
        // Time constant of 65 ms: at 48000 Hz that is 3120 samples, so the coefficient is about
        // 0.00032.
        const double envCoeff = 1.0 - std::exp (-1.0 / (0.065 * rate));
        // One-pole cutoff of 4200 Hz, but at most 0.45 of the rate; at 48000 Hz 4200 wins over
        // 21600 and the coefficient is about 0.42.
        const double smoothCoeff = 1.0 - std::exp (std::min (0.45 * rate, 4200.0) * (-2.0 * pi) / rate);
        return last = perSample::processNonlinearSample (x, state, envCoeff, smoothCoeff, w2, w3, w4, w5, norm, mix, antiImd);
    }
};

TEST (NonlinearStage, NeutralAndDrySettingsPassTheInput)
{
    const double rate = 48000.0;
    StageRun neutral (rate), dry (rate);
    for (int i = 0; i < 4000; ++i)
    {
        const double x = 0.9 * std::sin (2.0 * pi * 440.0 * i / rate);
        EXPECT_EQ (neutral.step (x, 0, 0, 0, 0, 1.0, 1.0, true, rate).output, x);

        // With mix 0 the output is (limited - x) * 0 + x and the harmonics are scaled by
        // normalisation * mix, so equality is exact despite the nonzero weights.
        const auto r = dry.step (x, 0.3, 0.3, 0.2, 0.1, 0.8, 0.0, false, rate);
        ASSERT_EQ (r.output, x);
        ASSERT_EQ (r.fundamental, x);
        ASSERT_EQ (r.h2 + r.h3 + r.h4 + r.h5, 0.0);
    }

    // Beyond about 1.48 tanh rounds to 1 in double, so the ceiling reaches exactly 1.0 there.
    const double overload = neutral.step (1.4, 0, 0, 0, 0, 1.0, 1.0, true, rate).output;
    EXPECT_LT (overload, 1.0);
    EXPECT_GT (overload, 0.999);
    EXPECT_EQ (neutral.step (2.0, 0, 0, 0, 0, 1.0, 1.0, true, rate).output, 1.0);
}

TEST (NonlinearStage, SilenceSettlesToExactZero)
{
    StageRun run (48000.0);
    for (int i = 0; i < 48000; ++i)
        run.step (0.0, 0.3, 0.3, 0.2, 0.1, 0.8, 1.0, true, 48000.0);
    EXPECT_EQ (run.last.output, 0.0);
    EXPECT_EQ (run.last.h2, 0.0);
    EXPECT_EQ (run.last.h3, 0.0);
}

TEST (NonlinearStage, ThirdHarmonicIsInvertedChebyshevAtTheWeight)
{
    const double rate = 48000.0, f = 1000.0, amplitude = 0.5, w3 = 0.2;
    StageRun run (rate);
    double correlation = 0.0, energy = 0.0;
    // One second is about 15 envelope time constants, and 4800 samples hold exactly 100 periods of
    // 1 kHz, so other harmonics average out of the correlation.
    const int settle = 48000, window = 4800;
    for (int i = 0; i < settle + window; ++i)
    {
        const double theta = 2.0 * pi * f * i / rate;
        const auto r = run.step (amplitude * std::cos (theta), 0, w3, 0, 0, 1.0, 1.0, false, rate);
        if (i >= settle)
        {
            correlation += r.h3 * std::cos (3.0 * theta);
            energy += std::cos (3.0 * theta) * std::cos (3.0 * theta);
        }
    }
    const double measured = correlation / energy; // signed amplitude along cos 3 theta
    // The settled envelope is close to the amplitude, so u follows cos theta and the level is 0.25
    // / 0.5001: expected is about -0.1.
    const double expected = -w3 * amplitude * amplitude / (amplitude + 1e-4);
    EXPECT_NEAR (measured, expected, std::abs (expected) * 0.01);
}

TEST (NonlinearStage, SecondHarmonicCarriesNoDc)
{
    const double rate = 48000.0;
    StageRun run (rate);
    double sum = 0.0;
    const int settle = 96000, window = 4800;
    for (int i = 0; i < settle + window; ++i)
    {
        const auto r = run.step (0.5 * std::sin (2.0 * pi * 1000.0 * i / rate), 0.3, 0, 0, 0, 1.0, 1.0, false, rate);
        if (i >= settle)
            sum += r.h2;
    }
    // 2u^2 has a mean of 1 for a sine, so without the DC blocker the average would be about 0.3 *
    // 0.5 = 0.15.
    EXPECT_LT (std::abs (sum / window), 1e-4);
}

TEST (NonlinearStage, AntiImdKeepsALowToneInTheLowBandAtFullLevel)
{
    // 100 Hz lies in the low band: its 2nd harmonic has the full weight of the low band's
    // own level (share 1), and the mid and high bands see little of it.
    const double rate = 48000.0, amplitude = 0.5, w2 = 0.2;
    StageRun split (rate);
    double peak = 0.0, lowBandLevel = 0.0, otherBandsLevel = 0.0;
    for (int i = 0; i < 96000; ++i)
    {
        const auto r = split.step (amplitude * std::sin (2.0 * pi * 100.0 * i / rate), w2, 0, 0, 0, 1.0, 1.0, true, rate);
        if (i > 72000)
        {
            peak = std::max (peak, std::abs (r.h2));
            // A sine of amplitude A has a mean square of A^2 / 2, so the root of twice the value
            // reads as an amplitude; the last sample's levels remain for the assertions.
            lowBandLevel = std::sqrt (2.0 * split.state.lowBand.envelopeMs2);
            otherBandsLevel = std::sqrt (2.0 * std::max (split.state.midBand.envelopeMs2, split.state.highBand.envelopeMs2));
        }
    }
    EXPECT_GT (lowBandLevel, amplitude * 0.9);
    EXPECT_NEAR (peak, w2 * lowBandLevel, w2 * lowBandLevel * 0.03);
    EXPECT_LT (otherBandsLevel, amplitude * 0.1);
}

} // namespace
} // namespace velloran::dsp
