/*
 * Computes the displayed transfer curve and harmonic levels straight from the parameters, touching
 * no engine state. Both functions take their weights from computeHarmonicWeights.
 */
#include "dsp/NonlinearStage.h"

#include <algorithm>
#include <cmath>

namespace velloran::dsp
{

// The harmonic law applied to the instantaneous value itself, without envelope
// normalisation or DC removal: what a full-scale signal sees.
double VelloranEngine::evaluateTransferCurve (double x, const TubeParameters& p)
{
    // The polynomials grow fast outside ±1: at x = 2 the fifth-order one is already 362.
    x = std::clamp (x, -1.0, 1.0);
    if (p.powerOff)
        return x;

    double w2, w3, w4, w5;
    computeHarmonicWeights (p, w2, w3, w4, w5);

    const double x2 = x * x;
    const double x3 = x * x2;
    const double x4 = x2 * x2;
    const double x5 = x2 * x3;

    // Chebyshev terms without the constants of the even orders, so x = 0 stays at 0. For x = sin t
    // the third-order term is sin 3t.
    double s = (x2 + x2) * w2 + (3.0 * x + -4.0 * x3) * w3;
    s = (8.0 * x4 + -8.0 * x2) * w4 + s;
    s = (5.0 * x + (16.0 * x5 + -20.0 * x3)) * w5 + s;

    const double n = p.autoGain ? detail::autoGainNormalisation (w2, w3, w4, w5) : 1.0;
    // The ceiling acts before the mix, so mix 0 returns x unbent.
    const double y = softPlateCeiling ((s + x) * n);
    const double m = std::clamp (static_cast<double> (p.mix), 0.0, 1.0);
    return (y - x) * m + x;
}

HarmonicReadout VelloranEngine::computeHarmonicReadout (const TubeParameters& p)
{
    if (p.powerOff)
        return {};

    double w2, w3, w4, w5;
    computeHarmonicWeights (p, w2, w3, w4, w5);
    const double m = std::clamp (static_cast<double> (p.mix), 0.0, 1.0);

    const double l2 = w2 * m;
    const double l3 = w3 * m;
    const double l4 = w4 * m;
    const double l5 = w5 * m;
    // Weights 0.03 and 0.04 at full mix read 5 percent; auto-gain doesn't enter.
    const double thd = 100.0 * std::sqrt (l2 * l2 + l3 * l3 + l4 * l4 + l5 * l5);

    return { static_cast<float> (l2), static_cast<float> (l3), static_cast<float> (l4), static_cast<float> (l5), static_cast<float> (thd) };
}

} // namespace velloran::dsp
