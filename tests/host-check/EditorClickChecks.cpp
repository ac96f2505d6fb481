#include "HostWindow.h"
#include "HostedParameters.h"
#include "MessagePump.h"
#include "PluginEditor.h"
#include "UserInput.h"
#include "Validation.h"

namespace velloran::hostcheck
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Where a control of the plug-in's editor sits on the screen, from the
// same editor built in this process.
juce::Point<int> centreOnScreen (const HostWindow& window, const VelloranAudioProcessorEditor& layout, const char* controlId)
{
    const auto* control = layout.findChildWithID (controlId);
    return window.getScreenPosition() + (control != nullptr ? control->getBoundsInParent().getCentre() : juce::Point<int>());
}

// The tube click steps to the next voicing; the host's program follows.
void checkHostHearsTheProgram (Format format, juce::AudioProcessor& hosted, const HostWindow& window, const VelloranAudioProcessorEditor& layout,
                               UserInput& user, CheckLog& log)
{
    const auto before = hosted.getCurrentProgram();
    user.click (centreOnScreen (window, layout, "tubeVisual"));

    if (format == Format::vst3)
    {
        const auto followed = pumpMessagesUntil ([&] { return hosted.getCurrentProgram() == before + 1; });
        log.expect (followed,
                    "a click on the tube steps to program " + juce::String (before + 1) + " and the host's program follows (host reads " +
                        juce::String (hosted.getCurrentProgram()) + ")");
    }
    else
    {
        pumpMessagesFor (300);
    }
}

// After a click on each kind of control, Space (every host's play key)
// and Return change no parameter: the click took no keyboard focus, so
// the keys are the host's. (A JUCE button with the focus toggles on Return.)
void checkSpaceAfterClicks (const juce::Array<juce::AudioProcessorParameter*>& parameters, const HostWindow& window, const VelloranAudioProcessorEditor& layout,
                            UserInput& user, CheckLog& log)
{
    const std::pair<const char*, const char*> controls[] = { { "POWER", "powerSwitch" },
                                                             { "the 4x OS switch", "oversampleButton" },
                                                             { "Even Only", "evenOnlyButton" },
                                                             { "the DRIVE knob", "driveSlider" },
                                                             { "the 2nd harmonic fader", "h2Slider" } };

    for (const auto& [name, controlId] : controls)
    {
        user.click (centreOnScreen (window, layout, controlId));
        pumpMessagesFor (250);
        const auto afterClick = readBack (parameters);
        user.press (UserInput::Key::space);
        user.press (UserInput::Key::returnKey);
        pumpMessagesFor (250);
        log.expect (readBack (parameters) == afterClick, juce::String ("Space and Return after a click on ") + name + " change no parameter");
    }
}
}

void checkEditorAsAUserClicks (Format format, const InstanceFactory& load, CheckLog& log)
{
    UserInput user;
    auto loaded = load (sampleRate, blockSize);
    if (! log.expect (user.isAvailable(), "the display takes test input") ||
        ! log.expect (loaded.instance != nullptr, "the plug-in loads for the user's clicks"))
        return;

    auto& hosted = *loaded.instance;
    VelloranAudioProcessor reference;
    VelloranAudioProcessorEditor layout (reference);
    juce::StringArray extras;
    const auto parameters = matchParameters (format, hosted, reference, extras);
    hosted.prepareToPlay (sampleRate, blockSize);

    HostWindow window;
    std::unique_ptr<juce::AudioProcessorEditor> editor (hosted.createEditorIfNeeded());
    if (! log.expect (editor != nullptr, "the editor opens"))
        return;
    window.show (*editor);
    pumpMessagesFor (500);

    checkHostHearsTheProgram (format, hosted, window, layout, user, log);
    checkSpaceAfterClicks (parameters, window, layout, user, log);

    window.removeChildComponent (editor.get());
    editor.reset();
    pumpMessagesFor (100);
}

} // namespace velloran::hostcheck
