#pragma once

#include "settings/CompareSlots.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace velloran
{

// The one place that writes and reads the plug-in's saved state and the
// settings of its preset files, every format version included.

// What a saved state brings back.
struct SavedState
{
    juce::ValueTree parameters; // the parameter tree, readied for its replaceState
    int program = 0;            // the factory program it shows ("selectedPreset")
    CompareSlots::Memory slots; // the A/B slots ("A active, B untouched" when it holds none)
    int version = 1;            // the format version it was written in
};

// The block a host keeps: the parameter tree's copy, the program, the slots
// (while B holds settings) and this build's format version.
juce::MemoryBlock writeStateBlock (juce::ValueTree parameterState, int program, const CompareSlots::Memory& slots);

// The text of a user preset file: the same without slots, an element a line.
juce::String writePresetText (juce::ValueTree parameterState, int program);

// Reads a block written by any version: a newer one's additions are left
// aside. Nothing when the plug-in does not recognise the block (see
// readStateBlock). A block that names no program shows `programIfMissing`;
// the parameters give the values' ranges and steps.
std::optional<SavedState> readSavedState (const void* data, int sizeInBytes, juce::AudioProcessorValueTreeState& parameters, int programIfMissing);

} // namespace velloran
