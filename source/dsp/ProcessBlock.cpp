#include "dsp/FlushToZero.h"
#include "dsp/NonlinearStage.h"

#include <algorithm>
#include <cmath>

namespace velloran::dsp
{

ParameterTargets VelloranEngine::computeBlockTargets() const
{
    ParameterTargets targets {};
    auto& w = targets.weights;
    computeHarmonicWeights (params, w[0], w[1], w[2], w[3]);

    targets.normalisation = params.autoGain ? detail::autoGainNormalisation (w[0], w[1], w[2], w[3]) : 1.0;
    if (params.powerOff)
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

void VelloranEngine::process (float* const* channels, int numChannelsToProcess, int numSamples, const HarmonicTapBuffers* taps, float* const* dryPath)
{
    if (channels == nullptr || numChannelsToProcess <= 0 || numSamples <= 0 || pairs.empty())
        return;

    const bool tapsValid =
        taps != nullptr && taps->fundamental != nullptr && taps->h2 != nullptr && taps->h3 != nullptr && taps->h4 != nullptr && taps->h5 != nullptr;
    const ScopedFlushToZero flushToZero (! tapsValid);

    const int n = std::min (numChannelsToProcess, numChannels);
    const ParameterTargets targets = computeBlockTargets();
    if (snapSmoothers)
    {
        smoother.snapTo (targets);
        eqFades.snapTo (targets.eqAmount);
        snapSmoothers = false;
    }
    alignDryPath (dryPath != nullptr);

    // Pieces are multiples of 16 samples long, so the EQ redesign keeps its place in the block.
    for (int start = 0; start < numSamples; start += pieceCapacity)
        processPiece (channels, n, start, std::min (pieceCapacity, numSamples - start), targets, tapsValid ? taps : nullptr, dryPath);
}

// The dry path's downsampler runs only in the blocks that ask for it; when it
// starts again (or 4x is switched back on), it takes the output's state, so
// that nothing added means the same bits from the first sample.
void VelloranEngine::alignDryPath (bool withDryPath)
{
    const bool running = withDryPath && params.oversample4x;
    if (running && ! dryPathAligned)
        for (auto& pair : pairs)
            pair.alignDryPath();
    dryPathAligned = running;
}

void VelloranEngine::processPiece (float* const* channels, int n, int start, int numSamples, const ParameterTargets& targets, const HarmonicTapBuffers* taps,
                                   float* const* dryPath)
{
    smoother.advance (targets, numSamples, ! params.oversample4x, track);
    eqFades.advance (track.eqAmount.data(), numSamples, track.rumbleShare.data(), track.eqShare.data());
    designEqSegments (numSamples);

    PairBlockContext context { track, eqSegments.data(), instructionSets::activeKernels(), params.oversample4x, params.antiImd, {} };
    if (taps != nullptr)
        for (int k = 0; k < numTaps; ++k)
            if (k < numTaps - 1 || taps->dry != nullptr)
            {
                std::fill_n (tapSums[k].data(), numSamples, 0.0);
                context.tapSums[k] = tapSums[k].data();
            }

    for (int p = 0; 2 * p < n; ++p)
    {
        float* first = channels[2 * p] + start;
        const bool hasSecond = 2 * p + 1 < n;
        float* second = hasSecond ? channels[2 * p + 1] + start : nullptr;
        auto& pair = pairs[size_t (p)];
        const DryPathOutput dry { dryPath != nullptr ? dryPath[2 * p] + start : nullptr,
                                  dryPath != nullptr && hasSecond ? dryPath[2 * p + 1] + start : nullptr };
        const DryPathOutput* dryOutput = dryPath != nullptr ? &dry : nullptr;

        if (hasSecond || 2 * p + 1 >= numChannels)
        {
            pair.process (first, second, numSamples, context, pairScratch, dryOutput);
        }
        else
        {
            // The second channel is prepared but not handed over: it keeps its state.
            const ChannelPair before = pair;
            pair.process (first, nullptr, numSamples, context, pairScratch, dryOutput);
            pair.keepSecondLaneOf (before);
        }
    }

    if (taps != nullptr)
        writeTaps (*taps, start, numSamples, 1.0 / n);
}

// The EQ is redesigned (if its amount moved) at every 16th sample of the block.
void VelloranEngine::designEqSegments (int numSamples)
{
    for (int i = 0; i < numSamples; i += 16)
    {
        // Needs the track already advanced for this piece. Sample 32, for example, designs segment
        // 2, and the coefficients are copied because the next update replaces them.
        updateTubeEqFilters (track.eqAmount[size_t (i)]);
        eqSegments[size_t (i / 16)] = eqDesign.coefficients();
    }
}

void VelloranEngine::writeTaps (const HarmonicTapBuffers& taps, int start, int numSamples, double inverseChannelCount)
{
    float* outputs[numTaps] = { taps.fundamental, taps.h2, taps.h3, taps.h4, taps.h5, taps.dry };
    for (int k = 0; k < numTaps; ++k)
        for (int i = 0; outputs[k] != nullptr && i < numSamples; ++i)
        {
            const double gain = track.outputGain[size_t (i)] * inverseChannelCount;
            outputs[k][start + i] = static_cast<float> (tapSums[k][size_t (i)] * gain);
        }
}

void VelloranEngine::processMono (float* data, int numSamples)
{
    if (data == nullptr || numSamples <= 0)
        return;

    float* channels[] = { data };
    // On an engine prepared for more channels, this leaves the other channels' state untouched.
    process (channels, 1, numSamples, nullptr);
}

} // namespace velloran::dsp
