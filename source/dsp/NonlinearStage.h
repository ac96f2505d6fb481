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

} // namespace velloran::dsp
