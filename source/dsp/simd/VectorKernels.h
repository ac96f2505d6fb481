#pragma once

// The engine's block loops that gain from wider vectors: the memoryless
// arithmetic, run across time over whole block arrays, and the band tracker's
// recursions, with two filters of a channel pair side by side where vectors are wide enough. Arrays hold the two lanes of a channel pair side by side (element
// 2t + lane) and are padded to whole groups of 8 elements (ScratchArray).
// Every instruction set computes exactly the same IEEE operations per element,
// so all of them give the same bits.

#include "dsp/BandTrackerState.h"
#include "dsp/HalfbandOversamplerState.h"
#include "dsp/HarmonicSumState.h"

namespace velloran::dsp
{

enum class InstructionSet
{
    sse2,
    avx2,
    avx512 // AVX-512F with VL
};

// A per-sample parameter as the kernels read it: one value per
// elementsPerValue elements, either 1 (an array already spread over the
// elements) or 8 (one host sample of a channel pair at four times the rate).
struct ParameterLane
{
    const double* values;
    int elementsPerValue;
};

struct BandShapingArguments
{
    const double* band;       // the band signal
    const double* meanSquare; // the band's smoothed square (second envelope stage)
    const double* referenceEnvelope;
    ParameterLane w2, w3, w4, w5;
    double* raw2; // before its DC blocker
    double* h3;
    double* raw4; // before its DC blocker
    double* h5;
    int elements;
};

struct PlateMixArguments
{
    const double* dry;
    const double* harmonics[4];
    ParameterLane normalisation, mix;
    double* output;
    int elements;
};

struct VectorKernels
{
    // Host rate to 4x and back (element 2t + lane at either rate).
    void (*upsample) (HalfbandOversamplerState&, const double* input, int numSamples, double* output);
    void (*downsample) (HalfbandOversamplerState&, const double* input, int numSamples, double* output);
    // Reference envelope, band split and band envelopes over a block.
    void (*trackBands) (BandTrackerState&, const double* input, int numSteps, bool antiImd, const BandTrackerOutput&);
    // DC blockers of the even orders, band sums and their smoothing.
    void (*sumHarmonics) (HarmonicSumState&, const HarmonicSumArrays&, int numSteps, bool antiImd);
    // envelope = max (sqrt (max (meanSquare, 0) * 2), 1e-6)
    void (*envelopeFromMeanSquare) (const double* meanSquare, double* envelope, int elements);
    // Envelope, share, level, normalised signal and the four Chebyshev terms of one band.
    void (*shapeBandHarmonics) (const BandShapingArguments&);
    // Wet sum with auto-gain, plate ceiling and dry/wet mix.
    void (*plateCeilingAndMix) (const PlateMixArguments&);
};

namespace instructionSets
{
// The widest set this CPU and build support.
InstructionSet best();
bool isSupported (InstructionSet);

// What process() uses; best() unless a test forced another level.
InstructionSet active();
const VectorKernels& activeKernels();

// For tests and benchmarks: forces a level. Returns false, and changes
// nothing, if this CPU or build cannot run it.
bool force (InstructionSet);
}

// The scalar soft knee (libm tanh) for the few elements beyond a knee.
double softKneeElement (double x, double knee, double width);

} // namespace velloran::dsp
