#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velloran::hostcheck
{

// JUCE's own VST3 and LV2 hosting; keeps the formats alive for as long as the
// instances they create.
class PluginHost
{
public:
    struct Loaded
    {
        juce::PluginDescription description;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::String error;
    };

    Loaded loadVst3 (const juce::File& bundle, double sampleRate, int blockSize);

    // Loads by URI; when lv2Bundle is given, its folder is searched as well as
    // the default LV2 locations.
#if JUCE_PLUGINHOST_LV2
    Loaded loadLv2 (const juce::String& uri, const juce::File& lv2Bundle, double sampleRate, int blockSize);
#endif

private:
    juce::VST3PluginFormat vst3;
#if JUCE_PLUGINHOST_LV2
    juce::LV2PluginFormat lv2;
    juce::StringArray searchedLv2Folders;
#endif
};

} // namespace velloran::hostcheck
