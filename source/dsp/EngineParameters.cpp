// The record the engine takes (every field clamped to its range) and the
// harmonic weights its drive and faders give.
#include "dsp/VelloranEngine.h"

#include <algorithm>

namespace velloran::dsp
{
namespace
{
double clampUnit (double v)
{
    return std::clamp (v, 0.0, 1.0);
}

// Like std::clamp, but NaN (which compares false with everything) becomes the lower bound.
float clampField (float v, float lower, float upper)
{
    return v >= lower ? std::min (v, upper) : lower;
}
} // namespace

void VelloranEngine::computeHarmonicWeights (const TubeParameters& parameters, double& w2, double& w3, double& w4, double& w5)
{
    const double drive = clampUnit (static_cast<double> (parameters.drive));
    const double g = drive * drive;
    w2 = static_cast<double> (parameters.h2) * g * orderWeights[0];
    w3 = static_cast<double> (parameters.h3) * g * orderWeights[1];
    w4 = static_cast<double> (parameters.h4) * g * orderWeights[2];
    w5 = static_cast<double> (parameters.h5) * g * orderWeights[3];
}

void VelloranEngine::setParameters (const TubeParameters& parameters)
{
    params = parameters;
    for (float* unitField : { &params.drive, &params.h2, &params.h3, &params.h4, &params.h5, &params.mix, &params.warmth })
        *unitField = clampField (*unitField, 0.0f, 1.0f);
    params.outputGainDb = clampField (params.outputGainDb, -12.0f, 12.0f);
}

} // namespace velloran::dsp
