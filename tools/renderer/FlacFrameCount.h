#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace velloran::render
{

// A FLAC file's stream info, read with the FLAC library (not built for Windows).
struct FlacStreamInfo
{
    int numChannels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    juce::int64 framesClaimed = 0;
};

// Nothing when the file has no readable stream info.
std::optional<FlacStreamInfo> readFlacStreamInfo (const juce::File& file);

// The frames of audio that really decode, whatever the stream info claims;
// decoding stops at the first error it cannot get past. Nothing when a frame
// disagrees with the stream info on channels or sample size, or holds samples
// larger than that size.
std::optional<juce::int64> countFlacFrames (const juce::File& file);

} // namespace velloran::render
