#pragma once

#include "dsp/simd/LanePair.h"

#include <array>
#include <cstddef>

namespace velloran::dsp
{

// Second-order section, transposed direct form II, coefficients normalised by a0.
// Coefficients are shared between channels; the state is per channel (or per lane).
template <typename T>
struct BiquadSectionT
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0;
    T z1 {}, z2 {};

    VELLORAN_INLINE T process (T x)
    {
        const T y = x * b0 + z1;
        z1 = x * b1 - y * a1 + z2;
        z2 = x * b2 - y * a2;
        return y;
    }

    void clearState()
    {
        z1 = T {};
        z2 = T {};
    }
    void setIdentityCoefficients()
    {
        b0 = 1.0;
        b1 = b2 = a1 = a2 = 0.0;
    }

    template <typename Other>
    void copyCoefficientsFrom (const BiquadSectionT<Other>& other)
    {
        b0 = other.b0;
        b1 = other.b1;
        b2 = other.b2;
        a1 = other.a1;
        a2 = other.a2;
    }
};

using BiquadSection = BiquadSectionT<double>;

// Polyphase half-band coefficients (ascending); path A takes the even-indexed, path B the odd-indexed.
inline constexpr std::array<double, 10> halfbandCoefficients10 {
    0.02687258172659,  0.102119797507627, 0.211864579866344, 0.338965308200052, 0.468227653246424,
    0.589412494996908, 0.697778130519937, 0.793131252885561, 0.878509052872407, 0.959212529557421
};

inline constexpr std::array<double, 4> halfbandCoefficients4 { 0.046348300464798, 0.183358170316112, 0.411986516014008, 0.757790030715234 };

// Audio-EQ-cookbook designs used by the engine. A non-positive rate gives identity.
namespace filterDesign
{
void butterworthLowPass (BiquadSection& section, double cornerHz, double rate);
void butterworthHighPass (BiquadSection& section, double cornerHz, double rate);
void lowShelf (BiquadSection& section, double cornerHz, double gainDb, double inverseSlopeMinusOne, double rate);
void highShelf (BiquadSection& section, double cornerHz, double gainDb, double inverseSlopeMinusOne, double rate);

// The nonlinear stage's band split at one rate: Butterworth sections that
// are cascaded in pairs for the Linkwitz-Riley splits.
struct BandSplit
{
    BiquadSection low180, high180, low2800, low800, high800;
};
BandSplit bandSplit (double rate);

// Pole of the 10 Hz DC blockers (lower only below 200 Hz rates); 0.995 when the rate is unusable.
double dcBlockerPole (double rate);
}

} // namespace velloran::dsp
