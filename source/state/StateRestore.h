#pragma once

#include "parameters/ParameterValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace velloran
{

// Readies the tree read from a saved-state block for the parameter tree's
// replaceState, so that a restore follows the product's rules where JUCE 7's
// parameter tree alone would not:
// - a parameter the block does not mention keeps its current value (JUCE
//   would reset it to its default);
// - each parameter's child carries the value the parameter will hold, snapped
//   and within range, so that the next save writes exactly that (JUCE writes
//   back only values that change); a missing value means the default, and a
//   value text that reads as NaN counts as 0;
// - of an attribute repeated in a malformed block, only the first counts (the
//   tree reads the first but would write back the last).
void prepareRestoredState (juce::ValueTree& restored, const juce::Array<juce::AudioProcessorParameter*>& parameters);

// The values the parameters take from a tree readied above (the last child
// with an id wins, as in the parameter tree); `current` for any it lacks.
ParameterValues restoredValues (const juce::ValueTree& prepared, ParameterValues current);

} // namespace velloran
