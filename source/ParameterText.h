#pragma once

#include <juce_core/juce_core.h>

namespace velloran::parameterText
{

// How the continuous parameters show their values to hosts and users. Each
// function has JUCE's value-to-text signature and ignores the length limit.

// "38%": the value times 100, rounded half to even as juce::roundToInt does.
juce::String percent (float value, int maximumLength);

// "85": the same integer as percent, without the sign.
juce::String hundredths (float value, int maximumLength);

// "-12.0 dB": one decimal, then " dB".
juce::String decibels (float value, int maximumLength);

// Reads back what percent shows: "50%" is 0.5, while a plain number keeps
// JUCE's default meaning (the number itself, so "0.5" is 0.5 too).
float valueFromPercentText (const juce::String& text);

} // namespace velloran::parameterText
