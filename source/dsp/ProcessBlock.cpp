#include "LaneStateTransfer.h"
#include "NonlinearStage.h"

#include <algorithm>
#include <cmath>

namespace velloran::dsp
{
namespace
{
    // Non-finite input is processed as silence so no filter history is poisoned.
    double sanitise (float sample)
    {
        const double x = static_cast<double> (sample);
        return std::isfinite (x) ? x : 0.0;
    }

    template <typename T>
    T flushTiny (T y)
    {
        return select (absOf (y) < T (1.0e-20), T (0.0), y);
    }

    template <typename T>
    void accumulateTaps (std::array<double, 5>& sums, const VelloranEngine::NonlinearSampleResultT<T>& tap);

    template <>
    void accumulateTaps (std::array<double, 5>& sums, const VelloranEngine::NonlinearSampleResult& tap)
    {
        sums[0] += tap.fundamental;
        sums[1] += tap.h2;
        sums[2] += tap.h3;
        sums[3] += tap.h4;
        sums[4] += tap.h5;
    }

    // Channel order is kept: the first lane is added before the second.
    template <>
    void accumulateTaps (std::array<double, 5>& sums, const VelloranEngine::NonlinearSampleResultT<LanePair>& tap)
    {
        accumulateTaps (sums, VelloranEngine::NonlinearSampleResult { 0.0, tap.fundamental.first(), tap.h2.first(), tap.h3.first(), tap.h4.first(), tap.h5.first() });
        accumulateTaps (sums, VelloranEngine::NonlinearSampleResult { 0.0, tap.fundamental.second(), tap.h2.second(), tap.h3.second(), tap.h4.second(), tap.h5.second() });
    }
}

VelloranEngine::BlockTargets VelloranEngine::computeBlockTargets() const
{
    BlockTargets targets {};
    auto& w = targets.weights;
    computeHarmonicWeights (params, w[0], w[1], w[2], w[3]);

    targets.normalisation = params.autoGain ? detail::autoGainNormalisation (w[0], w[1], w[2], w[3]) : 1.0;
    if (params.bypass)
    {
        // Power off: glide to the dry signal at unity gain, EQ out.
        targets.mix = 0.0;
        targets.outputGain = 1.0;
        targets.eqAmount = 0.0;
    }
    else
    {
        targets.mix = static_cast<double> (params.mix);
        targets.outputGain = std::pow (10.0, static_cast<double> (params.outputGainDb) * 0.05);
        targets.eqAmount = params.tubeEq ? static_cast<double> (params.warmth) * static_cast<double> (params.mix) : 0.0;
    }
    return targets;
}

void VelloranEngine::advanceSmoothers (const BlockTargets& targets)
{
    const double c = parameterSmoothingCoeff;
    for (size_t k = 0; k < smoothedWeights.size(); ++k)
        smoothedWeights[k] = smoothedWeights[k] + (targets.weights[k] - smoothedWeights[k]) * c;
    smoothedMix = smoothedMix + (targets.mix - smoothedMix) * c;
    smoothedOutputGain = smoothedOutputGain + (targets.outputGain - smoothedOutputGain) * c;
    smoothedNormalisation = smoothedNormalisation + (targets.normalisation - smoothedNormalisation) * c;
    smoothedEqAmount = smoothedEqAmount + (targets.eqAmount - smoothedEqAmount) * c;
}

void VelloranEngine::refreshLaneEqCoefficients()
{
    for (size_t p = 0; p < laneStates.size(); ++p)
    {
        const auto& source = channelStates[2 * p];
        laneStates[p].eqHighPass.copyCoefficientsFrom (source.eqHighPass);
        laneStates[p].eqLowShelf.copyCoefficientsFrom (source.eqLowShelf);
        laneStates[p].eqHighShelf.copyCoefficientsFrom (source.eqHighShelf);
    }
}

template <typename T>
T VelloranEngine::processChannelSample (ChannelStateT<T>& state, T x, bool wantTaps, NonlinearSampleResultT<T>& tapValue)
{
    const auto& w = smoothedWeights;
    T y;

    if (params.oversample4x)
    {
        // Host rate -> 2x -> 4x: each interpolator feeds its input to both paths.
        const T a = state.upsampler1.processPathA (x);
        const T b = state.upsampler1.processPathB (x);
        const T s0 = state.upsampler2.processPathA (a);
        const T s1 = state.upsampler2.processPathB (a);
        const T s2 = state.upsampler2.processPathA (b);
        const T s3 = state.upsampler2.processPathB (b);

        auto& rate = state.oversampledRate;
        const auto stage = [&] (T s)
        {
            return processNonlinearSample (s, rate, envelopeCoeffOversampled, harmonicSmoothingCoeffOversampled,
                                           w[0], w[1], w[2], w[3], smoothedNormalisation, smoothedMix, params.antiImd);
        };
        const auto r0 = stage (s0);
        const auto r1 = stage (s1);
        const auto r2 = stage (s2);
        const auto r3 = stage (s3);

        // Decimators: the later sample of each pair goes to path A, the earlier to path B.
        const T d0 = (state.downsampler2.processPathA (r1.output) + state.downsampler2.processPathB (r0.output)) * 0.5;
        const T d1 = (state.downsampler2.processPathA (r3.output) + state.downsampler2.processPathB (r2.output)) * 0.5;
        y = (state.downsampler1.processPathA (d1) + state.downsampler1.processPathB (d0)) * 0.5;

        if (wantTaps)
        {
            const auto mean = [] (T v0, T v1, T v2, T v3) { return (v0 + v1 + v2 + v3) * 0.25; };
            tapValue.fundamental = mean (r0.fundamental, r1.fundamental, r2.fundamental, r3.fundamental);
            tapValue.h2 = mean (r0.h2, r1.h2, r2.h2, r3.h2);
            tapValue.h3 = mean (r0.h3, r1.h3, r2.h3, r3.h3);
            tapValue.h4 = mean (r0.h4, r1.h4, r2.h4, r3.h4);
            tapValue.h5 = mean (r0.h5, r1.h5, r2.h5, r3.h5);
        }
    }
    else
    {
        tapValue = processNonlinearSample (x, state.baseRate, envelopeCoeffBase, harmonicSmoothingCoeffBase,
                                           w[0], w[1], w[2], w[3], smoothedNormalisation, smoothedMix, params.antiImd);
        y = tapValue.output;
    }

    if (smoothedEqAmount > 0.0001)
        y = state.eqHighShelf.process (state.eqLowShelf.process (state.eqHighPass.process (y)));

    return flushTiny (y * smoothedOutputGain);
}

void VelloranEngine::process (float* const* channels, int numChannelsToProcess, int numSamples, const HarmonicTapBuffers* taps)
{
    if (channels == nullptr || numChannelsToProcess <= 0 || numSamples <= 0 || channelStates.empty())
        return;

    const int n = std::min (numChannelsToProcess, static_cast<int> (channelStates.size()));
    const int numPairs = n / 2;
    const bool hasSingle = (n % 2) != 0;

    const BlockTargets targets = computeBlockTargets();
    if (snapSmoothers)
    {
        smoothedWeights = targets.weights;
        smoothedMix = targets.mix;
        smoothedOutputGain = targets.outputGain;
        smoothedNormalisation = targets.normalisation;
        smoothedEqAmount = targets.eqAmount;
        snapSmoothers = false;
    }

    const bool tapsValid = taps != nullptr && taps->fundamental != nullptr && taps->h2 != nullptr
                           && taps->h3 != nullptr && taps->h4 != nullptr && taps->h5 != nullptr;
    const double inverseChannelCount = 1.0 / n;

    for (int p = 0; p < numPairs; ++p)
        laneTransfer::transfer (channelStates[size_t (2 * p)], channelStates[size_t (2 * p + 1)], laneStates[size_t (p)], laneTransfer::Load {});

    for (int i = 0; i < numSamples; ++i)
    {
        advanceSmoothers (targets);

        if (i % 16 == 0)
        {
            const double designedFor = lastEqAmount;
            updateTubeEqFilters (smoothedEqAmount);
            if (lastEqAmount != designedFor)
                refreshLaneEqCoefficients();
        }

        std::array<double, 5> tapSums { 0.0, 0.0, 0.0, 0.0, 0.0 };

        for (int p = 0; p < numPairs; ++p)
        {
            float* first = channels[2 * p];
            float* second = channels[2 * p + 1];
            NonlinearSampleResultT<LanePair> tap {};
            const LanePair y = processChannelSample (laneStates[size_t (p)], LanePair (sanitise (first[i]), sanitise (second[i])), tapsValid, tap);
            first[i] = static_cast<float> (y.first());
            second[i] = static_cast<float> (y.second());
            if (tapsValid)
                accumulateTaps (tapSums, tap);
        }

        if (hasSingle)
        {
            float* data = channels[n - 1];
            NonlinearSampleResult tap {};
            data[i] = static_cast<float> (processChannelSample (channelStates[size_t (n - 1)], sanitise (data[i]), tapsValid, tap));
            if (tapsValid)
                accumulateTaps (tapSums, tap);
        }

        if (tapsValid)
        {
            const double k = smoothedOutputGain * inverseChannelCount;
            taps->fundamental[i] = static_cast<float> (tapSums[0] * k);
            taps->h2[i] = static_cast<float> (tapSums[1] * k);
            taps->h3[i] = static_cast<float> (tapSums[2] * k);
            taps->h4[i] = static_cast<float> (tapSums[3] * k);
            taps->h5[i] = static_cast<float> (tapSums[4] * k);
        }
    }

    for (int p = 0; p < numPairs; ++p)
        laneTransfer::transfer (channelStates[size_t (2 * p)], channelStates[size_t (2 * p + 1)], laneStates[size_t (p)], laneTransfer::Store {});
}

void VelloranEngine::processMono (float* data, int numSamples)
{
    if (data == nullptr || numSamples <= 0)
        return;

    float* channels[] = { data };
    process (channels, 1, numSamples, nullptr);
}

} // namespace velloran::dsp
