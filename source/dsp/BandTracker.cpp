// The band tracker's loop with the two lanes of a channel pair in one SSE2
// vector (or two doubles where there is no SSE2).

#include "dsp/BandTracker.h"
#include "dsp/Filters.h"

namespace velloran::dsp
{
namespace
{
// One biquad section run on both lanes at once. The history is a local copy that reaches the
// tracker state only through storeTo(), while the coefficients stay a reference and must outlive
// the section.
struct Section
{
    const BiquadCoefficients& c;
    LanePair z1, z2;

    Section (const BiquadCoefficients& coefficients, const SectionLanes& s)
        : c (coefficients),
          z1 (loadLanes (s.z1)),
          z2 (loadLanes (s.z2))
    {
    }

    VELLORAN_INLINE LanePair process (LanePair x)
    {
        const LanePair y = x * c.b0 + z1;
        // z1 takes in the old z2, so it must be updated before z2 is overwritten.
        z1 = x * c.b1 - y * c.a1 + z2;
        z2 = x * c.b2 - y * c.a2;
        return y;
    }

    void storeTo (SectionLanes& s) const
    {
        storeLanes (s.z1, z1);
        storeLanes (s.z2, z2);
    }
};

// A local copy of one envelope's history, loaded and stored back like Section's. The result stays
// a mean square; no root is taken.
struct Follower
{
    LanePair ms1, ms2;

    explicit Follower (const MeanSquareLanes& s)
        : ms1 (loadLanes (s.ms1)),
          ms2 (loadLanes (s.ms2))
    {
    }

    VELLORAN_INLINE LanePair step (LanePair x, double coeff)
    {
        ms1 = ms1 + (x * x - ms1) * coeff;
        // Follows the ms1 just updated, not the previous one. From zero, a steady input of 1 with
        // coeff 0.5 returns 0.25, then 0.5.
        ms2 = ms2 + (ms1 - ms2) * coeff;
        return ms2;
    }

    void storeTo (MeanSquareLanes& s) const
    {
        storeLanes (s.ms1, ms1);
        storeLanes (s.ms2, ms2);
    }
};
}

// Loads all history into locals, runs the steps and stores it back at the end, so consecutive
// calls continue one stream however it is cut into blocks.
void trackBandsInLanePairs (BandTrackerState& s, const double* input, int numSteps, bool antiImd, const BandTrackerOutput& out)
{
    const double c = s.envelopeCoeff;
    // Each Linkwitz-Riley slope is one design run twice in series: the two sections share
    // coefficients but need their own history.
    Section lowLp1 (s.low180, s.lowLp1), lowLp2 (s.low180, s.lowLp2);
    Section splitHp1 (s.high180, s.splitHp1), splitHp2 (s.high180, s.splitHp2), upperLp (s.low2800, s.upperLp);
    Section midLp1 (s.low800, s.midLp1), midLp2 (s.low800, s.midLp2);
    Section highHp1 (s.high800, s.highHp1), highHp2 (s.high800, s.highHp2);
    Follower reference (s.reference), full (s.fullBand), low (s.lowBand), mid (s.midBand), high (s.highBand);

    for (int t = 0; t < numSteps; ++t)
    {
        // The lanes are interleaved, so step 3 uses elements 6 and 7.
        const int e = 2 * t;
        const LanePair x = loadLanes (input + e);
        storeLanes (out.referenceMeanSquare + e, reference.step (x, c));

        // The split runs in both modes, so the bands are settled when the mode changes.
        const LanePair lowBand = lowLp2.process (lowLp1.process (x));
        // Mid and high are both split from this signal, so the 180 Hz high-pass and the 2.8 kHz
        // limit shape both.
        const LanePair upper = upperLp.process (splitHp2.process (splitHp1.process (x)));
        const LanePair midBand = midLp2.process (midLp1.process (upper));
        const LanePair highBand = highHp2.process (highHp1.process (upper));

        // Each mode steps only its own followers; the others hold their last values until their
        // mode runs again.
        if (antiImd)
        {
            storeLanes (out.band[0] + e, lowBand);
            storeLanes (out.band[1] + e, midBand);
            storeLanes (out.band[2] + e, highBand);
            storeLanes (out.meanSquare[0] + e, low.step (lowBand, c));
            storeLanes (out.meanSquare[1] + e, mid.step (midBand, c));
            storeLanes (out.meanSquare[2] + e, high.step (highBand, c));
        }
        else
        {
            storeLanes (out.meanSquare[0] + e, full.step (x, c));
        }
    }

    lowLp1.storeTo (s.lowLp1);
    lowLp2.storeTo (s.lowLp2);
    splitHp1.storeTo (s.splitHp1);
    splitHp2.storeTo (s.splitHp2);
    upperLp.storeTo (s.upperLp);
    midLp1.storeTo (s.midLp1);
    midLp2.storeTo (s.midLp2);
    highHp1.storeTo (s.highHp1);
    highHp2.storeTo (s.highHp2);
    reference.storeTo (s.reference);
    full.storeTo (s.fullBand);
    low.storeTo (s.lowBand);
    mid.storeTo (s.midBand);
    high.storeTo (s.highBand);
}

void prepareBandTracker (BandTrackerState& s, double rate, double envelopeCoeff)
{
    const auto design = filterDesign::bandSplit (rate);
    const auto coefficients = [] (const BiquadSection& b) { return BiquadCoefficients { b.b0, b.b1, b.b2, b.a1, b.a2 }; };
    // Resets the whole state, coefficients included, so it has to come before the assignments
    // below.
    s = {};
    s.low180 = coefficients (design.low180);
    s.high180 = coefficients (design.high180);
    s.low2800 = coefficients (design.low2800);
    s.low800 = coefficients (design.low800);
    s.high800 = coefficients (design.high800);
    s.envelopeCoeff = envelopeCoeff;
}

// Zeroes the filter and envelope history but keeps the coefficients and envelopeCoeff, so tracking
// can restart without another prepare.
void clearBandTracker (BandTrackerState& s)
{
    for (auto* section : { &s.lowLp1, &s.lowLp2, &s.splitHp1, &s.splitHp2, &s.upperLp, &s.midLp1, &s.midLp2, &s.highHp1, &s.highHp2 })
        *section = {};
    for (auto* follower : { &s.reference, &s.fullBand, &s.lowBand, &s.midBand, &s.highBand })
        *follower = {};
}

} // namespace velloran::dsp
