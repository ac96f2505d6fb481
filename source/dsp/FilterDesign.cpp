/*
 * Computes coefficients for second-order filter sections at a given sample rate. Two helpers work
 * out the terms that a low-pass shares with a high-pass and a low shelf with a high shelf; the
 * designs combine these and normalise by a0. They write coefficients but leave a section's running
 * state alone, so a filter can be redesigned while it runs. The band split is assembled from the
 * Butterworth designs, and the DC blocker pole is computed separately.
 */
#include "dsp/Filters.h"

#include "dsp/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace velloran::dsp::filterDesign
{
namespace
{

// c is the cosine of the corner angle; k is 1 / a0, so the designs multiply by it instead of
// dividing.
struct Butterworth
{
    double c, alpha, k;
};

// Shared part of the cookbook low- and high-pass at Q = 1/sqrt(2); corners
// are held below 0.45 of the rate so low rates stay stable.
Butterworth butterworthTerms (double cornerHz, double rate)
{
    // At a rate of 4000 Hz the limit is 1800 Hz, so a 2800 Hz corner is designed at 1800 Hz.
    const double fc = std::min (0.45 * rate, cornerHz);
    const double w0 = twoPi * fc / rate;
    const double s = std::sin (w0);
    const double c = std::cos (w0);
    const double alpha = s / std::sqrt (2.0);
    return { c, alpha, 1.0 / (1.0 + alpha) };
}

struct ShelfTerms
{
    double a, c, t;
};

ShelfTerms shelfTerms (double cornerHz, double gainDb, double inverseSlopeMinusOne, double rate)
{
    // Dividing by 40 gives the square root of the amplitude gain: 12 dB yields a = 1.995, and a *
    // a = 3.98 is the shelf's full gain.
    const double a = std::pow (10.0, gainDb / 40.0);
    const double f0 = std::min (0.45 * rate, cornerHz);
    const double w0 = twoPi * f0 / rate;
    const double s = std::sin (w0);
    const double c = std::cos (w0);
    // This is the cookbook's 2 * sqrt(a) * alpha. The argument is 1/S - 1 for shelf slope S, so 0
    // means S = 1 and leaves 2 under the root.
    const double t = s * 0.5 * std::sqrt ((1.0 / a + a) * inverseSlopeMinusOne + 2.0) * (2.0 * std::sqrt (a));
    return { a, c, t };
}
}

void butterworthLowPass (BiquadSection& section, double cornerHz, double rate)
{
    // Must come before butterworthTerms, which divides by the rate.
    if (rate <= 0.0)
        return section.setIdentityCoefficients();

    const auto [c, alpha, k] = butterworthTerms (cornerHz, rate);
    // Numerator and denominator both sum to 2 * (1 - c) * k, giving a gain of exactly 1 at 0 Hz.
    section.b0 = ((1.0 - c) * 0.5) * k;
    section.b1 = (1.0 - c) * k;
    section.b2 = section.b0;
    section.a1 = (-2.0 * c) * k;
    section.a2 = (1.0 - alpha) * k;
}

void butterworthHighPass (BiquadSection& section, double cornerHz, double rate)
{
    if (rate <= 0.0)
        return section.setIdentityCoefficients();

    const auto [c, alpha, k] = butterworthTerms (cornerHz, rate);
    // The three b terms sum to zero, so a constant input is removed completely.
    section.b0 = ((1.0 + c) * 0.5) * k;
    section.b1 = -(1.0 + c) * k;
    section.b2 = section.b0;
    section.a1 = (-2.0 * c) * k;
    section.a2 = (1.0 - alpha) * k;
}

void lowShelf (BiquadSection& section, double cornerHz, double gainDb, double inverseSlopeMinusOne, double rate)
{
    if (rate <= 0.0)
        return section.setIdentityCoefficients();

    const auto [a, c, t] = shelfTerms (cornerHz, gainDb, inverseSlopeMinusOne, rate);
    const double a0 = (a + 1.0) + (a - 1.0) * c + t;
    // The gain is a * a at 0 Hz and 1 at half the rate. With 0 dB, a is 1 and the b terms equal
    // the a terms, so the section passes its input unchanged.
    section.b0 = a * ((a + 1.0) - (a - 1.0) * c + t) / a0;
    section.b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * c) / a0;
    section.b2 = a * ((a + 1.0) - (a - 1.0) * c - t) / a0;
    section.a1 = -2.0 * ((a - 1.0) + (a + 1.0) * c) / a0;
    section.a2 = ((a + 1.0) + (a - 1.0) * c - t) / a0;
}

void highShelf (BiquadSection& section, double cornerHz, double gainDb, double inverseSlopeMinusOne, double rate)
{
    if (rate <= 0.0)
        return section.setIdentityCoefficients();

    const auto [a, c, t] = shelfTerms (cornerHz, gainDb, inverseSlopeMinusOne, rate);
    // Mirrors the low shelf by flipping the sign of c: gain 1 at 0 Hz, a * a at half the rate.
    const double a0 = (a + 1.0) - (a - 1.0) * c + t;
    section.b0 = a * ((a + 1.0) + (a - 1.0) * c + t) / a0;
    section.b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * c) / a0;
    section.b2 = a * ((a + 1.0) + (a - 1.0) * c - t) / a0;
    section.a1 = 2.0 * ((a - 1.0) - (a + 1.0) * c) / a0;
    section.a2 = ((a + 1.0) - (a - 1.0) * c - t) / a0;
}

BandSplit bandSplit (double rate)
{
    BandSplit split;
    butterworthLowPass (split.low180, 180.0, rate);
    butterworthHighPass (split.high180, 180.0, rate);
    butterworthLowPass (split.low2800, 2800.0, rate);
    butterworthLowPass (split.low800, 800.0, rate);
    butterworthHighPass (split.high800, 800.0, rate);
    return split;
}

double dcBlockerPole (double rate)
{
    // At 48000 Hz the pole is about 0.9987. At 100 Hz the corner drops to 5 Hz and the pole is
    // about 0.730.
    return rate > 0.0 ? std::exp (std::min (0.05 * rate, 10.0) * (-twoPi) / rate) : 0.995;
}

} // namespace velloran::dsp::filterDesign
