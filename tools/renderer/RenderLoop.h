#pragma once

#include "PluginProcessor.h"

#include <functional>

namespace velloran::render
{

// Called now and then with the fraction of the render done (0 to 1).
using ProgressCallback = std::function<void (double)>;

// Runs `audio` in place through a prepared processor in blocks of `blockSize`.
// With `compensateLatency` the first getLatencySamples() output samples are
// skipped and the input is continued with zeros, so that the output lines up
// with the input sample for sample and keeps its length.
void renderThroughProcessor (VelloranAudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize, bool compensateLatency,
                             const ProgressCallback& progress = {});

} // namespace velloran::render
