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

// The thirteen parameters of 1.0.0, in the order the host lists them. A
// parameter added later goes after them, here and in the table.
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
    antiImd,
    count // not a parameter: how many there are
};

// Where a parameter lives in the engine's record: a number, or a flag (on
// from 0.5, possibly inverted: "power" is the record's powerOff).
struct RecordField
{
    float dsp::TubeParameters::*number = nullptr;
    bool dsp::TubeParameters::*flag = nullptr;
    bool inverted = false;
};

struct ParameterDefinition
{
    Parameter parameter;
    const char* id;
    const char* name;
    float minimum, maximum, interval, defaultValue;
    ParameterKind kind;
    RecordField field;
    int versionHint; // the version of the state format that added it (JUCE's ParameterID hint)
};

namespace detail
{
using Record = dsp::TubeParameters;

// The defaults are the engine's: its record as it starts (the first program).
inline constexpr Record engineDefaults {};

constexpr float onOff (bool on)
{
    return on ? 1.0f : 0.0f;
}

constexpr RecordField number (float Record::*field)
{
    return { field, nullptr, false };
}

constexpr RecordField flag (bool Record::*field, bool inverted = false)
{
    return { nullptr, field, inverted };
}
} // namespace detail

// Every fact about a parameter, in one place: id, name, range, default, kind,
// its field in the engine's record and the state format that added it. Only
// ever appended to: what a row says never changes once released (hosts and
// saved sessions know the parameters by id and by place).
// clang-format off
inline constexpr std::array<ParameterDefinition, (size_t) Parameter::count> parameterTable { {
    { Parameter::drive,        "drive",        "Drive",               0.0f,   1.0f,  0.001f, detail::engineDefaults.drive,        ParameterKind::percent,    detail::number (&detail::Record::drive),        1 },
    { Parameter::h2,           "h2",           "2nd Harmonic (Even)", 0.0f,   1.0f,  0.001f, detail::engineDefaults.h2,           ParameterKind::hundredths, detail::number (&detail::Record::h2),           1 },
    { Parameter::h3,           "h3",           "3rd Harmonic (Odd)",  0.0f,   1.0f,  0.001f, detail::engineDefaults.h3,           ParameterKind::hundredths, detail::number (&detail::Record::h3),           1 },
    { Parameter::h4,           "h4",           "4th Harmonic (Even)", 0.0f,   1.0f,  0.001f, detail::engineDefaults.h4,           ParameterKind::hundredths, detail::number (&detail::Record::h4),           1 },
    { Parameter::h5,           "h5",           "5th Harmonic (Odd)",  0.0f,   1.0f,  0.001f, detail::engineDefaults.h5,           ParameterKind::hundredths, detail::number (&detail::Record::h5),           1 },
    { Parameter::mix,          "mix",          "Mix",                 0.0f,   1.0f,  0.001f, detail::engineDefaults.mix,          ParameterKind::percent,    detail::number (&detail::Record::mix),          1 },
    { Parameter::outputGain,   "outputGain",   "Output Trim",         -12.0f, 12.0f, 0.1f,   detail::engineDefaults.outputGainDb, ParameterKind::decibels,   detail::number (&detail::Record::outputGainDb), 1 },
    { Parameter::warmth,       "warmth",       "Tube Warmth",         0.0f,   1.0f,  0.001f, detail::engineDefaults.warmth,       ParameterKind::percent,    detail::number (&detail::Record::warmth),       1 },
    { Parameter::tubeEq,       "tubeEq",       "Tube EQ Voicing",     0.0f,   1.0f,  1.0f,   detail::onOff (detail::engineDefaults.tubeEq),       ParameterKind::onOff, detail::flag (&detail::Record::tubeEq),         1 },
    { Parameter::autoGain,     "autoGain",     "Auto-Gain",           0.0f,   1.0f,  1.0f,   detail::onOff (detail::engineDefaults.autoGain),     ParameterKind::onOff, detail::flag (&detail::Record::autoGain),       1 },
    { Parameter::oversample4x, "oversample4x", "4x Oversampling",     0.0f,   1.0f,  1.0f,   detail::onOff (detail::engineDefaults.oversample4x), ParameterKind::onOff, detail::flag (&detail::Record::oversample4x),   1 },
    { Parameter::power,        "power",        "Power",               0.0f,   1.0f,  1.0f,   detail::onOff (! detail::engineDefaults.powerOff),   ParameterKind::onOff, detail::flag (&detail::Record::powerOff, true), 1 },
    { Parameter::antiImd,      "antiImd",      "Anti-IMD",            0.0f,   1.0f,  1.0f,   detail::onOff (detail::engineDefaults.antiImd),      ParameterKind::onOff, detail::flag (&detail::Record::antiImd),        1 },
} };
// clang-format on

inline constexpr int numParameters = (int) parameterTable.size();

namespace detail
{
// Each row is where its enum value says, and maps to exactly one field.
constexpr bool tableFollowsTheEnum()
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& field = parameterTable[i].field;
        if ((size_t) parameterTable[i].parameter != i || (field.number == nullptr) == (field.flag == nullptr) || parameterTable[i].id == nullptr)
            return false;
    }
    return true;
}
} // namespace detail

static_assert (detail::tableFollowsTheEnum(), "every parameter's row sits at its enum value's place and names one field of the record");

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
