/*
 * Gives JUCE's standalone window its own options menu, with the saving and resetting behind it.
 * Menu, file chooser and question box return at once and deliver the answer later in a callback,
 * by which time the window may have closed. The menu and reset callbacks therefore check a
 * SafePointer first, while the save callback works through the plug-in holder, which owns the
 * chooser.
 */
#include "standalone/StandaloneWindow.h"

#include "PluginProcessor.h"

namespace velloran
{

// The last argument, false, leaves the settings in the caller's ownership: the window must not
// delete them.
StandaloneWindow::StandaloneWindow (juce::PropertySet* settings)
    : juce::StandaloneFilterWindow (juce::JUCEApplication::getInstance()->getApplicationName(),
                                    juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), settings, false)
{
}

juce::File StandaloneWindow::suggestedStateFile (const juce::File& lastFile)
{
    auto folder = lastFile.isDirectory() ? lastFile : lastFile.getParentDirectory();

    // Each pass replaces the folder only while it does not exist: a deleted last folder gives the
    // documents, and home is used when those are missing too.
    for (const auto fallback : { juce::File::userDocumentsDirectory, juce::File::userHomeDirectory })
        if (! folder.isDirectory())
            folder = juce::File::getSpecialLocation (fallback);

    return folder.getChildFile (stateFileName);
}

void StandaloneWindow::buttonClicked (juce::Button*)
{
    const SafePointer<StandaloneWindow> window (this);
    // Wraps a member function for a menu item so that it does nothing once the window has gone.
    // The pointer is copied into the closure, which outlives this call.
    const auto call = [window] (void (StandaloneWindow::*action)())
    {
        return [window, action]
        {
            if (window != nullptr)
                (window->*action)();
        };
    };

    juce::PopupMenu menu;
    menu.addItem ("Audio Settings...",
                  [window]
                  {
                      if (window != nullptr)
                          window->pluginHolder->showAudioSettingsDialog();
                  });
    menu.addSeparator();
    menu.addItem ("Save current state...", call (&StandaloneWindow::saveState));
    menu.addItem ("Load a saved state...",
                  [window]
                  {
                      if (window != nullptr)
                          window->pluginHolder->askUserToLoadState();
                  });
    menu.addSeparator();
    menu.addItem ("Reset to default state", call (&StandaloneWindow::askToReset));
    menu.showMenuAsync (juce::PopupMenu::Options());
}

void StandaloneWindow::saveState()
{
    auto& holder = *pluginHolder;
    // Kept in the holder because launchAsync returns before a file is chosen; a local chooser
    // would be destroyed with its dialog still open.
    holder.stateFileChooser = std::make_unique<juce::FileChooser> ("Save current state", suggestedStateFile (holder.getLastFile()), "*.state");

    const auto chooserFlags =
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::warnAboutOverwriting;
    holder.stateFileChooser->launchAsync (chooserFlags,
                                          [&holder] (const juce::FileChooser& chooser)
                                          {
                                              // Cancelling gives an empty File, and then neither
                                              // the last folder nor a file changes.
                                              const auto file = chooser.getResult();
                                              if (file == juce::File() || holder.processor == nullptr)
                                                  return;

                                              holder.setLastFile (chooser);
                                              juce::MemoryBlock state;
                                              // The state is taken after the choice, so it holds
                                              // the settings as they are then, not as they were
                                              // when the menu opened.
                                              holder.processor->getStateInformation (state);

                                              if (! file.replaceWithData (state.getData(), state.getSize()))
                                                  juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Error whilst saving",
                                                                                          "Couldn't write to the specified file!");
                                          });
}

void StandaloneWindow::askToReset()
{
    const SafePointer<StandaloneWindow> window (this);
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle ("Reset to default state")
                             .withMessage ("Velloran's settings go back to those of a new instance. Undo brings back the ones playing now.")
                             .withButton ("Reset")
                             .withButton ("Cancel")
                             .withAssociatedComponent (this);

    juce::AlertWindow::showAsync (options,
                                  [window] (int button)
                                  {
                                      if (window == nullptr || button != 1) // 1: "Reset" (or Return), 0: "Cancel" (or Escape)
                                          return;
                                      // resetToDefaults is called on the plug-in's own class, so
                                      // the base pointer is cast; if the cast gives null, nothing
                                      // is reset.
                                      if (auto* processor = dynamic_cast<VelloranAudioProcessor*> (window->getAudioProcessor()))
                                          processor->resetToDefaults();
                                  });
}

} // namespace velloran
