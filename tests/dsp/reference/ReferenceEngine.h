// Velloran reference engine.
//
// A plain, scalar, deliberately literal model of the Velloran tube engine,
// written for readability rather than speed. Every step is evaluated in
// double precision in the order and grouping the algorithm is defined with,
// so that the production engine can be checked against it sample for sample.
// It does not model the engine's latency report.
#pragma once

#include <array>
#include <vector>

namespace velloran::reference
{

// The engine's parameter record: eight floats, then five bools.
// The defaults are the first factory voicing (300B).
struct Params
{
    float drive = 0.38f;
    float h2 = 0.85f;
    float h3 = 0.06f;
    float h4 = 0.05f;
    float h5 = 0.0f;
    float mix = 1.0f;
    float outputGainDb = 0.0f;
    float warmth = 0.35f;
    bool tubeEq = true;
    bool autoGain = true;
    bool oversample4x = true;
    bool powerOff = false;
    bool antiImd = true;
};

// One factory voicing.
struct Voicing
{
    const char* name;
    const char* description;
    Params parameters;
};

// The seven factory voicings, index 0 (300B) to 6 (6SN7GT).
const std::vector<Voicing>& factoryVoicings();

// Harmonic weight law: g = clamp(drive, 0, 1)^2, w2 = h2 g 0.36, w3 = h3 g 0.30,
// w4 = h4 g 0.22, w5 = h5 g 0.18. Does not clamp h2 .. h5.
void harmonicWeights (const Params& p, double& w2, double& w3, double& w4, double& w5);

// The clamping applied by setParameters.
Params clampParams (const Params& p);

// Soft limiter, knee 0.992, width 0.06.
double softUnitBound (double x);

// Soft plate ceiling, knee 0.97, width (1 - 0.97) as a double.
double softPlateCeiling (double x);

// Static transfer curve for a signal whose instantaneous value is x.
double transferCurve (double x, const Params& p);

struct Readout
{
    float h2, h3, h4, h5, thdPercent;
};

// Expected harmonic levels relative to the fundamental and THD in percent.
Readout harmonicReadout (const Params& p);

class Engine
{
public:
    Engine() = default;

    void prepare (double sampleRate, int maxBlockSize, int numChannels);
    void reset();
    void setParameters (const Params& p);

    // Processes numSamples samples of the first numChannels buffers in place.
    // taps: nullptr or an array of 5 float pointers (fundamental, h2, h3, h4, h5);
    // taps are written only when all five pointers are non-null.
    void process (float* const* channels, int numChannels, int numSamples, float* const* taps);

    const Params& getParams() const { return params; }
    double getSampleRate() const { return sampleRate; }
    int getNumChannels() const { return numChannels; }

    // ------------------------------------------------------------------
    // Building blocks (public so tests can use them directly).

    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double z1 = 0.0, z2 = 0.0;

        double process (double x);
        void setIdentity(); // coefficients only; history untouched
    };

    struct BandGenerator
    {
        double h2BlockCoeff = 0.9985;
        double h2BlockPrevIn = 0.0;
        double h2BlockPrevOut = 0.0;
        double h4BlockCoeff = 0.9985;
        double h4BlockPrevIn = 0.0;
        double h4BlockPrevOut = 0.0;
        double envelopeMs1 = 0.0;
        double envelopeMs2 = 0.0;
    };

    struct RateState
    {
        double envelopeMs1 = 0.0;
        double envelopeMs2 = 0.0;
        BandGenerator fullBand, lowBand, midBand, highBand;
        Biquad lowLp1, lowLp2;
        Biquad splitHp1, splitHp2;
        Biquad upperLp;
        Biquad midLp1, midLp2;
        Biquad highHp1, highHp2;
        std::array<double, 4> smoothedHarmonics { 0.0, 0.0, 0.0, 0.0 };

        void design (double rate); // designs the filters and clears
        void clear();
    };

    struct StageResult
    {
        double output = 0.0;
        double fundamental = 0.0;
        double h2 = 0.0, h3 = 0.0, h4 = 0.0, h5 = 0.0;
    };

    struct Allpass
    {
        double coefficient = 0.0;
        double x1 = 0.0;
        double y1 = 0.0;

        double process (double x);
    };

    struct Halfband
    {
        std::vector<Allpass> pathA; // even-indexed coefficients
        std::vector<Allpass> pathB; // odd-indexed coefficients

        Halfband() = default;
        explicit Halfband (const std::vector<double>& coefficients);
        double runA (double x);
        double runB (double x);
        void clear();
    };

    struct Channel
    {
        Halfband up1, up2, down2, down1;
        RateState base, over;
        Biquad eqHighPass, eqLowShelf, eqHighShelf;

        Channel();
    };

    static void synthesizeBand (double x, double referenceEnvelope, double envelopeCoeff, BandGenerator& band, double w2, double w3, double w4, double w5,
                                double& h2, double& h3, double& h4, double& h5);

    static StageResult nonlinearSample (double x, RateState& state, double envelopeCoeff, double harmonicSmoothingCoeff, double w2, double w3, double w4,
                                        double w5, double normalisation, double mix, bool antiImd);

private:
    void designEq (double amount);
    // One step of a tube-EQ switching fade; returns the share of the path with its section.
    double stepFade (int& position, bool towardWith) const;

    double sampleRate = 48000.0;
    int numChannels = 2;
    Params params;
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
    // Switching fades of the 20 Hz high-pass (amount above 0.05) and of the
    // whole EQ (amount above 0.0001): steps from 0 (without) to eqFadeLength (with).
    int eqFadeLength = 1;
    int rumbleFadePosition = 0;
    int eqFadePosition = 0;
    // Samples the EQ sections have run since both fades were last at 0, up to
    // eqWarmUpLength; the high-pass fades in only once it is reached.
    int eqWarmUpLength = 1;
    int eqRunningFor = 0;
    std::vector<Channel> channels;
};

} // namespace velloran::reference
