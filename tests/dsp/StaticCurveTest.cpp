/*
 * Checks the functions that describe the sound without running audio: the static transfer curve,
 * which maps one input value to one output value, and the harmonic readout, which reports harmonic
 * levels and THD for a set of parameters. Both are called without an engine instance, so the tests
 * copy a parameter set, change single fields and evaluate it directly.
 */
#include "EngineTestUtils.h"
#include "dsp/NonlinearStage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velloran::dsp
{
namespace
{

using Engine = VelloranEngine;

const TubeParameters& voicing (int i)
{
    return Engine::getFactoryPresets()[size_t (i)].parameters;
}

TEST (TransferCurve, PassesZeroAndIsIdentityWhenNothingActs)
{
    for (int v = 0; v < 7; ++v)
        EXPECT_EQ (Engine::evaluateTransferCurve (0.0, voicing (v)), 0.0) << v;

    auto neutral = testutil::neutralParameters (false);
    const double width = 1.0 - 0.97;
    // (1.0 - 0.97) / width is 1, so top is 0.97 + 0.03 * tanh (1), about 0.9928, the highest value
    // the neutral curve gives.
    const double top = 0.97 + width * std::tanh ((1.0 - 0.97) / width);
    EXPECT_EQ (Engine::evaluateTransferCurve (0.5, neutral), 0.5);
    EXPECT_EQ (Engine::evaluateTransferCurve (1.0, neutral), top);
    EXPECT_EQ (Engine::evaluateTransferCurve (2.0, neutral), top) << "input is limited to 1 first";

    auto dry = voicing (1);
    dry.mix = 0.0f;
    auto off = voicing (1);
    off.powerOff = true;
    // 0.125 is exact in binary, so x reaches 0.0 and 1.0 without rounding.
    for (double x = -1.0; x <= 1.0; x += 0.125)
    {
        EXPECT_EQ (Engine::evaluateTransferCurve (x, dry), x);
        EXPECT_EQ (Engine::evaluateTransferCurve (x, off), x);
    }
}

TEST (TransferCurve, EvenVoicingsAreAsymmetric)
{
    struct Case
    {
        int voicing;
        double x;
        double expected;
        double tolerance;
    };
    const Case cases[] = {
        { 4, -1.0, -0.865, 0.001 },
        { 4, 0.5, 0.532, 0.001 },
        { 0, -1.0, -0.908, 0.001 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (Engine::evaluateTransferCurve (c.x, voicing (c.voicing)), c.expected, c.tolerance) << c.voicing << " at " << c.x;

    // At +1 the same voicings end between 0.99 and 1.0, against about -0.908 and -0.865 at -1.
    for (int v : { 0, 4 })
    {
        const double top = Engine::evaluateTransferCurve (1.0, voicing (v));
        EXPECT_LT (top, 1.0);
        EXPECT_GT (top, 0.99);
    }
}

TEST (HarmonicReadout, VoicingsReadTheirQuotedThd)
{
    const double expected[] = { 4.43, 5.19, 4.31, 2.32, 6.66, 5.29, 0.93 };
    for (int v = 0; v < 7; ++v)
        EXPECT_NEAR (Engine::computeHarmonicReadout (voicing (v)).thdPercent, expected[v], 0.005) << v;

    // Widened from float because double (0.38f) is not 0.38 and the comparison is exact; the
    // expected h2 is about 0.0442.
    const double g = double (0.38f) * double (0.38f);
    EXPECT_EQ (Engine::computeHarmonicReadout (voicing (0)).h2, float (double (0.85f) * g * 0.36 * 1.0));
}

TEST (HarmonicReadout, ScalesWithMixAndIgnoresWhatKeepsRatios)
{
    auto p = voicing (1);
    const auto base = Engine::computeHarmonicReadout (p);
    p.autoGain = false;
    p.outputGainDb = 9.0f;
    p.tubeEq = false;
    p.oversample4x = false;
    p.antiImd = false;
    EXPECT_EQ (Engine::computeHarmonicReadout (p).thdPercent, base.thdPercent);

    // The mix scales the harmonics linearly, so half the mix halves h3.
    p.mix = 0.5f;
    EXPECT_NEAR (Engine::computeHarmonicReadout (p).h3, base.h3 * 0.5f, 1e-7);

    p.powerOff = true;
    const auto off = Engine::computeHarmonicReadout (p);
    EXPECT_EQ (off.h2 + off.h3 + off.h4 + off.h5 + off.thdPercent, 0.0f);
}

} // namespace
} // namespace velloran::dsp
