#pragma once

#include "parameters/ParameterTable.h"

#include <juce_core/juce_core.h>

namespace velloran::parameterText
{

// How the continuous parameters show their values to hosts and users, and
// read back what a user types.

// "38%": the value times 100, rounded half to even as juce::roundToInt does.
juce::String percent (float value, int maximumLength);

// "85": the same integer as percent, without the sign.
juce::String hundredths (float value, int maximumLength);

// "-12.0 dB": one decimal, then " dB".
juce::String decibels (float value, int maximumLength);

// The text of a plain value ("On" / "Off" for a switch).
juce::String toText (ParameterKind kind, float value);

// The plain value a user means by the text:
// - percent and hundredths: "85", "85%" and "85 %" are 0.85 (the number as
//   shown, in hundredths), and so is "0.85" (a number with a decimal point,
//   at most 1, is the value itself); "1" is 0.01 and "1.0" is 1;
// - decibels: "-3", "-3 dB", "-3dB" and "-3 db" are -3;
// - onOff: "on", "yes", "true" and any whole number but 0 are 1; "off", "no",
//   "false" and "0" are 0.
// The host clamps and snaps what this returns into the range.
float fromText (ParameterKind kind, const juce::String& text);

// True when the text has one of the forms fromText describes (a number is
// digits with an optional sign and decimal point); anything else is a typo
// that a tool which cannot show the result should refuse.
bool isReadable (ParameterKind kind, const juce::String& text);

} // namespace velloran::parameterText
