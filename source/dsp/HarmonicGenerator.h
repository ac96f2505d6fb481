#pragma once

// The recursive parts of one band's harmonic generator, two channels in lanes:
// the envelope follower and the DC blockers of the even orders. The shaping
// between them has no memory and runs across time in VectorKernels.

#include "LanePair.h"

namespace velloran::dsp
{

// Two cascaded one-pole smoothers of the squared signal; the second stage is
// the mean square that the envelope is taken from.
struct MeanSquareFollower
{
    LanePair ms1 {}, ms2 {};

    VELLORAN_INLINE LanePair step (LanePair x, double coeff)
    {
        ms1 = ms1 + (x * x - ms1) * coeff;
        ms2 = ms2 + (ms1 - ms2) * coeff;
        return ms2;
    }

    void clear() { ms1 = ms2 = LanePair {}; }
};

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

struct HarmonicGenerator
{
    MeanSquareFollower envelope;
    DcBlocker second, fourth;

    void setDcPole (double a)
    {
        second.setPole (a);
        fourth.setPole (a);
    }

    void clear()
    {
        envelope.clear();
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
