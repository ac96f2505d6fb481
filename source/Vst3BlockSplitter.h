#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velloran
{

// Stands in front of the VST3 wrapper's audio interface so that a host which
// sends a longer block than it announced in setupProcessing is served in
// pieces of the announced size. JUCE 7's wrapper copies each block into
// scratch buffers of exactly the announced size and would write past them.
// Blocks within the announced size go straight through.
class Vst3BlockSplitter
{
public:
    explicit Vst3BlockSplitter (juce::AudioProcessor& processor);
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
