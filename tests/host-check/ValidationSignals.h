#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace velloran::hostcheck
{

// The stereo signals a strict validator feeds a plug-in: silence, white noise
// at full scale, DC, full-scale square waves (low and near Nyquist), and noise
// broken by bursts of NaN and infinities.
struct TestSignal
{
    juce::String name;
    juce::AudioBuffer<float> audio;
};

std::vector<TestSignal> makeValidationSignals (double sampleRate, int numSamples);

// The largest finite magnitude in the buffer; non-finite samples are skipped.
float finitePeak (const juce::AudioBuffer<float>& audio);

// True when every sample is finite.
bool allFinite (const juce::AudioBuffer<float>& audio);

// A smooth pulse (a Gaussian of the given width in samples) at the given
// position on both channels, band-limited well below the oversampling filters'
// edge, so that its delay is the chain's group delay.
juce::AudioBuffer<float> makeSmoothPulse (int numSamples, int position, double widthSamples, float peak);

} // namespace velloran::hostcheck
