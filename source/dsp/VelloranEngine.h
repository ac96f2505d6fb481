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
// channel pairs side by side in lanes; the per-sample stage below (templated
// on double or LanePair) defines what every sample computes.
class VelloranEngine
{
public:
    //==============================================================================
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
        void prepare (double rate);
        void clearState();
    };

    template <typename T>
    struct NonlinearSampleResultT
    {
        T output, fundamental, h2, h3, h4, h5;
    };

    using RateDomainState = RateDomainStateT<double>;
    using NonlinearSampleResult = NonlinearSampleResultT<double>;

    //==============================================================================
    static const std::vector<TubePreset>& getFactoryPresets();
    static void computeHarmonicWeights (const TubeParameters& parameters, double& w2, double& w3, double& w4, double& w5);

    void setParameters (const TubeParameters& parameters);
    const TubeParameters& getParameters() const noexcept { return params; }

    void prepare (double newSampleRate, int maxBlockSize, int newNumChannels);
    void reset();
    void updateTubeEqFilters (double amount);

    // Low-frequency group delay of the 4x half-band chain, in host samples, rounded.
    static constexpr int oversamplingLatencySamples = 5;
    int getLatencySamples() const;

    void process (float* const* channels, int numChannels, int numSamples, const HarmonicTapBuffers* taps);
    void processMono (float* data, int numSamples);

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }

    //==============================================================================
    // The nonlinear stage; pure functions of their arguments (defined in NonlinearStage.h).
    template <typename T>
    static T softUnitBound (T x);
    template <typename T>
    static T softPlateCeiling (T x);

    template <typename T>
    static void synthesizeBandHarmonics (T x, T referenceEnvelope, double envelopeCoeff, HarmonicBandStateT<T>& band, double w2, double w3, double w4,
                                         double w5, T& h2, T& h3, T& h4, T& h5);

    template <typename T>
    static NonlinearSampleResultT<T> processNonlinearSample (T x, RateDomainStateT<T>& state, double envelopeCoeff, double harmonicSmoothingCoeff, double w2,
                                                             double w3, double w4, double w5, double normalisation, double mix, bool antiImd);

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
                       const HarmonicTapBuffers* taps);
    void designEqSegments (int numSamples);
    void writeTaps (const HarmonicTapBuffers& taps, int start, int numSamples, double inverseChannelCount);

    double sampleRate = 48000.0;
    int numChannels = 2;
    TubeParameters params;
    ParameterSmoother smoother;
    bool snapSmoothers = true;
    TubeEqDesign eqDesign;
    std::vector<ChannelPair> pairs;

    // Block-sized work space, sized by prepare(); longer blocks run in pieces of this size.
    int pieceCapacity = 0;
    ParameterTrack track;
    std::vector<TubeEqCoefficients> eqSegments;
    PairScratch pairScratch;
    ScratchArray tapSums[5];
};

} // namespace velloran::dsp
