#pragma once

#include "CheckLog.h"

namespace velloran::hostcheck
{

// Reads the LV2 bundle's manifest.ttl and dsp.ttl as text: the plug-in URI,
// its class, the 13 parameters with their labels, ranges and value types,
// the latency port and the seven presets.
void checkLv2Turtle (const juce::File& bundle, const juce::String& uri, CheckLog& log);

} // namespace velloran::hostcheck
