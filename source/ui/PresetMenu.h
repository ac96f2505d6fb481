#pragma once

#include "UserPresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velloran
{

class VelloranAudioProcessor;

// The voicing selector's menu: the seven factory voicings, then "Save preset...",
// the user's presets (an unusable file greyed, with the reason), their renaming and
// deletion, and "Show folder". Built anew each time the menu opens, so it lists the
// folder as it is. Loading a user preset applies it like a program.
class PresetMenu
{
public:
    PresetMenu (VelloranAudioProcessor& processor, std::function<void (int)> chooseFactoryVoicing, UserPresetStore store = UserPresetStore());

    // The whole menu, the preset folder read as it is now.
    void fill (juce::PopupMenu& menu);

    // Only the factory voicings: enough for the box to show the current one
    // without reading the preset folder.
    void addFactoryVoicings (juce::PopupMenu& menu);

    // The dialogs' steps, also for tests: save under a typed name (asking before
    // replacing another preset), rename, delete.
    void saveAs (const juce::String& typedName);
    void rename (const juce::String& name, const juce::String& newTypedName);
    void remove (const juce::String& name);

    const UserPresetStore& getStore() const noexcept { return store; }

private:
    VelloranAudioProcessor& processor;
    std::function<void (int)> chooseFactoryVoicing;
    UserPresetStore store;

    void addUserPresets (juce::PopupMenu& menu);
    void askForName (const juce::String& title, const juce::String& initial, std::function<void (const juce::String&)> then);
    void load (const UserPresetStore::Entry& entry);
    static void tell (const juce::String& title, const juce::String& message);
    static juce::String describe (UserPresetStore::Outcome outcome, const juce::String& typedName);

    JUCE_DECLARE_NON_COPYABLE (PresetMenu)
};

} // namespace velloran
