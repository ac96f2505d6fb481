#pragma once

#include "CheckLog.h"
#include "HostedParameters.h"
#include "PluginLoading.h"

#include <functional>

namespace velloran::hostcheck
{

// Loads a fresh hosted instance of the built plug-in at the given rate and block size.
using InstanceFactory = std::function<PluginHost::Loaded (double sampleRate, int blockSize)>;

// Compares what a host sees of the plug-in with the in-process processor:
// identity, buses, the 13 parameters, programs, latency, tail, and the audio
// of a test signal, sample for sample, in several settings.
void compareWithInProcessProcessor (Format format, const InstanceFactory& load, CheckLog& log);

} // namespace velloran::hostcheck
