/*
 * Runs the nonlinear stage of a channel pair at one sample rate. A block goes through fixed steps:
 * track bands and levels, turn the reference level into an envelope, shape harmonics, sum them,
 * and mix them with the input into scratch.wet. Each step reads scratch arrays filled by the one
 * before, so the order cannot change. History between blocks lives in the tracker and the harmonic
 * sum, while the scratch carries data within a block. prepare must run before process, and the
 * scratch must hold at least two elements per step.
 */
#include "dsp/NonlinearBlock.h"

#include "dsp/Filters.h"

namespace velloran::dsp
{

// Counts doubles, not samples: 128 host samples at 4x are 512 steps, which need 1024 elements.
void NonlinearScratch::resize (std::size_t elements)
{
    for (auto* array : { &referenceEnvelope, &wet })
        array->resize (elements);
    // The member arrays decay to pointers in this list, so the members themselves are resized, not
    // copies.
    for (auto* group : { band, meanSquare, raw2, raw4, h3, h5 })
        for (int b = 0; b < 3; ++b)
            group[b].resize (elements);
    for (auto& array : harmonics)
        array.resize (elements);
}

// Both coefficients must have been worked out for this same rate, which is four times the host's
// for the oversampled stage.
void NonlinearBlock::prepare (double rate, double newEnvelopeCoeff, double harmonicSmoothingCoeff)
{
    prepareBandTracker (tracker, rate, newEnvelopeCoeff);
    prepareHarmonicSum (harmonicSum, filterDesign::dcBlockerPole (rate), harmonicSmoothingCoeff);
}

void NonlinearBlock::clear()
{
    clearBandTracker (tracker);
    clearHarmonicSum (harmonicSum);
}

void NonlinearBlock::process (const double* input, int numSteps, const NonlinearParameters& parameters, const VectorKernels& kernels, NonlinearScratch& scratch)
{
    const int elements = 2 * numSteps;
    trackBands (input, numSteps, parameters.antiImd, kernels, scratch);
    // Converts in place: the tracker's values are overwritten by the envelope that shapeBands
    // reads next.
    kernels.envelopeFromMeanSquare (scratch.referenceEnvelope.data(), scratch.referenceEnvelope.data(), elements);
    shapeBands (input, numSteps, parameters, kernels, scratch);
    sumHarmonics (numSteps, parameters.antiImd, kernels, scratch);

    PlateMixArguments mix {};
    // The input is left untouched by this function and serves as the dry signal; the result goes
    // to scratch.wet.
    mix.dry = input;
    for (int k = 0; k < 4; ++k)
        mix.harmonics[k] = scratch.harmonics[k].data();
    mix.normalisation = parameters.normalisation;
    mix.mix = parameters.mix;
    mix.output = scratch.wet.data();
    mix.elements = elements;
    kernels.plateCeilingAndMix (mix);
}

void NonlinearBlock::trackBands (const double* input, int numSteps, bool antiImd, const VectorKernels& kernels, NonlinearScratch& scratch)
{
    // Without anti-IMD, shapeBands still reads meanSquare[0], so the tracker has to fill that slot
    // in both modes.
    const BandTrackerOutput out { scratch.referenceEnvelope.data(),
                                  { scratch.band[0].data(), scratch.band[1].data(), scratch.band[2].data() },
                                  { scratch.meanSquare[0].data(), scratch.meanSquare[1].data(), scratch.meanSquare[2].data() } };
    kernels.trackBands (tracker, input, numSteps, antiImd, out);
}

void NonlinearBlock::shapeBands (const double* input, int numSteps, const NonlinearParameters& parameters, const VectorKernels& kernels,
                                 NonlinearScratch& scratch)
{
    BandShapingArguments a {};
    a.referenceEnvelope = scratch.referenceEnvelope.data();
    a.w2 = parameters.w2;
    a.w3 = parameters.w3;
    a.w4 = parameters.w4;
    a.w5 = parameters.w5;
    a.elements = 2 * numSteps;

    const int numBands = parameters.antiImd ? 3 : 1;
    for (int b = 0; b < numBands; ++b)
    {
        // Without anti-IMD the single pass shapes the input itself and leaves its harmonics in
        // slot 0, where the sum expects the full band.
        a.band = parameters.antiImd ? scratch.band[b].data() : input;
        a.meanSquare = scratch.meanSquare[b].data();
        a.raw2 = scratch.raw2[b].data();
        a.raw4 = scratch.raw4[b].data();
        a.h3 = scratch.h3[b].data();
        a.h5 = scratch.h5[b].data();
        kernels.shapeBandHarmonics (a);
    }
}

void NonlinearBlock::sumHarmonics (int numSteps, bool antiImd, const VectorKernels& kernels, NonlinearScratch& scratch)
{
    HarmonicSumArrays arrays {};
    // All three slots get pointers in either mode; the antiImd flag passed below decides how many
    // are read.
    for (int b = 0; b < 3; ++b)
    {
        arrays.raw2[b] = scratch.raw2[b].data();
        arrays.h3[b] = scratch.h3[b].data();
        arrays.raw4[b] = scratch.raw4[b].data();
        arrays.h5[b] = scratch.h5[b].data();
    }
    for (int k = 0; k < 4; ++k)
        arrays.used[k] = scratch.harmonics[k].data();
    kernels.sumHarmonics (harmonicSum, arrays, numSteps, antiImd);
}

} // namespace velloran::dsp
