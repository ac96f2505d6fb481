#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace velloran::render
{

// The built-in demo: a short plucked A-minor phrase, then a steady tone whose
// harmonics the report measures, then a moment of silence. Stereo, 48 kHz.
struct DemoSignal
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 48000.0;
    double toneFrequency = 440.0;
    double toneAmplitude = 0.5;
    int measureStart = 0;  // a window of the steady tone, settled and holding
    int measureLength = 0; // a whole number of its cycles
};

DemoSignal makeDemoSignal();

} // namespace velloran::render
