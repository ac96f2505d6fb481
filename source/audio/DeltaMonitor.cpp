#include "audio/DeltaMonitor.h"

#include "audio/DelayedInputFade.h"

namespace velloran
{

void DeltaMonitor::prepare (double sampleRate, int maximumBlockSize)
{
    fade.prepare (sampleRate, maximumBlockSize);
}

void DeltaMonitor::apply (float* const* channels, int numChannels, int numSamples, const DelayedInput& dry, int latencySamples, bool on) noexcept
{
    fadeDelayedInput (fade, on, channels, numChannels, numSamples, dry, latencySamples,
                      [] (float output, float input, float gain) { return output - gain * input; });
}

} // namespace velloran
