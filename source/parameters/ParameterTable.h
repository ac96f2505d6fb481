#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace velloran
{

// How a parameter shows its value and reads typed text (ParameterText).
enum class ParameterKind
{
    percent,    // "38%"
    hundredths, // "85"
    decibels,   // "-3.0 dB"
    onOff       // "On" / "Off"
};

struct ParameterDefinition
{
    const char* id;
    const char* name;
    float minimum, maximum, interval, defaultValue;
    ParameterKind kind;
};

// The thirteen parameters, in the order the host lists them.
enum class Parameter
{
    drive,
    h2,
    h3,
    h4,
    h5,
    mix,
    outputGain,
    warmth,
    tubeEq,
    autoGain,
    oversample4x,
    power,
    antiImd
};

inline constexpr int numParameters = 13;

// Every fact about a parameter, in one place: id, name, range, default and kind.
// clang-format off
inline constexpr std::array<ParameterDefinition, numParameters> parameterTable { {
    { "drive",        "Drive",               0.0f,   1.0f,  0.001f, 0.38f, ParameterKind::percent },
    { "h2",           "2nd Harmonic (Even)", 0.0f,   1.0f,  0.001f, 0.85f, ParameterKind::hundredths },
    { "h3",           "3rd Harmonic (Odd)",  0.0f,   1.0f,  0.001f, 0.06f, ParameterKind::hundredths },
    { "h4",           "4th Harmonic (Even)", 0.0f,   1.0f,  0.001f, 0.05f, ParameterKind::hundredths },
    { "h5",           "5th Harmonic (Odd)",  0.0f,   1.0f,  0.001f, 0.0f,  ParameterKind::hundredths },
    { "mix",          "Mix",                 0.0f,   1.0f,  0.001f, 1.0f,  ParameterKind::percent },
    { "outputGain",   "Output Trim",         -12.0f, 12.0f, 0.1f,   0.0f,  ParameterKind::decibels },
    { "warmth",       "Tube Warmth",         0.0f,   1.0f,  0.001f, 0.35f, ParameterKind::percent },
    { "tubeEq",       "Tube EQ Voicing",     0.0f,   1.0f,  1.0f,   1.0f,  ParameterKind::onOff },
    { "autoGain",     "Auto-Gain",           0.0f,   1.0f,  1.0f,   1.0f,  ParameterKind::onOff },
    { "oversample4x", "4x Oversampling",     0.0f,   1.0f,  1.0f,   1.0f,  ParameterKind::onOff },
    { "power",        "Power",               0.0f,   1.0f,  1.0f,   1.0f,  ParameterKind::onOff },
    { "antiImd",      "Anti-IMD",            0.0f,   1.0f,  1.0f,   1.0f,  ParameterKind::onOff },
} };
// clang-format on

constexpr const ParameterDefinition& definitionOf (Parameter parameter)
{
    return parameterTable[(size_t) parameter];
}
constexpr const char* idOf (Parameter parameter)
{
    return definitionOf (parameter).id;
}

// The layout the host sees, built from the table.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// Sets a parameter to a plain value as one change gesture, as a user's edit.
void setAsGesture (juce::RangedAudioParameter& parameter, float plainValue);

} // namespace velloran
