#pragma once

namespace velloran::dsp
{

// The engine's whole parameter record. The defaults are the first factory
// voicing ("300B - Single-Ended Triode"); the field order matters because the
// voicing table stores whole records.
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
    bool bypass = false; // true when the power switch is off
    bool antiImd = true;
};

struct TubePreset
{
    const char* name;
    const char* description;
    TubeParameters parameters;
};

// Optional per-sample outputs of process(): the clean share and each harmonic
// order, averaged over channels. Written only when all five are non-null.
struct HarmonicTapBuffers
{
    float* fundamental = nullptr;
    float* h2 = nullptr;
    float* h3 = nullptr;
    float* h4 = nullptr;
    float* h5 = nullptr;
};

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
