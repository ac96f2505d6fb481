/*
 * Builds the table of ready-made tube settings that the engine hands out. Each entry joins a name
 * and a description with a parameter record from one helper, which takes the values that differ
 * between voicings and fixes the switches they share. The table is made on the first call, and
 * later calls return the same object.
 */
#include "dsp/VelloranEngine.h"

namespace velloran::dsp
{
namespace
{
// drive, h2, h3, h4, h5, mix, warmth, tube EQ; every voicing has auto-gain,
// 4x and anti-IMD on, power on and 0 dB output.
TubeParameters voicing (float drive, float h2, float h3, float h4, float h5, float mix, float warmth, bool tubeEq)
{
    TubeParameters p;
    // Drive acts squared in computeHarmonicWeights: 0.38 becomes 0.1444, so an h2 of 0.85 gives
    // 0.1227 before its order weight.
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
} // namespace

const std::vector<TubePreset>& VelloranEngine::getFactoryPresets()
{
    // A function-local static is initialised once even if first calls coincide. That first call
    // pays for building the vector, so it does not belong on the audio thread.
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

} // namespace velloran::dsp
