#pragma once

#include "CommandLine.h"
#include "PluginProcessor.h"

namespace velloran::render
{

// Brings a processor to the settings of the command line as a host would: the
// saved state first, then the factory program or user preset, then each --set
// in order.
// Throws a RenderError for anything it cannot honour.
void applySettings (VelloranAudioProcessor& processor, const RenderOptions& options);

// Lays the buses out for one or two channels and prepares the processor.
void prepareProcessor (VelloranAudioProcessor& processor, int numChannels, double sampleRate, int blockSize);

} // namespace velloran::render
