#pragma once

// The engine's nonlinear stage one sample at a time: what the block kernels
// compute for every sample, in the same order, templated on double (one
// channel) or LanePair (two). The tests of the stage's behaviour run it alone.

#include "dsp/Filters.h"
#include "dsp/NonlinearStage.h"

#include <array>

namespace velloran::dsp::perSample
{

template <typename T>
struct HarmonicBandStateT
{
    double h2BlockCoeff = 0.9985;
    T h2BlockPrevIn {};
    T h2BlockPrevOut {};
    double h4BlockCoeff = 0.9985;
    T h4BlockPrevIn {};
    T h4BlockPrevOut {};
    T envelopeMs1 {};
    T envelopeMs2 {};

    void clearState()
    {
        h2BlockPrevIn = h2BlockPrevOut = T {};
        h4BlockPrevIn = h4BlockPrevOut = T {};
        envelopeMs1 = envelopeMs2 = T {};
    }
};

template <typename T>
struct RateDomainStateT
{
    T envelopeMs1 {}, envelopeMs2 {};
    HarmonicBandStateT<T> fullBand, lowBand, midBand, highBand;
    BiquadSectionT<T> lowLp1, lowLp2;
    BiquadSectionT<T> splitHp1, splitHp2;
    BiquadSectionT<T> upperLp;
    BiquadSectionT<T> midLp1, midLp2;
    BiquadSectionT<T> highHp1, highHp2;
    std::array<T, 4> smoothedHarmonics {};

    // Designs the band split and DC blockers for a rate and clears all history.
    void prepare (double rate)
    {
        const double dcPole = filterDesign::dcBlockerPole (rate);
        for (auto* band : { &fullBand, &lowBand, &midBand, &highBand })
            band->h2BlockCoeff = band->h4BlockCoeff = dcPole;

        const auto split = filterDesign::bandSplit (rate);
        lowLp1 = lowLp2 = split.low180;
        splitHp1 = splitHp2 = split.high180;
        upperLp = split.low2800;
        midLp1 = midLp2 = split.low800;
        highHp1 = highHp2 = split.high800;

        clearState();
    }

    void clearState()
    {
        envelopeMs1 = envelopeMs2 = T {};
        for (auto* band : { &fullBand, &lowBand, &midBand, &highBand })
            band->clearState();
        for (auto* section : { &lowLp1, &lowLp2, &splitHp1, &splitHp2, &upperLp, &midLp1, &midLp2, &highHp1, &highHp2 })
            section->clearState();
        smoothedHarmonics = {};
    }
};

template <typename T>
struct NonlinearSampleResultT
{
    T output, fundamental, h2, h3, h4, h5;
};

using RateDomainState = RateDomainStateT<double>;
using NonlinearSampleResult = NonlinearSampleResultT<double>;

template <typename T>
VELLORAN_INLINE void synthesizeBandHarmonics (T x, T referenceEnvelope, double envelopeCoeff, HarmonicBandStateT<T>& band, double w2, double w3, double w4,
                                              double w5, T& h2, T& h3, T& h4, T& h5)
{
    using detail::weightThreshold;

    const T env = detail::trackEnvelope (x, envelopeCoeff, band.envelopeMs1, band.envelopeMs2);

    // A band weaker than a quarter of the reference is attenuated by its share squared.
    const T share = minOf (env / referenceEnvelope * 4.0, T (1.0));
    // env / (env + 1e-4) fades the harmonics out for very quiet signals.
    const T level = env / (env + 1.0e-4) * env * share * share;

    const T u = VelloranEngine::softUnitBound (x / env);
    const T u2 = u * u;
    const T u3 = u * u2;

    // 2u^2 = T2(u) + 1 and 8u^4 - 8u^2 = T4(u) - 1: the DC blockers remove the constants.
    const T raw2 = w2 > weightThreshold ? (u2 + u2) * w2 * level : T (0.0);
    const T raw4 = w4 > weightThreshold ? (u2 * 8.0 * u2 - u2 * 8.0) * w4 * level : T (0.0);

    h2 = detail::blockDc (raw2, band.h2BlockCoeff, band.h2BlockPrevIn, band.h2BlockPrevOut);
    // 3u - 4u^3 is -T3(u): the 3rd harmonic comes out inverted.
    h3 = w3 > weightThreshold ? (u * 3.0 - u3 * 4.0) * w3 * level : T (0.0);
    h4 = detail::blockDc (raw4, band.h4BlockCoeff, band.h4BlockPrevIn, band.h4BlockPrevOut);
    h5 = w5 > weightThreshold ? level * ((u * 5.0 + (u3 * 16.0 * u2 - u3 * 20.0)) * w5) : T (0.0);
}

template <typename T>
VELLORAN_INLINE NonlinearSampleResultT<T> processNonlinearSample (T x, RateDomainStateT<T>& state, double envelopeCoeff, double harmonicSmoothingCoeff,
                                                                  double w2, double w3, double w4, double w5, double normalisation, double mix, bool antiImd)
{
    const T referenceEnvelope = detail::trackEnvelope (x, envelopeCoeff, state.envelopeMs1, state.envelopeMs2);

    // The band split runs in both modes so the bands are settled when the mode changes.
    const T low = state.lowLp2.process (state.lowLp1.process (x));
    const T upper = state.upperLp.process (state.splitHp2.process (state.splitHp1.process (x)));
    const T mid = state.midLp2.process (state.midLp1.process (upper));
    const T high = state.highHp2.process (state.highHp1.process (upper));

    std::array<T, 4> used;
    auto& smoothed = state.smoothedHarmonics;

    if (antiImd)
    {
        std::array<T, 4> lowH, midH, highH;
        synthesizeBandHarmonics (low, referenceEnvelope, envelopeCoeff, state.lowBand, w2, w3, w4, w5, lowH[0], lowH[1], lowH[2], lowH[3]);
        synthesizeBandHarmonics (mid, referenceEnvelope, envelopeCoeff, state.midBand, w2, w3, w4, w5, midH[0], midH[1], midH[2], midH[3]);
        synthesizeBandHarmonics (high, referenceEnvelope, envelopeCoeff, state.highBand, w2, w3, w4, w5, highH[0], highH[1], highH[2], highH[3]);

        for (int k = 0; k < 4; ++k)
        {
            const T sum = lowH[k] + midH[k] + highH[k];
            smoothed[k] = smoothed[k] + (sum - smoothed[k]) * harmonicSmoothingCoeff;
            used[k] = smoothed[k];
        }
    }
    else
    {
        synthesizeBandHarmonics (x, referenceEnvelope, envelopeCoeff, state.fullBand, w2, w3, w4, w5, used[0], used[1], used[2], used[3]);

        for (int k = 0; k < 4; ++k)
            smoothed[k] = smoothed[k] + (used[k] - smoothed[k]) * harmonicSmoothingCoeff;
    }

    const T wet = (used[0] + used[1] + used[2] + used[3] + x) * normalisation;
    const T limited = VelloranEngine::softPlateCeiling (wet);

    const double m = normalisation * mix;
    return { (limited - x) * mix + x, x * (1.0 - mix + m), used[0] * m, used[1] * m, used[2] * m, used[3] * m };
}

} // namespace velloran::dsp::perSample
