#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velloran::hostcheck
{

// Prints what a listener would want to know about a loaded plug-in: its
// identity, latency, and the harmonics it adds to a 1 kHz tone at -6 dBFS.
void printToneReport (const juce::PluginDescription& description, juce::AudioPluginInstance& instance);

} // namespace velloran::hostcheck
