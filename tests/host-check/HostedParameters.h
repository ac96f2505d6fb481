#pragma once

#include "PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace velloran::hostcheck
{

enum class Format
{
    vst3,
    lv2
};

// The hosted parameters that stand for the processor's own, in the
// processor's index order. A VST3 host lists them in that order by name;
// JUCE's LV2 hosting lists them sorted by URI, so they are found by id there.
// A format may add parameters of its own (bypass, program): their names go to
// extras. Stops at the first parameter it cannot find.
juce::Array<juce::AudioProcessorParameter*> matchParameters (Format format, juce::AudioProcessor& hosted, juce::AudioProcessor& reference,
                                                             juce::StringArray& extras);

// The normalised value of each parameter, as the host reads it.
std::vector<float> readBack (const juce::Array<juce::AudioProcessorParameter*>& parameters);

// Sets the parameter at the processor's index on both, normalised.
void setNormalised (Format format, juce::AudioProcessor& hosted, VelloranAudioProcessor& reference, int index, float value);

// The host's index of the program with this name, or -1 (JUCE's LV2 hosting
// orders presets its own way).
int hostProgramIndex (juce::AudioProcessor& hosted, const juce::String& name);

// A normalised value on the parameter's own grid (its interval, or 0 and 1 for
// a switch), so that every format carries it to the plug-in without rounding
// it to a different step. u is in 0..1.
float gridValue (const juce::AudioProcessorParameter& parameter, float u);

} // namespace velloran::hostcheck
