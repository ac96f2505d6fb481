#include "dsp/ChannelPair.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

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

// Keeps decaying tails out of the denormal range.
LanePair flushTiny (LanePair y)
{
    return select (absOf (y) < LanePair (1.0e-20), LanePair (0.0), y);
}

NonlinearParameters hostRateParameters (const ParameterTrack& t, bool antiImd)
{
    const auto spread = [] (const ScratchArray& a) { return ParameterLane { a.data(), 1 }; };
    return { spread (t.spreadWeights[0]),
             spread (t.spreadWeights[1]),
             spread (t.spreadWeights[2]),
             spread (t.spreadWeights[3]),
             spread (t.spreadNormalisation),
             spread (t.spreadMix),
             antiImd };
}

// At four times the rate a host sample is four steps of two lanes: 8 elements per value.
NonlinearParameters fourTimesParameters (const ParameterTrack& t, bool antiImd)
{
    const auto perHostSample = [] (const ScratchArray& a) { return ParameterLane { a.data(), 8 }; };
    return { perHostSample (t.weights[0]),
             perHostSample (t.weights[1]),
             perHostSample (t.weights[2]),
             perHostSample (t.weights[3]),
             perHostSample (t.normalisation),
             perHostSample (t.mix),
             antiImd };
}
}

void PairScratch::resize (std::size_t numSamples)
{
    input.resize (2 * numSamples);
    output.resize (2 * numSamples);
    oversampled.resize (8 * numSamples);
    stage.resize (8 * numSamples);
}

void ChannelPair::prepare (const RateCoefficients& hostRate, const RateCoefficients& fourTimesRate)
{
    prepareOversampler (oversampler);
    prepareOversampler (dryOversampler);
    hostRateStage.prepare (hostRate.rate, hostRate.envelope, hostRate.harmonicSmoothing);
    fourTimesStage.prepare (fourTimesRate.rate, fourTimesRate.envelope, fourTimesRate.harmonicSmoothing);
    clear();
}

void ChannelPair::clear()
{
    clearOversampler (oversampler);
    clearOversampler (dryOversampler);
    hostRateStage.clear();
    fourTimesStage.clear();
    eq.clear();
}

void ChannelPair::process (float* first, float* second, int numSamples, const PairBlockContext& context, PairScratch& scratch, const DryPathOutput* dry)
{
    double* input = scratch.input.data();
    for (int i = 0; i < numSamples; ++i)
        storeLanes (input + 2 * i, LanePair (sanitise (first[i]), second != nullptr ? sanitise (second[i]) : 0.0));

    if (context.oversample4x)
    {
        context.kernels.upsample (oversampler, input, numSamples, scratch.oversampled.data());
        fourTimesStage.process (scratch.oversampled.data(), 4 * numSamples, fourTimesParameters (context.track, context.antiImd), context.kernels,
                                scratch.stage);
        context.kernels.downsample (oversampler, scratch.stage.wet.data(), numSamples, scratch.output.data());
    }
    else
    {
        hostRateStage.process (input, numSamples, hostRateParameters (context.track, context.antiImd), context.kernels, scratch.stage);
        std::memcpy (scratch.output.data(), scratch.stage.wet.data(), sizeof (double) * 2 * size_t (numSamples));
    }

    if (context.tapSums[0] != nullptr)
        addTaps (numSamples, second != nullptr, context, scratch);

    equaliseAndWrite (first, second, numSamples, context, scratch);

    if (dry != nullptr)
        writeDryPath (*dry, numSamples, context, scratch);
}

// Adds this pair's channels to the tap sums, in channel order: the clean
// share and each harmonic's share, averaged over the four steps at 4x.
void ChannelPair::addTaps (int numSamples, bool hasSecond, const PairBlockContext& context, const PairScratch& scratch) const
{
    const auto& track = context.track;
    const double* dry = context.oversample4x ? scratch.oversampled.data() : scratch.input.data();
    const double* sources[numTaps] = {
        dry, scratch.stage.harmonics[0].data(), scratch.stage.harmonics[1].data(), scratch.stage.harmonics[2].data(), scratch.stage.harmonics[3].data(), dry
    };

    for (int k = 0; k < numTaps; ++k)
    {
        const ScratchArray& gain = k == 0 ? track.fundamentalGain : track.harmonicGain;
        double* sums = context.tapSums[k];
        if (sums == nullptr)
            continue;

        for (int i = 0; i < numSamples; ++i)
        {
            const double g = k == numTaps - 1 ? 1.0 : gain[size_t (i)]; // the dry share is the input at full level
            LanePair v;
            if (context.oversample4x)
            {
                const double* s = sources[k] + 8 * i;
                v = (loadLanes (s) * g + loadLanes (s + 2) * g + loadLanes (s + 4) * g + loadLanes (s + 6) * g) * 0.25;
            }
            else
            {
                v = loadLanes (sources[k] + 2 * i) * g;
            }

            sums[i] += v.first();
            if (hasSecond)
                sums[i] += v.second();
        }
    }
}

