#pragma once

// The recursions after the harmonic shaping, two channels in lanes: the DC
// blockers of the even orders of each band and the smoothing of the band sums.
// (The band envelopes before the shaping run in the band tracker.)

#include "LanePair.h"

namespace velloran::dsp
{

// One-pole DC blocker: y = a * prevOut + (in - prevIn) * ((1 + a) * 0.5).
struct DcBlocker
{
    double pole = 0.9985;
    double inputGain = (1.0 + 0.9985) * 0.5;
    LanePair prevIn {}, prevOut {};

    void setPole (double a)
    {
        pole = a;
        inputGain = (1.0 + a) * 0.5;
    }

    VELLORAN_INLINE LanePair step (LanePair in)
    {
        const LanePair y = prevOut * pole + (in - prevIn) * inputGain;
        prevIn = in;
        prevOut = y;
        return y;
    }

    void clear() { prevIn = prevOut = LanePair {}; }
};

// The DC blockers of one band's 2nd and 4th harmonics.
struct EvenHarmonicDcBlockers
{
    DcBlocker second, fourth;

    void setDcPole (double a)
    {
        second.setPole (a);
        fourth.setPole (a);
    }

    void clear()
    {
        second.clear();
        fourth.clear();
    }
};

// The 4.2 kHz one-pole smoothers of the summed harmonics, orders 2 to 5.
struct HarmonicSmoother
{
    LanePair smoothed[4] {};

    VELLORAN_INLINE LanePair step (int order, LanePair sum, double coeff)
    {
        LanePair& s = smoothed[order];
        s = s + (sum - s) * coeff;
        return s;
    }

    void clear()
    {
        for (auto& s : smoothed)
            s = LanePair {};
    }
};

} // namespace velloran::dsp
