#pragma once

#include "Filters.h"
#include "LanePair.h"
#include "TubeParameters.h"

#include <array>
#include <vector>

namespace velloran::dsp
{

// The tube harmonics engine: envelope-normalised Chebyshev synthesis of the 2nd
// to 5th harmonics, optional 4x oversampling and three-band (anti-IMD)
// generation, tube EQ, auto-gain, a soft plate ceiling, mix and output trim.
// All arithmetic is double precision; the state records are templated on the
// sample type so that two channels can run side by side in a LanePair with
// exactly the same operations as one channel in a double.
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
    struct ChannelStateT
    {
        HalfbandFilterT<10, T> upsampler1 { halfbandCoefficients10 };
        HalfbandFilterT<4, T> upsampler2 { halfbandCoefficients4 };
        HalfbandFilterT<4, T> downsampler2 { halfbandCoefficients4 };
        HalfbandFilterT<10, T> downsampler1 { halfbandCoefficients10 };
        RateDomainStateT<T> baseRate;
        RateDomainStateT<T> oversampledRate;
        BiquadSectionT<T> eqHighPass;
        BiquadSectionT<T> eqLowShelf;
        BiquadSectionT<T> eqHighShelf;
    };

    template <typename T>
    struct NonlinearSampleResultT
    {
        T output, fundamental, h2, h3, h4, h5;
    };

    using HarmonicBandState = HarmonicBandStateT<double>;
    using RateDomainState = RateDomainStateT<double>;
    using ChannelState = ChannelStateT<double>;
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
    template <typename T> static T softUnitBound (T x);
    template <typename T> static T softPlateCeiling (T x);

    template <typename T>
    static void synthesizeBandHarmonics (T x, T referenceEnvelope, double envelopeCoeff, HarmonicBandStateT<T>& band,
                                         double w2, double w3, double w4, double w5,
                                         T& h2, T& h3, T& h4, T& h5);

    template <typename T>
    static NonlinearSampleResultT<T> processNonlinearSample (T x, RateDomainStateT<T>& state,
                                                            double envelopeCoeff, double harmonicSmoothingCoeff,
                                                            double w2, double w3, double w4, double w5,
                                                            double normalisation, double mix, bool antiImd);

    //==============================================================================
    // What the editor shows without audio.
    static double evaluateTransferCurve (double x, const TubeParameters& p);
    static HarmonicReadout computeHarmonicReadout (const TubeParameters& p);

private:
    struct BlockTargets
    {
        std::array<double, 4> weights;
        double normalisation, mix, outputGain, eqAmount;
    };

    BlockTargets computeBlockTargets() const;
    void advanceSmoothers (const BlockTargets& targets);
    void refreshLaneEqCoefficients();

    // One host sample of one channel (double) or two channels (LanePair), after the
    // input guard; fills tapValue with this sample's tap shares when wanted.
    template <typename T>
    T processChannelSample (ChannelStateT<T>& state, T x, bool wantTaps, NonlinearSampleResultT<T>& tapValue);

    double sampleRate = 48000.0;
    int numChannels = 2;
    TubeParameters params;
    std::array<double, 4> smoothedWeights { 0.0, 0.0, 0.0, 0.0 };
    double smoothedMix = 1.0;
    double smoothedOutputGain = 1.0;
    double smoothedNormalisation = 1.0;
    double smoothedEqAmount = 0.0;
    bool snapSmoothers = true;
    double parameterSmoothingCoeff = 0.01;
    double envelopeCoeffBase = 0.001;
    double envelopeCoeffOversampled = 0.00025;
    double harmonicSmoothingCoeffBase = 0.4;
    double harmonicSmoothingCoeffOversampled = 0.12;
    double lastEqAmount = -1.0;
    std::vector<ChannelState> channelStates;

    // Working copies of channel pairs (0,1), (2,3), ... during process(); sized by prepare().
    std::vector<ChannelStateT<LanePair>> laneStates;
};

} // namespace velloran::dsp
