// The harmonic sums' loop with the two lanes of a channel pair in one SSE2
// vector (or two doubles where there is no SSE2).

#include "dsp/HarmonicSum.h"
#include "dsp/simd/LanePair.h"

namespace velloran::dsp
{
namespace
{
// Works on local copies of one blocker's history. Nothing is written back on destruction, so
// storeTo must be called after the loop.
struct DcBlocker
{
    const double a, gain;
    LanePair prevIn, prevOut;

    DcBlocker (const HarmonicSumState& s, const DcBlockerLanes& lanes)
        : a (s.dcPole),
          gain (s.dcInputGain),
          prevIn (loadLanes (lanes.prevIn)),
          prevOut (loadLanes (lanes.prevOut))
    {
    }

    VELLORAN_INLINE LanePair step (LanePair in)
    {
        // From rest with pole 0.9985, a step to 1 gives 0.99925, then 0.99775, and decays towards
        // zero. The input gain makes the response exactly 1 at half the rate.
        const LanePair y = prevOut * a + (in - prevIn) * gain;
        prevIn = in;
        prevOut = y;
        return y;
    }

    void storeTo (DcBlockerLanes& lanes) const
    {
        storeLanes (lanes.prevIn, prevIn);
        storeLanes (lanes.prevOut, prevOut);
    }
};

// e is an element index, twice the step number, so both lanes of that step are loaded.
LanePair at (const double* array, int e)
{
    return loadLanes (array + e);
}
}

// The arrays hold 2 * numSteps elements. Only the chosen mode's blockers advance; those of the
// other mode keep the history of the last block that used them. The smoothers are common to both
// modes.
void sumHarmonicsInLanePairs (HarmonicSumState& s, const HarmonicSumArrays& in, int numSteps, bool antiImd)
{
    const double c = s.smoothingCoeff;
    LanePair smoothed[4];
    for (int k = 0; k < 4; ++k)
        smoothed[k] = loadLanes (s.smoothed[k]);
    // Moves the state a fraction c towards the sum and returns the new state: with c = 0.4, a step
    // from 0 to 1 gives 0.4, then 0.64.
    const auto smooth = [&smoothed, c] (int k, LanePair sum) { return smoothed[k] = smoothed[k] + (sum - smoothed[k]) * c; };

    if (antiImd)
    {
        // State slot 0 belongs to the full band, so band b uses slot b + 1, here and when storing.
        DcBlocker second[3] { { s, s.second[1] }, { s, s.second[2] }, { s, s.second[3] } };
        DcBlocker fourth[3] { { s, s.fourth[1] }, { s, s.fourth[2] }, { s, s.fourth[3] } };
        for (int t = 0; t < numSteps; ++t)
        {
            const int e = 2 * t;
            // Band sums in the order low, mid, high.
            const LanePair sum2 = second[0].step (at (in.raw2[0], e)) + second[1].step (at (in.raw2[1], e)) + second[2].step (at (in.raw2[2], e));
            const LanePair sum4 = fourth[0].step (at (in.raw4[0], e)) + fourth[1].step (at (in.raw4[1], e)) + fourth[2].step (at (in.raw4[2], e));
            // Odd orders go straight to the sum, without a blocker. Floating-point addition
            // depends on grouping, so another band order could change the last bits.
            const LanePair sum3 = at (in.h3[0], e) + at (in.h3[1], e) + at (in.h3[2], e);
            const LanePair sum5 = at (in.h5[0], e) + at (in.h5[1], e) + at (in.h5[2], e);
            storeLanes (in.used[0] + e, smooth (0, sum2));
            storeLanes (in.used[1] + e, smooth (1, sum3));
            storeLanes (in.used[2] + e, smooth (2, sum4));
            storeLanes (in.used[3] + e, smooth (3, sum5));
        }
        for (int b = 0; b < 3; ++b)
        {
            second[b].storeTo (s.second[b + 1]);
            fourth[b].storeTo (s.fourth[b + 1]);
        }
    }
    else
    {
        DcBlocker second (s, s.second[0]), fourth (s, s.fourth[0]);
        for (int t = 0; t < numSteps; ++t)
        {
            const int e = 2 * t;
            // Only slot 0 of the inputs is read here; slots 1 and 2 may hold values from an
            // earlier block.
            const LanePair used[4] = { second.step (at (in.raw2[0], e)), at (in.h3[0], e), fourth.step (at (in.raw4[0], e)), at (in.h5[0], e) };
            for (int k = 0; k < 4; ++k)
            {
                // The result is dropped on purpose: the unsmoothed signal is used, but the
                // smoother keeps following it, so a later anti-IMD block starts from current
                // values.
                smooth (k, used[k]);
                storeLanes (in.used[k] + e, used[k]);
            }
        }
        second.storeTo (s.second[0]);
        fourth.storeTo (s.fourth[0]);
    }

    for (int k = 0; k < 4; ++k)
        storeLanes (s.smoothed[k], smoothed[k]);
}

void prepareHarmonicSum (HarmonicSumState& s, double dcPole, double smoothingCoeff)
{
    s = {};
    s.dcPole = dcPole;
    s.dcInputGain = (1.0 + dcPole) * 0.5;
    s.smoothingCoeff = smoothingCoeff;
}

void clearHarmonicSum (HarmonicSumState& s)
{
    // The two values are passed by value, so they are copied before the state is reset. By
    // reference they would come back as the defaults.
    prepareHarmonicSum (s, s.dcPole, s.smoothingCoeff);
}

} // namespace velloran::dsp
