#include "VelloranEngine.h"

#include <algorithm>
#include <cmath>

namespace velloran::dsp
{
namespace
{
    constexpr double twoPi = 2.0 * 3.14159265358979323846;

    // One-pole smoothing coefficient for a time constant in seconds.
    double timeConstantCoeff (double seconds, double rate) { return 1.0 - std::exp (-1.0 / (seconds * rate)); }

    // One-pole low-pass coefficient at a corner held below 0.45 of the rate.
    double lowPassCoeff (double cornerHz, double rate)
    {
        return 1.0 - std::exp (std::min (0.45 * rate, cornerHz) * (-twoPi) / rate);
    }

    template <typename T>
    void clearBand (VelloranEngine::HarmonicBandStateT<T>& band)
    {
        band.h2BlockPrevIn = band.h2BlockPrevOut = T {};
        band.h4BlockPrevIn = band.h4BlockPrevOut = T {};
        band.envelopeMs1 = band.envelopeMs2 = T {};
    }

    template <typename T>
    void clearChannel (VelloranEngine::ChannelStateT<T>& channel)
    {
        channel.upsampler1.clearState();
        channel.upsampler2.clearState();
        channel.downsampler2.clearState();
        channel.downsampler1.clearState();
        channel.baseRate.clearState();
        channel.oversampledRate.clearState();
        channel.eqHighPass.clearState();
        channel.eqLowShelf.clearState();
        channel.eqHighShelf.clearState();
    }

    // Tube EQ amount implied by the current record: warmth x mix when the EQ is on.
    double eqAmountFor (const TubeParameters& p)
    {
        double amount = p.bypass ? 0.0 : static_cast<double> (p.mix);
        return p.tubeEq ? amount * static_cast<double> (p.warmth) : 0.0;
    }
}

//==============================================================================
template <typename T>
void VelloranEngine::RateDomainStateT<T>::clearState()
{
    envelopeMs1 = envelopeMs2 = T {};
    for (auto* band : { &fullBand, &lowBand, &midBand, &highBand })
        clearBand (*band);
    for (auto* section : { &lowLp1, &lowLp2, &splitHp1, &splitHp2, &upperLp, &midLp1, &midLp2, &highHp1, &highHp2 })
        section->clearState();
    smoothedHarmonics = {};
}

template <typename T>
void VelloranEngine::RateDomainStateT<T>::prepare (double rate)
{
    // 10 Hz DC blockers (lower only below 200 Hz rates); 0.995 when the rate is unusable.
    const double dcPole = rate > 0.0 ? std::exp (std::min (0.05 * rate, 10.0) * (-twoPi) / rate) : 0.995;
    for (auto* band : { &fullBand, &lowBand, &midBand, &highBand })
        band->h2BlockCoeff = band->h4BlockCoeff = dcPole;

    // Linkwitz-Riley 180 Hz split, 2.8 kHz upper limit, Linkwitz-Riley 800 Hz split.
    filterDesign::butterworthLowPass (lowLp1, 180.0, rate);
    lowLp2 = lowLp1;
    filterDesign::butterworthHighPass (splitHp1, 180.0, rate);
    splitHp2 = splitHp1;
    filterDesign::butterworthLowPass (upperLp, 2800.0, rate);
    filterDesign::butterworthLowPass (midLp1, 800.0, rate);
    midLp2 = midLp1;
    filterDesign::butterworthHighPass (highHp1, 800.0, rate);
    highHp2 = highHp1;

    clearState();
}

template struct VelloranEngine::RateDomainStateT<double>;

//==============================================================================
void VelloranEngine::prepare (double newSampleRate, int /*maxBlockSize*/, int newNumChannels)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    numChannels = newNumChannels >= 2 ? newNumChannels : 1;
    channelStates.resize (static_cast<size_t> (numChannels));
    laneStates.resize (static_cast<size_t> (numChannels / 2));

    const double fs = sampleRate;
    parameterSmoothingCoeff = timeConstantCoeff (0.015, fs);
    envelopeCoeffBase = timeConstantCoeff (0.065, fs);
    envelopeCoeffOversampled = 1.0 - std::exp (-1.0 / (0.065 * 4.0 * fs));
    harmonicSmoothingCoeffBase = lowPassCoeff (4200.0, fs);
    harmonicSmoothingCoeffOversampled = 1.0 - std::exp (std::min (0.45 * 4.0 * fs, 4200.0) * (-twoPi) / (4.0 * fs));

    for (auto& channel : channelStates)
    {
        channel.baseRate.prepare (fs);
        channel.oversampledRate.prepare (4.0 * fs);
        clearChannel (channel);
    }

    lastEqAmount = -1.0;
    snapSmoothers = true;
    updateTubeEqFilters (eqAmountFor (params));
}

void VelloranEngine::reset()
{
    for (auto& channel : channelStates)
        clearChannel (channel);
    snapSmoothers = true;
}

void VelloranEngine::updateTubeEqFilters (double amount)
{
    if (std::abs (amount - lastEqAmount) < 0.0001)
        return;

    lastEqAmount = amount;

    if (amount <= 0.0001)
    {
        for (auto& channel : channelStates)
            for (auto* section : { &channel.eqHighPass, &channel.eqLowShelf, &channel.eqHighShelf })
                section->setIdentityCoefficients();
        return;
    }

    // A gentle tilt: up to +3.5 dB below 130 Hz, -3.5 dB above 8 kHz, and a 20 Hz rumble filter.
    BiquadSection highPass, lowShelf, highShelf;
    if (amount > 0.05)
        filterDesign::butterworthHighPass (highPass, 20.0, sampleRate);
    filterDesign::lowShelf (lowShelf, 130.0, 3.5 * amount, 0.4285714285714286, sampleRate);
    filterDesign::highShelf (highShelf, 8000.0, -3.5 * amount, 0.5384615384615383, sampleRate);

    for (auto& channel : channelStates)
    {
        // Coefficients only: the running state of each section is kept.
        channel.eqHighPass.copyCoefficientsFrom (highPass);
        channel.eqLowShelf.copyCoefficientsFrom (lowShelf);
        channel.eqHighShelf.copyCoefficientsFrom (highShelf);
    }
}

int VelloranEngine::getLatencySamples() const
{
    return params.oversample4x ? oversamplingLatencySamples : 0;
}

} // namespace velloran::dsp