// Tube EQ (redesigned every 16 samples, its sections faded in and out), output
// gain, tiny-value flush, float output.
void ChannelPair::equaliseAndWrite (float* first, float* second, int numSamples, const PairBlockContext& context, const PairScratch& scratch)
{
    const double* rumbleShare = context.track.rumbleShare.data();
    const double* eqShare = context.track.eqShare.data();
    const double* gain = context.track.outputGain.data();
    const double* y = scratch.output.data();
    const auto write = [first, second, gain] (int i, LanePair v)
    {
        v = flushTiny (v * gain[i]);
        first[i] = static_cast<float> (v.first());
        if (second != nullptr)
            second[i] = static_cast<float> (v.second());
    };

    for (int start = 0; start < numSamples; start += 16)
    {
        eq.setCoefficients (context.eqSegments[start / 16]);
        const int end = std::min (numSamples, start + 16);

        bool outThroughout = true;
        for (int i = start; i < end; ++i)
            outThroughout &= tubeEqIsOut (rumbleShare[i], eqShare[i]);

        if (outThroughout)
        {
            eq.clear();
            for (int i = start; i < end; ++i)
                write (i, loadLanes (y + 2 * i));
            continue;
        }

        for (int i = start; i < end; ++i)
        {
            const LanePair dry = loadLanes (y + 2 * i);
            if (tubeEqIsOut (rumbleShare[i], eqShare[i]))
            {
                eq.clear();
                write (i, dry);
                continue;
            }
            const LanePair equalised = eq.shelves (crossfade (dry, eq.rumble (dry), rumbleShare[i]));
            write (i, crossfade (dry, equalised, eqShare[i]));
        }
    }
}

// The input through the same filters as the output, without the stage, and
// the same output gain and tiny-value flush: with nothing added, the same bits.
void ChannelPair::writeDryPath (const DryPathOutput& dry, int numSamples, const PairBlockContext& context, PairScratch& scratch)
{
    const double* y = scratch.input.data();
    if (context.oversample4x)
    {
        context.kernels.downsample (dryOversampler, scratch.oversampled.data(), numSamples, scratch.output.data());
        y = scratch.output.data();
    }

    const double* gain = context.track.outputGain.data();
    for (int i = 0; i < numSamples; ++i)
    {
        const LanePair v = flushTiny (loadLanes (y + 2 * i) * gain[i]);
        dry.first[i] = static_cast<float> (v.first());
        if (dry.second != nullptr)
            dry.second[i] = static_cast<float> (v.second());
    }
}

void ChannelPair::keepSecondLaneOf (const ChannelPair& before)
{
    // Every per-lane value in the state is a 16-byte aligned pair of doubles
    // (LanePair, SectionLanes, MeanSquareLanes) with its second lane in the
    // upper half; the coefficients are not changed by process() (the EQ's are
    // set afresh at every segment), so copying every upper half back restores
    // exactly the second lane. The channel-count cases of the exactness table
    // catch a state that breaks this.
    static_assert (std::is_trivially_copyable_v<ChannelPair>, "the state must be plain values");
    static_assert (alignof (ChannelPair) % sizeof (LanePair) == 0 && sizeof (ChannelPair) % sizeof (LanePair) == 0);

    auto* now = reinterpret_cast<unsigned char*> (this);
    const auto* old = reinterpret_cast<const unsigned char*> (&before);
    for (std::size_t offset = sizeof (double); offset < sizeof (ChannelPair); offset += sizeof (LanePair))
        std::memcpy (now + offset, old + offset, sizeof (double));
}

} // namespace velloran::dsp
