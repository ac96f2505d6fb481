#pragma once

namespace velloran::dsp
{

// The engine's whole parameter record. The defaults are the first factory
// voicing ("300B - Single-Ended Triode").
struct TubeParameters
{
    float drive = 0.38f;
    float h2 = 0.85f;
    float h3 = 0.06f;
    float h4 = 0.05f;
    float h5 = 0.0f;
    float mix = 1.0f;
    float outputGainDb = 0.0f;
    float warmth = 0.35f;
    bool tubeEq = true;
    bool autoGain = true;
    bool oversample4x = true;
    bool powerOff = false; // the power switch is off: the signal passes untouched
    bool antiImd = true;
};

inline bool operator== (const TubeParameters& a, const TubeParameters& b)
{
    return a.drive == b.drive && a.h2 == b.h2 && a.h3 == b.h3 && a.h4 == b.h4 && a.h5 == b.h5 && a.mix == b.mix && a.outputGainDb == b.outputGainDb &&
        a.warmth == b.warmth && a.tubeEq == b.tubeEq && a.autoGain == b.autoGain && a.oversample4x == b.oversample4x && a.powerOff == b.powerOff &&
        a.antiImd == b.antiImd;
}

inline bool operator!= (const TubeParameters& a, const TubeParameters& b)
{
    return ! (a == b);
}

struct TubePreset
{
    const char* name;
    const char* description;
    TubeParameters parameters;
};

// Optional per-sample outputs of process(): the clean share and each harmonic
// order, averaged over channels. Written only when all five are non-null;
// `dry`, when not null too, receives the clean share the input would have
// with MIX at 0 (what the delta monitor takes away from the fundamental).
struct HarmonicTapBuffers
{
    float* fundamental = nullptr;
    float* h2 = nullptr;
    float* h3 = nullptr;
    float* h4 = nullptr;
    float* h5 = nullptr;
    float* dry = nullptr;
};

// The taps above, in that order, as the engine sums them.
constexpr int numTaps = 6;

// Expected level of each harmonic relative to the fundamental, and the THD in percent.
struct HarmonicReadout
{
    float h2 = 0.0f;
    float h3 = 0.0f;
    float h4 = 0.0f;
    float h5 = 0.0f;
    float thdPercent = 0.0f;
};

} // namespace velloran::dsp
