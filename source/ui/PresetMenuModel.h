#pragma once

#include <juce_core/juce_core.h>

namespace velloran
{

// What the voicing selector's menu needs of the plug-in: the host's programs (the
// factory voicings), which one or which user preset plays, a preset file's text
// for the settings that play, and loading one. The processor provides it.
// Message thread.
class PresetMenuModel
{
public:
    virtual ~PresetMenuModel() = default;

    virtual int getNumPrograms() = 0;
    virtual const juce::String getProgramName (int index) = 0;
    virtual int getCurrentProgram() = 0;

    virtual juce::String getUserPresetPlaying() const = 0;
    virtual void setUserPresetPlaying (const juce::String& name) = 0;
    // A user preset got another name, or none when it was deleted: wherever
    // the old one is remembered as playing (now, or in the undo steps), the
    // new one takes its place.
    virtual void userPresetRenamed (const juce::String& oldName, const juce::String& newName) = 0;

    // The text a preset file holds for the settings that play now.
    virtual juce::String createPresetText() = 0;
    // Loads a preset file like a program; why it cannot be used, or empty when loaded.
    virtual juce::String loadPresetFile (const juce::File& file) = 0;
};

} // namespace velloran
