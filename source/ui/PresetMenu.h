#pragma once

#include "settings/UserPresetStore.h"
#include "ui/PresetMenuModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace velloran
{

// The voicing selector's menu: the factory voicings (the host's programs), then "Save preset...",
// the user's presets (an unusable file greyed, with the reason), their renaming and
// deletion, and "Show folder". Built anew each time the menu opens, so it lists the
// folder as it is; only what plays is ticked, never a command. Loading a user
// preset applies it like a program. Its dialogs take the selector's look and
// close with it.
class PresetMenu
{
public:
    PresetMenu (PresetMenuModel& model, juce::Component& selector, std::function<void (int)> chooseProgram, UserPresetStore store = UserPresetStore());
    ~PresetMenu();

    // The whole menu, the preset folder read as it is now.
    void fill (juce::PopupMenu& menu);

    // Only the programs (the factory voicings): enough for the box to show the current one
    // without reading the preset folder.
    void addPrograms (juce::PopupMenu& menu);

    // What the menu's commands do, also for tests: ask for a name and save
    // (asking before replacing another preset), rename, delete, show the folder.
    void askToSave();
    void saveAs (const juce::String& typedName);
    void rename (const juce::String& name, const juce::String& newTypedName);
    void remove (const juce::String& name);
    void showFolder();

    // The dialog open now (one at a time), or null.
    juce::AlertWindow* getDialog() const noexcept { return dialog.get(); }

    const UserPresetStore& getStore() const noexcept { return store; }

    // The menu's texts for the commands, so tests find them.
    static constexpr const char* saveCommand = "Save preset...";
    static constexpr const char* showFolderCommand = "Show folder";

private:
    PresetMenuModel& model;
    juce::Component& selector;
    std::function<void (int)> chooseProgram;
    UserPresetStore store;
    std::unique_ptr<juce::AlertWindow> dialog;

    void addUserPresets (juce::PopupMenu& menu);
    void load (const UserPresetStore::Entry& entry);
    void askForName (const juce::String& title, const juce::String& initial, std::function<void (const juce::String&)> then);
    void confirm (const juce::String& title, const juce::String& message, const juce::String& action, std::function<void()> then);
    void tell (const juce::String& title, const juce::String& message);
    void show (std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> onResult);
    juce::String describe (UserPresetStore::Outcome outcome, const juce::String& typedName) const;

    JUCE_DECLARE_NON_COPYABLE (PresetMenu)
};

} // namespace velloran
