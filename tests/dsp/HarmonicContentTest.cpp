// Listening with numbers: the spectrum of processed steady tones.

#include "EngineTestUtils.h"
#include "ToneAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velloran::dsp
{
namespace
{

using namespace testutil;
using analysis::measureTone;
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;
constexpr size_t settle = 96000, window = 48000; // 1 s window: every integer frequency is a bin

TEST (HarmonicSpectrum, EachOrderComesOutAtItsWeight)
{
    // A full-band 1 kHz cosine of amplitude 0.5 at host rate, without auto-gain: harmonic k
    // has amplitude w_k times the tone's, the 3rd inverted against cos 3 theta.
    struct Case
    {
        int order;
        float control;
        double scale;
        double sign;
    };
    const Case cases[] = { { 2, 0.8f, 0.36, 1.0 }, { 3, 0.8f, 0.30, -1.0 }, { 4, 0.8f, 0.22, 1.0 }, { 5, 0.8f, 0.18, 1.0 } };

    for (const auto& c : cases)
    {
        auto p = singleHarmonic (c.order, c.control, false, false);
        p.autoGain = false;
        const double amplitude = 0.5, f = 1000.0;
        const auto in = analysis::makeSine (settle + window, f, amplitude, rate, pi / 2.0);
        const auto out = processMonoSignal (p, in, rate);

        const double w = double (c.control) * c.scale;
        const auto fundamental = measureTone (out, settle, window, f, rate);
        const auto harmonic = measureTone (out, settle, window, f * c.order, rate);
        SCOPED_TRACE (c.order);
        EXPECT_NEAR (fundamental.amplitude, amplitude, 0.002);
        EXPECT_NEAR (harmonic.amplitude / amplitude, w, w * 0.02);
        // Phase of cos (k theta) is 0; an inverted harmonic sits at pi.
        EXPECT_NEAR (std::cos (harmonic.phase), c.sign, 0.01);

        for (int other = 2; other <= 5; ++other)
            if (other != c.order)
            {
                EXPECT_LT (measureTone (out, settle, window, f * other, rate).amplitude / amplitude, w * 0.01) << other;
            }
    }
}

TEST (HarmonicSpectrum, AutoGainKeepsThePowerOfTheTone)
{
    auto p = VelloranEngine::getFactoryPresets()[1].parameters;
    p.tubeEq = false;
    p.antiImd = false;
    const double amplitude = 0.5, f = 500.0;
    const auto out = processMonoSignal (p, analysis::makeSine (settle + window, f, amplitude, rate), rate);

    double power = 0.0;
    for (int k = 1; k <= 5; ++k)
        power += std::pow (measureTone (out, settle, window, f * k, rate).amplitude, 2.0);
    EXPECT_NEAR (std::sqrt (power), amplitude, amplitude * 0.01);
}

TEST (HarmonicSpectrum, AntiImdAvoidsIntermodulationBetweenBands)
{
    // 100 Hz (low band) and 1500 Hz (high band): full-band synthesis makes sum and
    // difference products at 1400 and 1600 Hz; per-band synthesis should not.
    const auto imdLevelDb = [] (bool antiImd)
    {
        auto p = singleHarmonic (2, 1.0f, true, antiImd);
        auto in = analysis::makeSine (settle + window, 100.0, 0.4, rate);
        const auto high = analysis::makeSine (settle + window, 1500.0, 0.4, rate);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] += high[i];
        const auto out = processMonoSignal (p, in, rate);
        const double products = std::max (measureTone (out, settle, window, 1400.0, rate).amplitude, measureTone (out, settle, window, 1600.0, rate).amplitude);
        const double wanted = measureTone (out, settle, window, 3000.0, rate).amplitude; // 2nd of the high tone
        return std::pair { analysis::toDecibels (products / 0.4), analysis::toDecibels (wanted / 0.4) };
    };

    const auto [fullBandImd, fullBandWanted] = imdLevelDb (false);
    const auto [splitImd, splitWanted] = imdLevelDb (true);
    EXPECT_GT (fullBandImd, -30.0) << "full-band synthesis intermodulates";
    EXPECT_LT (splitImd, fullBandImd - 20.0) << "anti-IMD keeps the bands apart";
    EXPECT_GT (splitWanted, -40.0) << "and still makes the harmonics";
}

TEST (HarmonicSpectrum, OversamplingKeepsAliasesFarBelowTheHostRatePath)
{
    // 15 kHz with a strong 3rd harmonic: 45 kHz folds to 3 kHz at 48 kHz.
    const auto aliasDb = [] (bool oversample)
    {
        const auto p = singleHarmonic (3, 1.0f, oversample, false);
        const auto out = processMonoSignal (p, analysis::makeSine (settle + window, 15000.0, 0.5, rate), rate);
        return analysis::toDecibels (measureTone (out, settle, window, 3000.0, rate).amplitude / 0.5);
    };

    const double hostRate = aliasDb (false), oversampled = aliasDb (true);
    EXPECT_GT (hostRate, -20.0);
    EXPECT_LT (oversampled, -60.0);
    EXPECT_LT (oversampled, hostRate - 40.0);
}

} // namespace
} // namespace velloran::dsp
