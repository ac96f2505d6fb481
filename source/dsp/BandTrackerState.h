#pragma once

// The recursions the harmonic shaping depends on, for a channel pair: the
// reference envelope, the anti-IMD band split (Linkwitz-Riley 180 Hz, a
// 2.8 kHz upper limit, Linkwitz-Riley 800 Hz) and the envelopes of the bands.
// Plain doubles, two lanes each, so that every instruction set's loop can
// load and store it.

namespace velloran::dsp
{

struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// Transposed direct form II state of one section. Lane pairs are 16-byte
// aligned like LanePair, so the second lane of every pair sits in the upper half.
struct alignas (16) SectionLanes
{
    double z1[2] {}, z2[2] {};
};

// Two cascaded one-pole smoothers of the squared signal.
struct alignas (16) MeanSquareLanes
{
    double ms1[2] {}, ms2[2] {};
};

struct BandTrackerState
{
    BiquadCoefficients low180, high180, low2800, low800, high800;
    double envelopeCoeff = 0.001;

    SectionLanes lowLp1, lowLp2, splitHp1, splitHp2, upperLp, midLp1, midLp2, highHp1, highHp2;
    MeanSquareLanes reference, fullBand, lowBand, midBand, highBand;
};

// Where a block's results go (element 2t + lane). With anti-IMD off only the
// reference and the full band's mean square are written (the latter to meanSquare[0]).
struct BandTrackerOutput
{
    double* referenceMeanSquare;
    double* band[3];       // low, mid, high
    double* meanSquare[3]; // of each band
};

} // namespace velloran::dsp
