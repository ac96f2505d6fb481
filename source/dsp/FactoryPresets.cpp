#include "dsp/VelloranEngine.h"

#include <algorithm>

namespace velloran::dsp
{
namespace
{
// drive, h2, h3, h4, h5, mix, output dB, warmth, tube EQ; every voicing has
// auto-gain, 4x and anti-IMD on, power on and 0 dB output.
TubeParameters voicing (float drive, float h2, float h3, float h4, float h5, float mix, float warmth, bool tubeEq)
{
    TubeParameters p;
    p.drive = drive;
    p.h2 = h2;
    p.h3 = h3;
    p.h4 = h4;
    p.h5 = h5;
    p.mix = mix;
    p.outputGainDb = 0.0f;
    p.warmth = warmth;
    p.tubeEq = tubeEq;
    p.autoGain = true;
    p.oversample4x = true;
    p.powerOff = false;
    p.antiImd = true;
    return p;
}

double clampUnit (double v)
{
    return std::clamp (v, 0.0, 1.0);
}

// Like std::clamp, but NaN (which compares false with everything) becomes the lower bound.
float clampField (float v, float lower, float upper)
{
    return v >= lower ? std::min (v, upper) : lower;
}
}

const std::vector<TubePreset>& VelloranEngine::getFactoryPresets()
{
    static const std::vector<TubePreset> presets {
        { "300B - Single-Ended Triode", "Single-ended triode stage: silky 2nd-harmonic warmth (~4.4% THD)",
          voicing (0.38f, 0.85f, 0.06f, 0.05f, 0.0f, 1.0f, 0.35f, true) },
        { "EL34 - Single-Ended Pentode", "Single-ended pentode stage: balanced 2nd & 3rd presence (~5.2% THD)",
          voicing (0.44f, 0.45f, 0.70f, 0.15f, 0.10f, 1.0f, 0.30f, true) },
        { "KT88 - Push-Pull Tetrode", "Push-pull beam tetrode stage: tight odd harmonics (~4.3% THD)",
          voicing (0.42f, 0.08f, 0.80f, 0.04f, 0.20f, 1.0f, 0.25f, true) },
        { "12AX7 - Dual-Triode Preamp", "Dual-triode preamp stage: clean audiophile glow (~2.3% THD)",
          voicing (0.30f, 0.70f, 0.18f, 0.05f, 0.0f, 1.0f, 0.25f, true) },
        { "2A3 - Direct-Heated Triode", "Direct-heated triode stage: isolated 2nd-order even harmonic (~6.7% THD)",
          voicing (0.43f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, false) },
        { "6L6GC - Push-Pull Beam Tetrode", "Push-pull beam tetrode stage: isolated 3rd-order odd harmonic (~5.3% THD)",
          voicing (0.42f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, false) },
        { "6SN7GT - Dual-Triode Line Stage", "Dual-triode line stage: ultra-subtle studio cohesion (~0.9% THD)",
          voicing (0.24f, 0.40f, 0.35f, 0.05f, 0.05f, 0.90f, 0.15f, true) },
    };
    return presets;
}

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
