#pragma once

// Two channels processed side by side in the lanes of every filter, for the
// whole life of the engine. A pair whose second channel is absent carries
// silence in that lane.

#include "dsp/HalfbandOversampler.h"
#include "dsp/NonlinearBlock.h"
#include "dsp/ParameterSmoother.h"
#include "dsp/TubeEq.h"
#include "dsp/TubeParameters.h"

namespace velloran::dsp
{

// Everything a pair reads or writes that is shared by all pairs of a block.
struct PairBlockContext
{
    const ParameterTrack& track;
    const TubeEqCoefficients* eqSegments; // one design per 16 samples
    const VectorKernels& kernels;
    bool oversample4x, antiImd;
    double* tapSums[numTaps]; // null when no taps are wanted; the dry share's only while asked for
};

// Where a pair writes the dry path of its channels (`second` null when absent).
struct DryPathOutput
{
    float* first;
    float* second;
};

struct PairScratch
{
    ScratchArray input;       // host-rate lanes
    ScratchArray oversampled; // 4x lanes
    ScratchArray output;      // host-rate lanes
    NonlinearScratch stage;

    void resize (std::size_t numSamples);
};

struct RateCoefficients
{
    double rate, envelope, harmonicSmoothing;
};

class ChannelPair
{
public:
    void prepare (const RateCoefficients& hostRate, const RateCoefficients& fourTimesRate);
    void clear();

    // Processes numSamples samples of `first` and, if not null, `second`, in
    // place; with `dry`, also writes there what the path gives the input with
    // nothing added (see VelloranEngine::process).
    void process (float* first, float* second, int numSamples, const PairBlockContext& context, PairScratch& scratch, const DryPathOutput* dry = nullptr);

    // Sets the dry path's filters where the output's stand, before a block
    // that runs it after one that did not.
    void alignDryPath() { dryOversampler = oversampler; }

    // The lane of an absent channel keeps its state: this restores it after a
    // block in which only the first lane carried a channel.
    void keepSecondLaneOf (const ChannelPair& before);

private:
    void addTaps (int numSamples, bool hasSecond, const PairBlockContext& context, const PairScratch& scratch) const;
    void equaliseAndWrite (float* first, float* second, int numSamples, const PairBlockContext& context, const PairScratch& scratch);
    void writeDryPath (const DryPathOutput& dry, int numSamples, const PairBlockContext& context, PairScratch& scratch);

    HalfbandOversamplerState oversampler;
    HalfbandOversamplerState dryOversampler; // only its downsampling half: both paths share the upsampled input
    NonlinearBlock hostRateStage, fourTimesStage;
    TubeEqFilter eq;
};

} // namespace velloran::dsp
