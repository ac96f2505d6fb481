#pragma once

#include "CheckLog.h"
#include "HostedComparison.h"

namespace velloran::hostcheck
{

// The blocks a host saved with a released version (tests/state/fixtures):
// restored in a new instance of the built plug-in, the host reads the values
// the release restored and hears the same audio.
void checkReleaseFixtures (Format format, const InstanceFactory& load, const juce::File& folder, CheckLog& log);

} // namespace velloran::hostcheck
