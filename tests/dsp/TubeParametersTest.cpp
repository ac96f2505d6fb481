/*
 * Checks parameter handling and the preset table without processing any audio. The weight tests
 * give computeHarmonicWeights both invented drives and default parameters, and compare its results
 * exactly with products written out by hand. The clamping test sends each out-of-range value
 * through setParameters of a new engine and reads the stored copy back. The preset test ties the
 * table to the default parameters, and each description to the distortion figure
 * computeHarmonicReadout derives from the same record.
 */
#include "EngineTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace velloran::dsp
{
namespace
{

TEST (HarmonicWeights, FollowTheDriveSquaredLaw)
{
    // Drive is limited to 0..1 before squaring, so -0.5 gives 0 and not 0.25, while 2.0 gives 1
    // and not 4. Within the range, 0.5 gives 0.25.
    struct Case
    {
        float drive;
        double expectedG;
    };
    const Case cases[] = { { 0.0f, 0.0 }, { -0.5f, 0.0 }, { 1.0f, 1.0 }, { 2.0f, 1.0 }, { 0.5f, 0.25 } };

    for (const auto& c : cases)
    {
        TubeParameters p;
        p.drive = c.drive;
        p.h2 = p.h3 = p.h4 = p.h5 = 1.0f;
        double w2, w3, w4, w5;
        VelloranEngine::computeHarmonicWeights (p, w2, w3, w4, w5);
        SCOPED_TRACE (c.drive);
        // Exact equality holds only if the engine multiplies in this order, left to right; another
        // grouping may differ in the last bit.
        EXPECT_EQ (w2, 1.0 * c.expectedG * 0.36);
        EXPECT_EQ (w3, 1.0 * c.expectedG * 0.30);
        EXPECT_EQ (w4, 1.0 * c.expectedG * 0.22);
        EXPECT_EQ (w5, 1.0 * c.expectedG * 0.18);
    }
}

TEST (HarmonicWeights, FirstVoicingInDoublePrecisionFromFloatFields)
{
    double w2, w3, w4, w5;
    VelloranEngine::computeHarmonicWeights (TubeParameters {}, w2, w3, w4, w5);
    // Widening 0.38f gives a slightly different number from the double 0.38, so the expectation
    // must start from the float literals to match exactly.
    const double g = static_cast<double> (0.38f) * static_cast<double> (0.38f);
    EXPECT_EQ (w2, static_cast<double> (0.85f) * g * 0.36);
    EXPECT_EQ (w3, static_cast<double> (0.06f) * g * 0.30);
    EXPECT_EQ (w4, static_cast<double> (0.05f) * g * 0.22);
    EXPECT_EQ (w5, 0.0);
}

TEST (SetParameters, ClampsTheStoredCopy)
{
    struct Case
    {
        const char* name;
        void (*set) (TubeParameters&);
        float TubeParameters::*field;
        float expected;
    };
    // Besides plain overshoots, the table demands that NaN lands on the lower limit (0 for mix,
    // -12 for gain) and that infinity lands on the upper one.
    const Case cases[] = {
        { "gain +20", [] (TubeParameters& p) { p.outputGainDb = 20.0f; }, &TubeParameters::outputGainDb, 12.0f },
        { "gain -30", [] (TubeParameters& p) { p.outputGainDb = -30.0f; }, &TubeParameters::outputGainDb, -12.0f },
        { "mix 1.5", [] (TubeParameters& p) { p.mix = 1.5f; }, &TubeParameters::mix, 1.0f },
        { "h3 -0.2", [] (TubeParameters& p) { p.h3 = -0.2f; }, &TubeParameters::h3, 0.0f },
        { "drive 7", [] (TubeParameters& p) { p.drive = 7.0f; }, &TubeParameters::drive, 1.0f },
        { "warmth -1", [] (TubeParameters& p) { p.warmth = -1.0f; }, &TubeParameters::warmth, 0.0f },
        { "mix NaN", [] (TubeParameters& p) { p.mix = std::nanf (""); }, &TubeParameters::mix, 0.0f },
        { "gain NaN", [] (TubeParameters& p) { p.outputGainDb = std::nanf (""); }, &TubeParameters::outputGainDb, -12.0f },
        { "drive +inf", [] (TubeParameters& p) { p.drive = INFINITY; }, &TubeParameters::drive, 1.0f },
    };

    for (const auto& c : cases)
    {
        TubeParameters p;
        c.set (p);
        // Both switches are set opposite to the value every factory preset carries, so a copy that
        // dropped them would show.
        p.antiImd = false;
        p.powerOff = true;
        VelloranEngine engine;
        engine.setParameters (p);
        EXPECT_EQ (engine.getParameters().*c.field, c.expected) << c.name;
        EXPECT_FALSE (engine.getParameters().antiImd) << "switches are copied unchanged";
        EXPECT_TRUE (engine.getParameters().powerOff);
    }
}

TEST (FactoryPresets, TableIsStableAndDescriptionsQuoteTheirReadout)
{
    const auto& presets = VelloranEngine::getFactoryPresets();
    EXPECT_EQ (&presets, &VelloranEngine::getFactoryPresets());
    // A fatal assertion, because the indexing below would run past the end of a shorter table.
    ASSERT_EQ (presets.size(), 7u);
    EXPECT_STREQ (presets[0].name, "300B - Single-Ended Triode");
    EXPECT_STREQ (presets[6].name, "6SN7GT - Dual-Triode Line Stage");
    EXPECT_FALSE (presets[4].parameters.tubeEq);

    const TubeParameters defaults;
    const auto& first = presets[0].parameters;
    const auto floatsOf = [] (const TubeParameters& p) { return std::vector<float> { p.drive, p.h2, p.h3, p.h4, p.h5, p.mix, p.outputGainDb, p.warmth }; };
    const auto switchesOf = [] (const TubeParameters& p) { return std::vector<bool> { p.tubeEq, p.autoGain, p.oversample4x, p.powerOff, p.antiImd }; };
    EXPECT_EQ (floatsOf (first), floatsOf (defaults)) << "the default record is the first voicing";
    EXPECT_EQ (switchesOf (first), switchesOf (defaults));

    for (const auto& preset : presets)
    {
        const auto& p = preset.parameters;
        EXPECT_TRUE (p.autoGain && p.oversample4x && p.antiImd && ! p.powerOff) << preset.name;
        EXPECT_EQ (p.outputGainDb, 0.0f) << preset.name;

        // The doubled percent signs print one each, so a readout of 4.43 becomes "(~4.4% THD)",
        // which must appear literally in the description.
        char quoted[32];
        std::snprintf (quoted, sizeof quoted, "(~%.1f%% THD)", VelloranEngine::computeHarmonicReadout (p).thdPercent);
        EXPECT_NE (std::string (preset.description).find (quoted), std::string::npos) << preset.description << " vs " << quoted;
    }
}

} // namespace
} // namespace velloran::dsp
