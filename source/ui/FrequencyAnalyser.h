#pragma once

#include "audio/AudioAnalysis.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace velloran
{

// The live spectra the display draws, from the analysis feed's frames: the whole
// output (line 0), and the fundamental and each harmonic order on its own (lines
// 1 to 5). The newest fftSize frames of each line wait in a ring; an update
// analyses the lines shown through a Hann window and eases each bin toward its
// level in dBFS, quickly up and slowly down: a steady sine of amplitude A (in the
// mono sum of the output, (L + R) / 2) peaks at 20 log10 A wherever it lies
// between the bins. With no new frames, every bin falls
// 1.5 dB an update, down to the floor.
class FrequencyAnalyser
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2;
    static constexpr int numLines = 6;
    static constexpr float floorDb = -90.0f;
    static constexpr float ceilingDb = 0.0f;

    using Spectrum = std::array<float, numBins>;

    FrequencyAnalyser();

    // Takes every frame the feed holds, then analyses the whole output, or (split)
    // the five orders; the other lines keep what they show. False when nothing
    // arrived and every line had settled at the floor.
    bool update (AudioAnalysis& feed, bool split);

    // The width of a bin for the feed's rate (at least 22.05 kHz, as the feed runs).
    static double binWidthHz (double sampleRate) { return juce::jmax (sampleRate, 22050.0) / (double) fftSize; }

    const Spectrum& getSpectrum (int line) const noexcept { return spectra[(size_t) line]; }

    // Shows a spectrum without analysing anything, for drawing a known picture.
    void setSpectrum (int line, const Spectrum& spectrum) noexcept { spectra[(size_t) line] = spectrum; }

private:
    juce::dsp::FFT fft { fftOrder };
    std::array<float, fftSize> window {};
    std::array<std::array<float, fftSize>, numLines> rings {};
    int writePosition = 0;
    std::array<float, 2 * fftSize> fftData {};
    std::array<Spectrum, numLines> spectra;
    std::array<float, numBins> peaks {}; // corrected peak bins, zero elsewhere

    void take (const AnalysisFrame& frame) noexcept;
    bool fallTowardTheFloor() noexcept;
    void analyse (int line);
    void readPeakAmplitudes() noexcept;
};

} // namespace velloran
