#pragma once

// The per-sample nonlinear stage of VelloranEngine. Templates on double (one
// channel) or LanePair (two channels); both run exactly the same operations.

#include "dsp/VelloranEngine.h"

#include <cmath>

namespace velloran::dsp
{

namespace detail
{
// Identity up to the knee, then a tanh shoulder of the given width with slope 1 at the knee.
inline double softKnee (double x, double knee, double width)
{
    const double magnitude = std::abs (x);
    if (magnitude <= knee)
        return x;

    const double sign = x >= 0.0 ? 1.0 : -1.0;
    return sign * (knee + width * std::tanh ((magnitude - knee) / width));
}

// tanh is needed only above the knee; lanes take the scalar path only then.
template <typename T>
T softKneeLanes (T x, double knee, double width)
{
    if (allOf (absOf (x) <= T (knee)))
        return x;
    return perLane (x, [=] (double v) { return softKnee (v, knee, width); });
}

// One-pole DC blocker: y = a * prevOut + (in - prevIn) * ((1 + a) * 0.5).
template <typename T>
VELLORAN_INLINE T blockDc (T in, double a, T& prevIn, T& prevOut)
{
    const T y = prevOut * a + (in - prevIn) * ((1.0 + a) * 0.5);
    prevIn = in;
    prevOut = y;
    return y;
}

// Two cascaded one-pole smoothers of the squared signal; returns the peak estimate sqrt(2 * ms).
template <typename T>
VELLORAN_INLINE T trackEnvelope (T x, double coeff, T& ms1, T& ms2)
{
    ms1 = ms1 + (x * x - ms1) * coeff;
    ms2 = ms2 + (ms1 - ms2) * coeff;
    return maxOf (sqrtOf (maxOf (ms2, T (0.0)) * 2.0), T (1.0e-6));
}

constexpr double weightThreshold = 1.0e-7;

// Auto-gain: keeps the power of a steady sine plus its harmonics equal to the sine's.
inline double autoGainNormalisation (double w2, double w3, double w4, double w5)
{
    return 1.0 / std::sqrt (w2 * w2 + w3 * w3 + w4 * w4 + w5 * w5 + 1.0);
}
}

template <typename T>
T VelloranEngine::softUnitBound (T x)
{
    return detail::softKneeLanes (x, 0.992, 0.06);
}

template <typename T>
T VelloranEngine::softPlateCeiling (T x)
{
    constexpr double knee = 0.97;
    constexpr double width = 1.0 - knee; // 0.030000000000000027, not the literal 0.03
    return detail::softKneeLanes (x, knee, width);
}

template <typename T>
VELLORAN_INLINE void VelloranEngine::synthesizeBandHarmonics (T x, T referenceEnvelope, double envelopeCoeff, HarmonicBandStateT<T>& band, double w2, double w3,
                                                              double w4, double w5, T& h2, T& h3, T& h4, T& h5)
{
    using detail::weightThreshold;

    const T env = detail::trackEnvelope (x, envelopeCoeff, band.envelopeMs1, band.envelopeMs2);

    // A band weaker than a quarter of the reference is attenuated by its share squared.
    const T share = minOf (env / referenceEnvelope * 4.0, T (1.0));
    // env / (env + 1e-4) fades the harmonics out for very quiet signals.
    const T level = env / (env + 1.0e-4) * env * share * share;

    const T u = softUnitBound (x / env);
    const T u2 = u * u;
    const T u3 = u * u2;

    // 2u^2 = T2(u) + 1 and 8u^4 - 8u^2 = T4(u) - 1: the DC blockers remove the constants.
    const T raw2 = w2 > weightThreshold ? (u2 + u2) * w2 * level : T (0.0);
    const T raw4 = w4 > weightThreshold ? (u2 * 8.0 * u2 - u2 * 8.0) * w4 * level : T (0.0);

    h2 = detail::blockDc (raw2, band.h2BlockCoeff, band.h2BlockPrevIn, band.h2BlockPrevOut);
    // 3u - 4u^3 is -T3(u): the 3rd harmonic comes out inverted.
    h3 = w3 > weightThreshold ? (u * 3.0 - u3 * 4.0) * w3 * level : T (0.0);
    h4 = detail::blockDc (raw4, band.h4BlockCoeff, band.h4BlockPrevIn, band.h4BlockPrevOut);
    h5 = w5 > weightThreshold ? level * ((u * 5.0 + (u3 * 16.0 * u2 - u3 * 20.0)) * w5) : T (0.0);
}

template <typename T>
VELLORAN_INLINE VelloranEngine::NonlinearSampleResultT<T>
VelloranEngine::processNonlinearSample (T x, RateDomainStateT<T>& state, double envelopeCoeff, double harmonicSmoothingCoeff, double w2, double w3, double w4,
                                        double w5, double normalisation, double mix, bool antiImd)
{
    const T referenceEnvelope = detail::trackEnvelope (x, envelopeCoeff, state.envelopeMs1, state.envelopeMs2);

    // The band split runs in both modes so the bands are settled when the mode changes.
    const T low = state.lowLp2.process (state.lowLp1.process (x));
    const T upper = state.upperLp.process (state.splitHp2.process (state.splitHp1.process (x)));
    const T mid = state.midLp2.process (state.midLp1.process (upper));
    const T high = state.highHp2.process (state.highHp1.process (upper));

    std::array<T, 4> used;
    auto& smoothed = state.smoothedHarmonics;

    if (antiImd)
    {
        std::array<T, 4> lowH, midH, highH;
        synthesizeBandHarmonics (low, referenceEnvelope, envelopeCoeff, state.lowBand, w2, w3, w4, w5, lowH[0], lowH[1], lowH[2], lowH[3]);
        synthesizeBandHarmonics (mid, referenceEnvelope, envelopeCoeff, state.midBand, w2, w3, w4, w5, midH[0], midH[1], midH[2], midH[3]);
        synthesizeBandHarmonics (high, referenceEnvelope, envelopeCoeff, state.highBand, w2, w3, w4, w5, highH[0], highH[1], highH[2], highH[3]);

        for (int k = 0; k < 4; ++k)
        {
            const T sum = lowH[k] + midH[k] + highH[k];
            smoothed[k] = smoothed[k] + (sum - smoothed[k]) * harmonicSmoothingCoeff;
            used[k] = smoothed[k];
        }
    }
    else
    {
        synthesizeBandHarmonics (x, referenceEnvelope, envelopeCoeff, state.fullBand, w2, w3, w4, w5, used[0], used[1], used[2], used[3]);

        for (int k = 0; k < 4; ++k)
            smoothed[k] = smoothed[k] + (used[k] - smoothed[k]) * harmonicSmoothingCoeff;
    }

    const T wet = (used[0] + used[1] + used[2] + used[3] + x) * normalisation;
    const T limited = softPlateCeiling (wet);

    const double m = normalisation * mix;
    return { (limited - x) * mix + x, x * (1.0 - mix + m), used[0] * m, used[1] * m, used[2] * m, used[3] * m };
}

} // namespace velloran::dsp
