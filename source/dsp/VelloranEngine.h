#pragma once

#include "dsp/ChannelPair.h"
#include "dsp/Filters.h"
#include "dsp/simd/LanePair.h"
#include "dsp/TubeParameters.h"
#include "dsp/simd/VectorKernels.h"

#include <array>
#include <vector>

namespace velloran::dsp
{

// The tube harmonics engine: envelope-normalised Chebyshev synthesis of the 2nd
// to 5th harmonics, optional 4x oversampling and three-band (anti-IMD)
// generation, tube EQ, auto-gain, a soft plate ceiling, mix and output trim.
// All arithmetic is double precision. process() runs a block stage by stage,
// channel pairs side by side in lanes, every sample through the same operations
// in the same order (NonlinearStage.h holds the shared pieces).
class VelloranEngine
{
public:
    //==============================================================================
    static const std::vector<TubePreset>& getFactoryPresets();

    // How strongly each order (2nd to 5th) answers its fader at full drive.
    static constexpr double orderWeights[4] = { 0.36, 0.30, 0.22, 0.18 };
    static void computeHarmonicWeights (const TubeParameters& parameters, double& w2, double& w3, double& w4, double& w5);

    void setParameters (const TubeParameters& parameters);
    const TubeParameters& getParameters() const noexcept { return params; }

    void prepare (double newSampleRate, int maxBlockSize, int newNumChannels);
    void reset();
    void updateTubeEqFilters (double amount);

    // Low-frequency group delay of the 4x half-band chain, in host samples, rounded.
    static constexpr int oversamplingLatencySamples = 5;
    int getLatencySamples() const;

    // With `dryPath` (one array per channel), also writes there what the path
    // gives the input with nothing added: the same oversampling filters and
    // output trim, without the harmonic stage and the Tube EQ. A block with it
    // costs one more downsampling pass; its filters start each run where the
    // output's stand, so with nothing added the two are the same bits.
    void process (float* const* channels, int numChannels, int numSamples, const HarmonicTapBuffers* taps, float* const* dryPath = nullptr);
    void processMono (float* data, int numSamples);

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }

    //==============================================================================
    // The soft limits of the nonlinear stage; pure functions (defined in NonlinearStage.h).
    template <typename T>
    static T softUnitBound (T x);
    template <typename T>
    static T softPlateCeiling (T x);

    //==============================================================================
    // What the editor shows without audio.
    static double evaluateTransferCurve (double x, const TubeParameters& p);
    static HarmonicReadout computeHarmonicReadout (const TubeParameters& p);

    //==============================================================================
    // The vector instruction set process() uses: the widest this CPU has,
    // unless forced (for tests and benchmarks; affects every engine, and must
    // not change while a process() call runs). Every level gives the same bits.
    static InstructionSet getInstructionSet() { return instructionSets::active(); }
    static bool supportsInstructionSet (InstructionSet set) { return instructionSets::isSupported (set); }
    static bool forceInstructionSet (InstructionSet set) { return instructionSets::force (set); }

private:
    ParameterTargets computeBlockTargets() const;
    void processPiece (float* const* channels, int numChannelsToProcess, int start, int numSamples, const ParameterTargets& targets,
                       const HarmonicTapBuffers* taps, float* const* dryPath);
    void designEqSegments (int numSamples);
    void writeTaps (const HarmonicTapBuffers& taps, int start, int numSamples, double inverseChannelCount);
    void alignDryPath (bool withDryPath);

    double sampleRate = 48000.0;
    int numChannels = 2;
    TubeParameters params;
    ParameterSmoother smoother;
    bool snapSmoothers = true;
    TubeEqDesign eqDesign;
    TubeEqFades eqFades;
    std::vector<ChannelPair> pairs;
    bool dryPathAligned = false; // the last block ran the dry path at 4x, so its filters follow on

    // Block-sized work space, sized by prepare(); longer blocks run in pieces of this size.
    int pieceCapacity = 0;
    ParameterTrack track;
    std::vector<TubeEqCoefficients> eqSegments;
    PairScratch pairScratch;
    ScratchArray tapSums[numTaps];
};

} // namespace velloran::dsp
