#pragma once

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

// JUCE's Standalone window, as a copy patched at build time (see cmake/juce-patches).
#include <juce_StandaloneFilterWindow.h>

namespace velloran
{

// The Standalone's window: JUCE's, with an options menu of its own. A saved
// state is offered a name of its own ("Velloran.state") in the folder last
// used, and "Reset to default state" asks first and is one step of the undo
// history, which it keeps.
class StandaloneWindow : public juce::StandaloneFilterWindow
{
public:
    static constexpr const char* stateFileName = "Velloran.state";

    explicit StandaloneWindow (juce::PropertySet* settings);

    // Where "Save current state..." starts: the folder of the state last saved
    // or loaded, else the user's documents (or home, when there are none).
    static juce::File suggestedStateFile (const juce::File& lastFile);

private:
    void buttonClicked (juce::Button*) override; // the title bar's "Options" button
    void saveState();
    void askToReset();
};

} // namespace velloran
