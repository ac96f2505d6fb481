#pragma once

// The nonlinear stage of a channel pair at one rate, a block at a time:
// envelope, band split, harmonic generators, harmonic smoothing, auto-gain,
// plate ceiling and mix. Recursive filters run in tight loops over the block;
// the memoryless shaping runs across time in the vector kernels.

#include "dsp/BandTracker.h"
#include "dsp/HarmonicSum.h"
#include "dsp/ScratchArray.h"
#include "dsp/simd/VectorKernels.h"

namespace velloran::dsp
{

// The smoothed parameters of a block as the kernels read them.
struct NonlinearParameters
{
    ParameterLane w2, w3, w4, w5, normalisation, mix;
    bool antiImd;
};

// Block arrays shared by every pair and both rates, sized for the largest block.
struct NonlinearScratch
{
    ScratchArray referenceEnvelope;
    ScratchArray band[3];       // low, mid, high
    ScratchArray meanSquare[3]; // per band, or the full band in slot 0
    ScratchArray raw2[3], raw4[3], h3[3], h5[3];
    ScratchArray harmonics[4]; // the harmonic signals used, orders 2 to 5
    ScratchArray wet;          // the stage's output

    void resize (std::size_t elements);
};

class NonlinearBlock
{
public:
    void prepare (double rate, double envelopeCoeff, double harmonicSmoothingCoeff);
    void clear();

    // Runs numSteps time steps of the lanes in `input` (element 2t + lane);
    // the result is in scratch.wet, the harmonics used in scratch.harmonics.
    void process (const double* input, int numSteps, const NonlinearParameters& parameters, const VectorKernels& kernels, NonlinearScratch& scratch);

private:
    void trackBands (const double* input, int numSteps, bool antiImd, const VectorKernels& kernels, NonlinearScratch& scratch);
    void shapeBands (const double* input, int numSteps, const NonlinearParameters& parameters, const VectorKernels& kernels, NonlinearScratch& scratch);
    void sumHarmonics (int numSteps, bool antiImd, const VectorKernels& kernels, NonlinearScratch& scratch);

    BandTrackerState tracker;
    HarmonicSumState harmonicSum;
};

} // namespace velloran::dsp
