#pragma once

// The recursions after the harmonic shaping, for a channel pair: the DC
// blockers of the even orders of each generator (one-pole high-pass,
// y = a * prevOut + (in - prevIn) * ((1 + a) * 0.5)) and the 4.2 kHz one-pole
// smoothing of the harmonic sums. Plain doubles, two lanes each, 16-byte
// aligned like LanePair, so that every instruction set's loop can load them.

namespace velloran::dsp
{

struct alignas (16) DcBlockerLanes
{
    double prevIn[2] {}, prevOut[2] {};
};

struct HarmonicSumState
{
    double dcPole = 0.9985;
    double dcInputGain = (1.0 + 0.9985) * 0.5;
    double smoothingCoeff = 0.4;

    // Generators: full band, low, mid, high.
    DcBlockerLanes second[4], fourth[4];
    alignas (16) double smoothed[4][2] {}; // orders 2 to 5
};

// One block's shaped harmonics in (per generator, or the full band in slot 0)
// and the harmonic signals used by the mix out.
struct HarmonicSumArrays
{
    const double* raw2[3];
    const double* h3[3];
    const double* raw4[3];
    const double* h5[3];
    double* used[4];
};

} // namespace velloran::dsp
