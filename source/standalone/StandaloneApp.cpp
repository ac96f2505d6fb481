// The Standalone application: JUCE's, with the window of its own (StandaloneWindow).

#include "standalone/StandaloneWindow.h"

namespace velloran
{
namespace
{

// Owns the settings file and the window. The settings are declared before the window, so they are
// destroyed after it; the window is only handed a pointer to them.
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        // Where JUCE's own Standalone keeps its settings: ~/.config/Velloran.settings.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#endif
        properties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override
    {
        return JucePlugin_Name;
    }
    const juce::String getApplicationVersion() override
    {
        return JucePlugin_VersionString;
    }
    bool moreThanOneInstanceAllowed() override
    {
        return true;
    }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        window = std::make_unique<StandaloneWindow> (properties.getUserSettings());
        window->setVisible (true);
    }

    void shutdown() override
    {
        // The window goes first, so what it stores in the settings while closing is still in time
        // for the save.
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // Runs on each attempt, so a quit put off by a dialog saves the state again when it comes
        // back.
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // A dialog still open is dismissed first; the quit comes back once it has gone.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             // The application is looked up again, not captured:
                                             // it may have gone within the 100 ms. The call
                                             // repeats the whole check, so dialogs that are still
                                             // open are dismissed before quit() is reached.
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
        else
            quit();
    }

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<StandaloneWindow> window;
};

} // namespace
} // namespace velloran

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    // The caller takes ownership of it.
    return new velloran::StandaloneApp();
}
