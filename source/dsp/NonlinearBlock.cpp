#include "NonlinearBlock.h"

#include "Filters.h"

namespace velloran::dsp
{

void NonlinearScratch::resize (std::size_t elements)
{
    for (auto* array : { &referenceEnvelope, &wet })
        array->resize (elements);
    for (auto* group : { band, meanSquare, raw2, raw4, h3, h5 })
        for (int b = 0; b < 3; ++b)
            group[b].resize (elements);
    for (auto& array : harmonics)
        array.resize (elements);
}

void NonlinearBlock::prepare (double rate, double newEnvelopeCoeff, double harmonicSmoothingCoeff)
{
    smoothingCoeff = harmonicSmoothingCoeff;
    prepareBandTracker (tracker, rate, newEnvelopeCoeff);
    const double pole = filterDesign::dcBlockerPole (rate);
    for (auto* generator : { &fullBand, &lowBand, &midBand, &highBand })
        generator->setDcPole (pole);
    clear();
}

void NonlinearBlock::clear()
{
    clearBandTracker (tracker);
    for (auto* generator : { &fullBand, &lowBand, &midBand, &highBand })
        generator->clear();
    smoother.clear();
}

void NonlinearBlock::process (const double* input, int numSteps, const NonlinearParameters& parameters,
                              const VectorKernels& kernels, NonlinearScratch& scratch)
{
    const int elements = 2 * numSteps;
    trackBands (input, numSteps, parameters.antiImd, kernels, scratch);
    kernels.envelopeFromMeanSquare (scratch.referenceEnvelope.data(), scratch.referenceEnvelope.data(), elements);
    shapeBands (input, numSteps, parameters, kernels, scratch);
    blockDcAndSmooth (numSteps, parameters.antiImd, scratch);

    PlateMixArguments mix {};
    mix.dry = input;
    for (int k = 0; k < 4; ++k)
        mix.harmonics[k] = scratch.harmonics[k].data();
    mix.normalisation = parameters.normalisation;
    mix.mix = parameters.mix;
    mix.output = scratch.wet.data();
    mix.elements = elements;
    kernels.plateCeilingAndMix (mix);
}

void NonlinearBlock::trackBands (const double* input, int numSteps, bool antiImd, const VectorKernels& kernels,
                                 NonlinearScratch& scratch)
{
    const BandTrackerOutput out { scratch.referenceEnvelope.data(),
                                  { scratch.band[0].data(), scratch.band[1].data(), scratch.band[2].data() },
                                  { scratch.meanSquare[0].data(), scratch.meanSquare[1].data(), scratch.meanSquare[2].data() } };
    kernels.trackBands (tracker, input, numSteps, antiImd, out);
}

void NonlinearBlock::shapeBands (const double* input, int numSteps, const NonlinearParameters& parameters,
                                 const VectorKernels& kernels, NonlinearScratch& scratch)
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
        a.band = parameters.antiImd ? scratch.band[b].data() : input;
        a.meanSquare = scratch.meanSquare[b].data();
        a.raw2 = scratch.raw2[b].data();
        a.raw4 = scratch.raw4[b].data();
        a.h3 = scratch.h3[b].data();
        a.h5 = scratch.h5[b].data();
        kernels.shapeBandHarmonics (a);
    }
}

// DC blockers of the even orders, the band sums and the 4.2 kHz smoothers.
void NonlinearBlock::blockDcAndSmooth (int numSteps, bool antiImd, NonlinearScratch& scratch)
{
    const double c = smoothingCoeff;
    auto smooth = smoother;
    double* used[4] = { scratch.harmonics[0].data(), scratch.harmonics[1].data(), scratch.harmonics[2].data(),
                        scratch.harmonics[3].data() };
    const auto in = [] (ScratchArray* arrays, int b, int e) { return loadLanes (arrays[b].data() + e); };

    if (antiImd)
    {
        auto low = lowBand, mid = midBand, high = highBand;
        for (int t = 0; t < numSteps; ++t)
        {
            const int e = 2 * t;
            const LanePair sum2 = low.second.step (in (scratch.raw2, 0, e)) + mid.second.step (in (scratch.raw2, 1, e))
                                  + high.second.step (in (scratch.raw2, 2, e));
            const LanePair sum4 = low.fourth.step (in (scratch.raw4, 0, e)) + mid.fourth.step (in (scratch.raw4, 1, e))
                                  + high.fourth.step (in (scratch.raw4, 2, e));
            const LanePair sum3 = in (scratch.h3, 0, e) + in (scratch.h3, 1, e) + in (scratch.h3, 2, e);
            const LanePair sum5 = in (scratch.h5, 0, e) + in (scratch.h5, 1, e) + in (scratch.h5, 2, e);
            storeLanes (used[0] + e, smooth.step (0, sum2, c));
            storeLanes (used[1] + e, smooth.step (1, sum3, c));
            storeLanes (used[2] + e, smooth.step (2, sum4, c));
            storeLanes (used[3] + e, smooth.step (3, sum5, c));
        }
        lowBand = low;
        midBand = mid;
        highBand = high;
    }
    else
    {
        auto full = fullBand;
        for (int t = 0; t < numSteps; ++t)
        {
            const int e = 2 * t;
            const LanePair h[4] = { full.second.step (in (scratch.raw2, 0, e)), in (scratch.h3, 0, e),
                                    full.fourth.step (in (scratch.raw4, 0, e)), in (scratch.h5, 0, e) };
            for (int k = 0; k < 4; ++k)
            {
                smooth.step (k, h[k], c);
                storeLanes (used[k] + e, h[k]);
            }
        }
        fullBand = full;
    }

    smoother = smooth;
}

} // namespace velloran::dsp
