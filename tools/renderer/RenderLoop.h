#pragma once

#include "PluginProcessor.h"

#include <functional>

namespace velloran::render
{

// Called now and then with the fraction of the render done (0 to 1).
using ProgressCallback = std::function<void (double)>;

// Fills the start of the buffer with up to `count` frames of input and returns
// how many there were: fewer only at the input's end.
using ReadInput = std::function<int (juce::AudioBuffer<float>&, int count)>;

// Takes `count` frames of output from `start` in the buffer.
using WriteOutput = std::function<void (const juce::AudioBuffer<float>&, int start, int count)>;

// Runs the input through a prepared processor in blocks of `blockSize`, as a
// host would, holding only a block at a time. The output has the input's
// length. With `compensateLatency` the first getLatencySamples() output
// samples are skipped and the input is continued with zeros, so that the
// output lines up with the input sample for sample. `expectedLength` is only
// for the progress.
void renderStream (VelloranAudioProcessor& processor, int numChannels, const ReadInput& readInput, const WriteOutput& writeOutput, int blockSize,
                   bool compensateLatency, juce::int64 expectedLength, const ProgressCallback& progress = {});

// The same for audio in memory, rendered in place.
void renderThroughProcessor (VelloranAudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize, bool compensateLatency,
                             const ProgressCallback& progress = {});

} // namespace velloran::render
