#pragma once

#include "dsp/TubeParameters.h"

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

namespace detail
{
// The defaults are the engine's: its record as it starts (the first program).
inline constexpr dsp::TubeParameters engineDefaults {};

constexpr float onOff (bool on)
{
    return on ? 1.0f : 0.0f;
}
} // namespace detail

// Every fact about a parameter, in one place: id, name, range, default and kind.
// clang-format off
inline constexpr std::array<ParameterDefinition, numParameters> parameterTable { {
    { "drive",        "Drive",               0.0f,   1.0f,  0.001f, detail::engineDefaults.drive,        ParameterKind::percent },
    { "h2",           "2nd Harmonic (Even)", 0.0f,   1.0f,  0.001f, detail::engineDefaults.h2,           ParameterKind::hundredths },
    { "h3",           "3rd Harmonic (Odd)",  0.0f,   1.0f,  0.001f, detail::engineDefaults.h3,           ParameterKind::hundredths },
    { "h4",           "4th Harmonic (Even)", 0.0f,   1.0f,  0.001f, detail::engineDefaults.h4,           ParameterKind::hundredths },
    { "h5",           "5th Harmonic (Odd)",  0.0f,   1.0f,  0.001f, detail::engineDefaults.h5,           ParameterKind::hundredths },
    { "mix",          "Mix",                 0.0f,   1.0f,  0.001f, detail::engineDefaults.mix,          ParameterKind::percent },
    { "outputGain",   "Output Trim",         -12.0f, 12.0f, 0.1f,   detail::engineDefaults.outputGainDb, ParameterKind::decibels },
    { "warmth",       "Tube Warmth",         0.0f,   1.0f,  0.001f, detail::engineDefaults.warmth,       ParameterKind::percent },
    { "tubeEq",       "Tube EQ Voicing",     0.0f,   1.0f,  1.0f,   detail::onOff (detail::engineDefaults.tubeEq),         ParameterKind::onOff },
    { "autoGain",     "Auto-Gain",           0.0f,   1.0f,  1.0f,   detail::onOff (detail::engineDefaults.autoGain),       ParameterKind::onOff },
    { "oversample4x", "4x Oversampling",     0.0f,   1.0f,  1.0f,   detail::onOff (detail::engineDefaults.oversample4x),   ParameterKind::onOff },
    { "power",        "Power",               0.0f,   1.0f,  1.0f,   detail::onOff (! detail::engineDefaults.powerOff),     ParameterKind::onOff },
    { "antiImd",      "Anti-IMD",            0.0f,   1.0f,  1.0f,   detail::onOff (detail::engineDefaults.antiImd),        ParameterKind::onOff },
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
