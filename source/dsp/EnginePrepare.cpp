#include "dsp/VelloranEngine.h"

#include "dsp/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace velloran::dsp
{
namespace
{

// Pieces of at most this many samples keep the block arrays in cache; a
// multiple of 16 keeps the EQ redesign on the same samples in every piece.
constexpr int largestPiece = 128;

// One-pole smoothing coefficient for a time constant in seconds.
double timeConstantCoeff (double seconds, double rate)
{
    return 1.0 - std::exp (-1.0 / (seconds * rate));
}

// One-pole low-pass coefficient at a corner held below 0.45 of the rate.
double lowPassCoeff (double cornerHz, double rate)
{
    return 1.0 - std::exp (std::min (0.45 * rate, cornerHz) * (-twoPi) / rate);
}

// Tube EQ amount implied by the current record: warmth x mix when the EQ is on.
double eqAmountFor (const TubeParameters& p)
{
    double amount = p.powerOff ? 0.0 : static_cast<double> (p.mix);
    return p.tubeEq ? amount * static_cast<double> (p.warmth) : 0.0;
}
}

//==============================================================================
void VelloranEngine::prepare (double newSampleRate, int maxBlockSize, int newNumChannels)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    numChannels = newNumChannels >= 2 ? newNumChannels : 1;
    pairs.resize (static_cast<size_t> ((numChannels + 1) / 2));

    const double fs = sampleRate;
    smoother.setCoefficient (timeConstantCoeff (0.015, fs));
    const RateCoefficients hostRate { fs, timeConstantCoeff (0.065, fs), lowPassCoeff (4200.0, fs) };
    const double fs4 = 4.0 * fs;
    const RateCoefficients fourTimesRate { fs4, timeConstantCoeff (0.065, fs4), lowPassCoeff (4200.0, fs4) };
    for (auto& pair : pairs)
        pair.prepare (hostRate, fourTimesRate);

    pieceCapacity = std::clamp ((std::max (maxBlockSize, 1) + 15) / 16 * 16, 16, largestPiece);
    const auto capacity = static_cast<size_t> (pieceCapacity);
    track.resize (capacity);
    eqSegments.resize (capacity / 16);
    pairScratch.resize (capacity);
    for (auto& sums : tapSums)
        sums.resize (capacity);

    // Settles the choice of instruction set here rather than on the audio thread.
    (void) instructionSets::activeKernels();

    eqDesign.prepare (fs);
    eqFades.prepare (fs);
    snapSmoothers = true;
    dryPathAligned = false;
    updateTubeEqFilters (eqAmountFor (params));
}

void VelloranEngine::reset()
{
    for (auto& pair : pairs)
        pair.clear();
    snapSmoothers = true;
    dryPathAligned = false;
}

void VelloranEngine::updateTubeEqFilters (double amount)
{
    eqDesign.update (amount, sampleRate);
}

int VelloranEngine::getLatencySamples() const
{
    return params.oversample4x ? oversamplingLatencySamples : 0;
}

} // namespace velloran::dsp
