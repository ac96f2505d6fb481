/*
 * Converts parameter values to display text and percent text back to values, without keeping
 * state.
 */
#include "ParameterText.h"

namespace velloran::parameterText
{

juce::String percent (float value, int)
{
    return juce::String (juce::roundToInt (value * 100.0f)) + "%";
}

juce::String hundredths (float value, int)
{
    return juce::String (juce::roundToInt (value * 100.0f));
}

juce::String decibels (float value, int)
{
    return juce::String (value, 1) + " dB";
}

float valueFromPercentText (const juce::String& text)
{
    // Trimmed first, so "50% " still ends with its sign.
    const auto trimmed = text.trim();

    if (trimmed.endsWithChar ('%'))
        return trimmed.dropLastCharacters (1).getFloatValue() / 100.0f;

    // Here "50" gives 50, and text without a number gives 0.
    return trimmed.getFloatValue();
}

} // namespace velloran::parameterText
