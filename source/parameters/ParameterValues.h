#pragma once

#include "parameters/ParameterTable.h"

#include <array>

namespace velloran
{

// The thirteen plain parameter values, in table order: one setting of the
// plug-in, as the A/B slots, the undo history and user presets hold it.
using ParameterValues = std::array<float, numParameters>;

// What the parameters hold now.
ParameterValues readParameterValues (juce::AudioProcessorValueTreeState& parameters);

// Writes every value as one change gesture per parameter, as a user's edit.
void applyAsGestures (juce::AudioProcessorValueTreeState& parameters, const ParameterValues& values);

// Writes, as gestures, only the values that differ between `to` and `from`:
// what an undo or redo changes, leaving anything else (host automation
// since) alone.
void applyDifferencesAsGestures (juce::AudioProcessorValueTreeState& parameters, const ParameterValues& to, const ParameterValues& from);

// The value a parameter would hold for `plainValue`: clamped and snapped.
float heldValue (juce::AudioProcessorValueTreeState& parameters, Parameter parameter, float plainValue);

} // namespace velloran
