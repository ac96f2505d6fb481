#include "ui/PresetMenu.h"

namespace velloran
{

namespace
{
// Item ids: the factory voicings keep theirs (index + 1), the rest never meet them.
constexpr int saveId = 100, showFolderId = 101, userPresetIds = 1000, renameIds = 2000, deleteIds = 3000;

// Whether a folder can be shown in a file browser. On Linux JUCE hands the folder
// to xdg-open in a shell it does not wait for, so a missing opener goes unnoticed.
bool canShowFolders()
{
#if JUCE_LINUX || JUCE_BSD
    for (const auto& dir : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (dir.isNotEmpty() && juce::File (dir).getChildFile ("xdg-open").existsAsFile())
            return true;
    return false;
#else
    return true;
#endif
}

// Gives the keyboard to a dialog's text field (if it has one), its text selected.
void giveFieldTheKeyboard (juce::AlertWindow& window)
{
    for (auto* child : window.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && ! field->isReadOnly())
        {
            field->setExplicitFocusOrder (1); // where the window's own focus lands
            field->setSelectAllWhenFocused (true);
            if (! field->hasKeyboardFocus (false))
                field->grabKeyboardFocus();
            return;
        }
}

// One of the menu's dialogs, in its owner's look and at its owner's scale. It asks
// for the keyboard again once it is on screen: an X11 window can only take the
// focus once it is mapped, and not every window manager gives a new window the
// focus itself.
class Dialog final : public juce::AlertWindow
{
public:
    Dialog (const juce::String& title, const juce::String& message, juce::Component& owner)
        : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, &owner)
    {
        setLookAndFeel (&owner.getLookAndFeel());
    }

    ~Dialog() override { setLookAndFeel (nullptr); }

    // A line under the fields for what is wrong with the answer, or what it will
    // do; room for two lines.
    void addNote()
    {
        note.setComponentID ("note");
        note.setFont (getLookAndFeel().getAlertWindowMessageFont());
        note.setColour (juce::Label::textColourId, findColour (juce::AlertWindow::textColourId));
        note.setJustificationType (juce::Justification::centred);
        note.setMinimumHorizontalScale (1.0f);
        note.setSize (noteWidth, juce::roundToInt (note.getFont().getHeight() * 2.6f));
        addCustomComponent (&note);
    }

    void setNote (const juce::String& newNote) { note.setText (newNote, juce::dontSendNotification); }

    // A read-only field that shows the whole text (wrapped where it must be), to
    // copy it from.
    void addCopyableText (const juce::String& id, const juce::String& content)
    {
        copyable.setComponentID (id); // no name: the dialog would write it above the field
        copyable.setMultiLine (true, true);
        copyable.setReadOnly (true);
        copyable.setFont (getLookAndFeel().getAlertWindowMessageFont());
        copyable.setText (content, false);
        const auto oneLine = juce::roundToInt (copyable.getFont().getStringWidthFloat (content)) + 2 * copyable.getLeftIndent() + 8;
        copyable.setSize (juce::jlimit (noteWidth, maximumFieldWidth, oneLine), 100);
        copyable.setSize (copyable.getWidth(), copyable.getTextHeight() + 2 * copyable.getTopIndent() + 4);
        addCustomComponent (&copyable);
    }

    // The button that reads `label`.
    juce::Button* findButton (const juce::String& label)
    {
        for (auto* child : getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == label)
                return button;
        return nullptr;
    }

private:
    static constexpr int noteWidth = 320, maximumFieldWidth = 640;
    juce::Label note;
    juce::TextEditor copyable;

    void broughtToFront() override { giveFieldTheKeyboard (*this); }
};

// What the name dialog says under its field: the file name, when it cannot be the
// name as typed.
juce::String fileNameNote (const juce::String& typed)
{
    const auto name = UserPresetStore::nameFor (typed);
    const auto fileName = UserPresetStore::fileNameFor (typed);
    if (name.isEmpty() || fileName == name + presetFileExtension)
        return {};
    return "Its file is named \"" + fileName + "\": file names cannot hold all of it.";
}
} // namespace

PresetMenu::PresetMenu (PresetMenuModel& m, juce::Component& selectorToUse, std::function<void (int)> choose, UserPresetStore presets)
    : model (m),
      selector (selectorToUse),
      chooseProgram (std::move (choose)),
      store (std::move (presets))
{
}

PresetMenu::~PresetMenu() = default;

void PresetMenu::fill (juce::PopupMenu& menu)
{
    menu.clear();
    addPrograms (menu);
    addUserPresets (menu);
}

void PresetMenu::addPrograms (juce::PopupMenu& menu)
{
    // Each voicing applies itself when picked, also the one the box already shows
    // (the box itself only reports a change), so a user can go back to it after editing.
    const bool voicingPlays = model.getUserPresetPlaying().isEmpty();
    const int current = model.getCurrentProgram();
    for (int i = 0; i < model.getNumPrograms(); ++i)
        menu.addItem (juce::PopupMenu::Item (model.getProgramName (i))
                          .setID (i + 1)
                          .setTicked (voicingPlays && i == current)
                          .setAction ([this, i] { chooseProgram (i); }));
}

void PresetMenu::addUserPresets (juce::PopupMenu& menu)
{
    menu.addSeparator();
    menu.addItem (juce::PopupMenu::Item (saveCommand).setID (saveId).setAction ([this] { askToSave(); }));

    const auto entries = store.list();
    if (entries.empty())
        return;

    menu.addSectionHeader ("User presets");
    const auto playing = model.getUserPresetPlaying();
    juce::PopupMenu renameMenu, deleteMenu;
    int n = 0;
    for (const auto& entry : entries)
    {
        const auto label = entry.isUsable() ? entry.name : entry.name + "  -  unusable: " + entry.problem.trimCharactersAtEnd (".");
        menu.addItem (juce::PopupMenu::Item (label)
                          .setID (userPresetIds + n)
                          .setEnabled (entry.isUsable())
                          .setTicked (entry.isUsable() && entry.name == playing)
                          .setAction ([this, entry] { load (entry); }));
        renameMenu.addItem (juce::PopupMenu::Item (entry.name)
                                .setID (renameIds + n)
                                .setAction ([this, name = entry.name]
                                            { askForName ("Rename preset", name, [this, name] (const juce::String& newName) { rename (name, newName); }); }));
        deleteMenu.addItem (juce::PopupMenu::Item (entry.name).setID (deleteIds + n).setAction ([this, name = entry.name] { remove (name); }));
        ++n;
    }
    menu.addSeparator();
    menu.addSubMenu ("Rename", renameMenu);
    menu.addSubMenu ("Delete", deleteMenu);
    menu.addItem (juce::PopupMenu::Item (showFolderCommand).setID (showFolderId).setAction ([this] { showFolder(); }));
}

void PresetMenu::load (const UserPresetStore::Entry& entry)
{
    const auto problem = model.loadPresetFile (entry.file);
    if (problem.isNotEmpty())
        tell ("Preset not loaded", "\"" + entry.name + "\" was not loaded: " + problem);
}

void PresetMenu::askToSave()
{
    askForName ("Save preset", {}, [this] (const juce::String& name) { saveAs (name); });
}

void PresetMenu::saveAs (const juce::String& typedName)
{
    const auto text = model.createPresetText();
    const auto outcome = store.save (typedName, text);
    if (outcome == UserPresetStore::Outcome::done)
    {
        model.setUserPresetPlaying (UserPresetStore::nameFor (typedName));
        return;
    }
    if (outcome != UserPresetStore::Outcome::nameTaken)
    {
        tell ("Preset not saved", describe (outcome, typedName));
        return;
    }

    // The question names the preset that exists, in its own spelling; it keeps that name.
    const auto existing = store.find (UserPresetStore::nameFor (typedName));
    const auto name = existing ? existing->name : UserPresetStore::nameFor (typedName);
    confirm ("Replace preset?", "A preset named \"" + name + "\" exists. Replace it?", "Replace",
             [this, typedName, text, name]
             {
                 const auto replaced = store.save (typedName, text, UserPresetStore::Existing::replace);
                 if (replaced == UserPresetStore::Outcome::done)
                     model.setUserPresetPlaying (name);
                 else
                     tell ("Preset not saved", describe (replaced, typedName));
             });
}

void PresetMenu::rename (const juce::String& name, const juce::String& newTypedName)
{
    const auto outcome = store.rename (name, newTypedName);
    if (outcome != UserPresetStore::Outcome::done)
    {
        tell ("Preset not renamed", describe (outcome, newTypedName));
        return;
    }
    model.userPresetRenamed (name, UserPresetStore::nameFor (newTypedName));
}

void PresetMenu::remove (const juce::String& name)
{
    confirm ("Delete preset?", "Delete the preset \"" + name + "\"?", "Delete",
             [this, name]
             {
                 if (store.remove (name) != UserPresetStore::Outcome::done)
                     tell ("Preset not deleted", "\"" + name + "\" could not be deleted.");
                 else
                     model.userPresetRenamed (name, {}); // the selector shows the program again
             });
}

void PresetMenu::showFolder()
{
    const auto& folder = store.getFolder();
    folder.createDirectory();
    if (canShowFolders() && folder.startAsProcess())
        return;

    // Say where the folder is instead, in a field the path can be copied from.
    auto window = std::make_unique<Dialog> ("Preset folder", "No file browser could be opened. Your presets are in this folder:", selector);
    window->addCopyableText ("folder", folder.getFullPathName());
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    show (std::move (window), [] (int) {});
}

//==============================================================================
void PresetMenu::askForName (const juce::String& title, const juce::String& initial, std::function<void (const juce::String&)> then)
{
    auto window = std::make_unique<Dialog> (title, "Name:", selector);
    window->addTextEditor ("name", initial);
    window->addNote();
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    auto* field = window->getTextEditor ("name");
    auto* dialogShown = window.get();

    // The note follows what is typed; a name that leaves nothing to name a file
    // with keeps the dialog open, saying why, with what was typed.
    field->onTextChange = [dialogShown, field] { dialogShown->setNote (fileNameNote (field->getText())); };
    field->onTextChange();
    window->findButton ("OK")->onClick = [dialogShown, field]
    {
        if (UserPresetStore::nameFor (field->getText()).isNotEmpty())
        {
            dialogShown->exitModalState (1);
            return;
        }
        dialogShown->setNote (field->getText().trim().isEmpty() ? "Type a name for the preset."
                                                                : "\"" + field->getText().trim() + "\" leaves nothing to name a file with.");
        field->grabKeyboardFocus();
    };
    show (std::move (window),
          [field, then] (int result)
          {
              if (result != 0)
                  then (field->getText());
          });
}

void PresetMenu::confirm (const juce::String& title, const juce::String& message, const juce::String& action, std::function<void()> then)
{
    auto window = std::make_unique<Dialog> (title, message, selector);
    window->addButton (action, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    show (std::move (window),
          [then] (int result)
          {
              if (result != 0)
                  then();
          });
}

void PresetMenu::tell (const juce::String& title, const juce::String& message)
{
    auto window = std::make_unique<Dialog> (title, message, selector);
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    show (std::move (window), [] (int) {});
}

// Shows a dialog owned here: its text field (if any)
// has the keyboard, and it closes when the menu goes with its editor. The result
// reaches `onResult` only while the dialog still exists, so never after that.
void PresetMenu::show (std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> onResult)
{
    dialog = std::move (window);
    juce::Component::SafePointer<juce::AlertWindow> shown (dialog.get());
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [this, shown, onResult] (int result)
                                 {
                                     if (shown == nullptr)
                                         return;
                                     // Closed before the result is used: the result may open the next dialog.
                                     const auto closing = std::move (dialog);
                                     closing->setVisible (false);
                                     onResult (result);
                                 }),
                             false);

    // The keyboard goes to the text field as the dialog opens, its text selected.
    giveFieldTheKeyboard (*dialog);
}

juce::String PresetMenu::describe (UserPresetStore::Outcome outcome, const juce::String& typedName) const
{
    switch (outcome)
    {
        case UserPresetStore::Outcome::nameUnusable: return "\"" + typedName + "\" leaves nothing to name a file with.";
        case UserPresetStore::Outcome::nameTaken:
        {
            const auto existing = store.find (UserPresetStore::nameFor (typedName));
            return "Another preset is named \"" + (existing ? existing->name : UserPresetStore::nameFor (typedName)) + "\".";
        }
        case UserPresetStore::Outcome::notFound: return "The preset is gone.";
        case UserPresetStore::Outcome::fileError: return "The preset folder could not be written.";
        case UserPresetStore::Outcome::done: break;
    }
    return {};
}

} // namespace velloran
