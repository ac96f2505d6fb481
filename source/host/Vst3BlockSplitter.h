#pragma once

#include "host/Vst3HostValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// JUCE 7's VST3 wrapper (checked with 7.0.5) copies each block into scratch
// buffers of exactly the size announced in setupProcessing and writes past
// them when a host sends more. Other JUCE versions are not verified to need
// (or to tolerate) the splitter in front of their wrapper, so it stands in
// only for JUCE 7; the host check's long-block test keeps proving it.
#define VELLORAN_SPLIT_LONG_VST3_BLOCKS (JUCE_MAJOR_VERSION == 7)

#if VELLORAN_SPLIT_LONG_VST3_BLOCKS

namespace velloran
{

// Stands in front of the VST3 wrapper's audio interface so that a host which
// sends a longer block than it announced in setupProcessing is served in
// pieces of the announced size. JUCE 7's wrapper copies each block into
// scratch buffers of exactly the announced size and would write past them.
// Blocks within the announced size go straight through. After each block,
// hostValues adds what the host must hear besides (see Vst3HostValues).
class Vst3BlockSplitter
{
public:
    Vst3BlockSplitter (juce::AudioProcessor& processor, Vst3HostValues& hostValues);
    ~Vst3BlockSplitter();

    // For juce::VST3ClientExtensions::queryIAudioProcessor: answers the query
    // for the audio processor interface with the splitter, anything else with
    // "not here" (-1, so the wrapper answers it).
    int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** obj);

private:
    struct Guard;
    std::unique_ptr<Guard> guard;
};

} // namespace velloran

#endif
