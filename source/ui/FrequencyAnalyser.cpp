#include "ui/FrequencyAnalyser.h"

#include <algorithm>
#include <cmath>

namespace velloran
{

FrequencyAnalyser::FrequencyAnalyser()
{
    juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), (size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, true);
    for (auto& spectrum : spectra)
        spectrum.fill (floorDb);
}

bool FrequencyAnalyser::update (AudioAnalysis& feed, bool split)
{
    // Empty the feed completely, in slices of at most 1024 frames.
    int framesTaken = 0;
    for (int taken = 1; taken > 0; framesTaken += taken)
        taken = feed.readFrames (1024, [this] (const AnalysisFrame& frame) { take (frame); });

    if (framesTaken == 0)
        return fallTowardTheFloor();

    if (! split)
        analyse (0);
    else
        for (int line = 1; line < numLines; ++line)
            analyse (line);
    return true;
}

void FrequencyAnalyser::take (const AnalysisFrame& frame) noexcept
{
    const float values[numLines] = { frame.mono, frame.fundamental, frame.h2, frame.h3, frame.h4, frame.h5 };
    for (size_t line = 0; line < (size_t) numLines; ++line)
        rings[line][(size_t) writePosition] = values[line];
    writePosition = (writePosition + 1) % fftSize;
}

bool FrequencyAnalyser::fallTowardTheFloor() noexcept
{
    bool moved = false;
    for (auto& spectrum : spectra)
        for (auto& value : spectrum)
        {
            moved = moved || value > floorDb;
            value = juce::jmax (value - 1.5f, floorDb);
        }
    return moved;
}

void FrequencyAnalyser::analyse (int line)
{
    // The ring from its oldest frame, windowed.
    const auto& samples = rings[(size_t) line];
    for (int i = 0; i < fftSize; ++i)
        fftData[(size_t) i] = samples[(size_t) ((writePosition + i) % fftSize)] * window[(size_t) i];
    std::fill (fftData.begin() + fftSize, fftData.end(), 0.0f);

    fft.performFrequencyOnlyForwardTransform (fftData.data());
    readPeakAmplitudes();

    auto& spectrum = spectra[(size_t) line];
    for (size_t k = 0; k < (size_t) numBins; ++k)
    {
        const float level = juce::jlimit (floorDb, ceilingDb, 20.0f * std::log10 (juce::jmax (fftData[k], 0.000001f)));
        const float old = spectrum[k];
        spectrum[k] = old < level ? old + 0.55f * (level - old) : old + 0.16f * (level - old);
    }
}

// The window sums to fftSize, so a sine of amplitude A gives A x fftSize / 2 at
// its bin: the magnitudes become amplitudes. A sine between two bins loses up to
// 1.4 dB there (the window's scalloping); the ratio of a peak bin to its larger
// neighbour tells how far off the bin the sine lies, and so how much to give back.
void FrequencyAnalyser::readPeakAmplitudes() noexcept
{
    for (size_t k = 0; k <= (size_t) numBins; ++k)
        fftData[k] *= 2.0f / (float) fftSize;

    for (size_t k = 1; k < (size_t) numBins - 1; ++k)
    {
        const float centre = fftData[k], neighbour = juce::jmax (fftData[k - 1], fftData[k + 1]);
        if (! (centre > 0.0f) || centre < fftData[k - 1] || centre < fftData[k + 1])
            continue;
        const double ratio = (double) neighbour / (double) centre;
        const double offset = juce::jlimit (0.0, 0.5, (2.0 * ratio - 1.0) / (ratio + 1.0)); // in bins
        if (offset <= 0.0)
            continue;
        // The Hann window's response at `offset` bins, relative to its centre.
        const double x = juce::MathConstants<double>::pi * offset;
        const double response = std::sin (x) / x / (1.0 - offset * offset);
        peaks[k] = (float) ((double) centre / response);
    }
    for (size_t k = 1; k < (size_t) numBins - 1; ++k)
        if (peaks[k] > 0.0f)
        {
            fftData[k] = peaks[k];
            peaks[k] = 0.0f;
        }
}

} // namespace velloran
