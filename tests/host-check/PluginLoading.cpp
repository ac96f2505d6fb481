#include "PluginLoading.h"

namespace velloran::hostcheck
{

namespace
{
PluginHost::Loaded instantiate (juce::AudioPluginFormat& format, const juce::String& fileOrIdentifier, double sampleRate, int blockSize)
{
    PluginHost::Loaded loaded;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, fileOrIdentifier);

    if (found.isEmpty())
    {
        loaded.error = "no " + format.getName() + " plug-in found for " + fileOrIdentifier;
        return loaded;
    }

    // Copied, because the list owns its descriptions and deletes them on return.
    loaded.description = *found[0];
    loaded.instance = format.createInstanceFromDescription (loaded.description, sampleRate, blockSize, loaded.error);
    return loaded;
}
}

PluginHost::Loaded PluginHost::loadVst3 (const juce::File& bundle, double sampleRate, int blockSize)
{
#if JUCE_WINDOWS
    // JUCE 7's VST3 hosting on Windows loads the module file it is given; a DAW
    // finds that file in the bundle's folder for its architecture, as done here.
    if (bundle.isDirectory())
        return instantiate (vst3, bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName()).getFullPathName(), sampleRate, blockSize);
#endif
    return instantiate (vst3, bundle.getFullPathName(), sampleRate, blockSize);
}

#if JUCE_PLUGINHOST_LV2
PluginHost::Loaded PluginHost::loadLv2 (const juce::String& uri, const juce::File& lv2Bundle, double sampleRate, int blockSize)
{
    // JUCE's LV2 hosting has read the default folders (~/.lv2 among them) already.
    if (lv2Bundle != juce::File() && ! lv2.getDefaultLocationsToSearch().isFileInPath (lv2Bundle, false) &&
        ! searchedLv2Folders.contains (lv2Bundle.getParentDirectory().getFullPathName()))
    {
        searchedLv2Folders.add (lv2Bundle.getParentDirectory().getFullPathName());
        lv2.searchPathsForPlugins (juce::FileSearchPath (lv2Bundle.getParentDirectory().getFullPathName()), false, false);
    }

    return instantiate (lv2, uri, sampleRate, blockSize);
}
#endif

} // namespace velloran::hostcheck
