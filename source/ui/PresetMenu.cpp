/*
 * Menu items carry their own actions, so a pick runs straight from the menu and no chosen ID is
 * looked up here. The processor turns its state into text and loads preset files, the store works
 * on the preset folder, and the outcomes it returns become message boxes, with success left
 * silent. The dialogs are asynchronous: a method that opens one returns before the user answers,
 * and the rest runs in a callback. Actions and callbacks hold `this`, so the PresetMenu must
 * outlive an open menu or dialog.
 */
#include "PresetMenu.h"

#include "PluginProcessor.h"
#include "VelloranEngine.h"

namespace velloran
{

PresetMenu::PresetMenu (VelloranAudioProcessor& p, std::function<void (int)> choose, UserPresetStore presets)
    : processor (p),
      chooseFactoryVoicing (std::move (choose)),
      store (std::move (presets))
{
}

void PresetMenu::fill (juce::PopupMenu& menu)
{
    // Without this, filling the same menu again would append a second copy of the whole list.
    menu.clear();
    addFactoryVoicings (menu);
    addUserPresets (menu);
}

void PresetMenu::addFactoryVoicings (juce::PopupMenu& menu)
{
    // Each voicing applies itself when picked, also the one the box already shows
    // (the box itself only reports a change), so a user can go back to it after editing.
    const auto& presets = dsp::VelloranEngine::getFactoryPresets();
    // IDs start at 1 because a popup menu reports 0 when nothing was picked, while the action
    // passes the plain index: the third voicing has ID 3 and calls chooseFactoryVoicing (2).
    for (size_t i = 0; i < presets.size(); ++i)
        menu.addItem (juce::PopupMenu::Item (presets[i].name).setID ((int) i + 1).setAction ([this, index = (int) i] { chooseFactoryVoicing (index); }));
}

void PresetMenu::addUserPresets (juce::PopupMenu& menu)
{
    menu.addSeparator();
    menu.addItem (
        juce::PopupMenu::Item ("Save preset...").setAction ([this] { askForName ("Save preset", {}, [this] (const juce::String& name) { saveAs (name); }); }));

    const auto entries = store.list();
    // With no user presets the menu ends at "Save preset...": the header, the submenus and the
    // folder item are all left out.
    if (entries.empty())
        return;

    menu.addSectionHeader ("User presets");
    juce::PopupMenu renameMenu, deleteMenu;
    // One pass fills three menus. The actions run after this function has returned and `entries`
    // is gone, so they capture copies. An unusable file is greyed in the main list only; its
    // rename and delete items stay enabled.
    for (const auto& entry : entries)
    {
        const auto label = entry.isUsable() ? entry.name : entry.name + "  (" + entry.problem + ")";
        menu.addItem (juce::PopupMenu::Item (label).setEnabled (entry.isUsable()).setAction ([this, entry] { load (entry); }));
        renameMenu.addItem (juce::PopupMenu::Item (entry.name)
                                .setAction ([this, name = entry.name]
                                            { askForName ("Rename preset", name, [this, name] (const juce::String& newName) { rename (name, newName); }); }));
        deleteMenu.addItem (juce::PopupMenu::Item (entry.name).setAction ([this, name = entry.name] { remove (name); }));
    }
    menu.addSeparator();
    menu.addSubMenu ("Rename", renameMenu);
    menu.addSubMenu ("Delete", deleteMenu);
    menu.addItem (juce::PopupMenu::Item ("Show folder")
                      .setAction (
                          [this]
                          {
                              // The folder can vanish between the listing and the click, so it is
                              // created again if needed before it is opened.
                              store.getFolder().createDirectory();
                              store.getFolder().startAsProcess();
                          }));
}

void PresetMenu::load (const UserPresetStore::Entry& entry)
{
    // An empty text means the preset was loaded; otherwise it is the reason shown to the user.
    const auto problem = processor.loadPresetFile (entry.file);
    if (problem.isNotEmpty())
        tell ("Preset not loaded", "\"" + entry.name + "\" was not loaded: " + problem);
}

void PresetMenu::saveAs (const juce::String& typedName)
{
    // Taken before any question is asked, so a confirmed replacement writes the state as it was
    // when the name was given, not as it is when the user answers.
    const auto text = processor.createPresetText();
    const auto outcome = store.save (typedName, text);
    // A taken name is the one outcome that leads to a question; the others end here, with a
    // message unless the save is done.
    if (outcome != UserPresetStore::Outcome::nameTaken)
    {
        if (outcome != UserPresetStore::Outcome::done)
            tell ("Preset not saved", describe (outcome, typedName));
        return;
    }

    const auto name = UserPresetStore::nameFor (typedName);
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::QuestionIcon, "Replace preset?", "A preset named \"" + name + "\" exists. Replace it?", "Replace", "Cancel", nullptr,
        juce::ModalCallbackFunction::create (
            [this, typedName, text] (int result)
            {
                // Cancel gives 0 and leaves the existing preset alone. The second save can fail as
                // well, so its outcome is checked again.
                if (result != 0)
                    if (const auto replaced = store.save (typedName, text, UserPresetStore::Existing::replace); replaced != UserPresetStore::Outcome::done)
                        tell ("Preset not saved", describe (replaced, typedName));
            }));
}

void PresetMenu::rename (const juce::String& name, const juce::String& newTypedName)
{
    // Unlike in saveAs, a taken name is simply reported here: renaming never asks to replace
    // another preset.
    const auto outcome = store.rename (name, newTypedName);
    if (outcome != UserPresetStore::Outcome::done)
        tell ("Preset not renamed", describe (outcome, newTypedName));
}

void PresetMenu::remove (const juce::String& name)
{
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Delete preset?", "Delete the preset \"" + name + "\"?", "Delete", "Cancel",
                                        nullptr,
                                        juce::ModalCallbackFunction::create (
                                            [this, name] (int result)
                                            {
                                                // The result is tested first, so the store is not
                                                // touched after a cancel.
                                                if (result != 0 && store.remove (name) != UserPresetStore::Outcome::done)
                                                    tell ("Preset not deleted", "\"" + name + "\" could not be deleted.");
                                            }));
}

void PresetMenu::askForName (const juce::String& title, const juce::String& initial, std::function<void (const juce::String&)> then)
{
    // Not leaked: the last argument of enterModalState makes the window delete itself once
    // dismissed, after the callback has read its text. The editor's key "name" must be the same in
    // both places.
    auto* window = new juce::AlertWindow (title, "Name:", juce::MessageBoxIconType::NoIcon);
    window->addTextEditor ("name", initial);
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [window, then] (int result)
                                 {
                                     if (result != 0)
                                         then (window->getTextEditorContents ("name"));
                                 }),
                             true);
}

void PresetMenu::tell (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

juce::String PresetMenu::describe (UserPresetStore::Outcome outcome, const juce::String& typedName)
{
    // Callers handle `done` before they come here, so the empty text is only a fallback.
    switch (outcome)
    {
        case UserPresetStore::Outcome::nameUnusable: return "\"" + typedName + "\" leaves nothing to name a file with.";
        case UserPresetStore::Outcome::nameTaken: return "Another preset is named \"" + UserPresetStore::nameFor (typedName) + "\".";
        case UserPresetStore::Outcome::notFound: return "The preset is gone.";
        case UserPresetStore::Outcome::fileError: return "The preset folder could not be written.";
        case UserPresetStore::Outcome::done: break;
    }
    return {};
}

} // namespace velloran
