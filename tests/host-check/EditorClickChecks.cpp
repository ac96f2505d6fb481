#include "HostWindow.h"
#include "HostedParameters.h"
#include "MessagePump.h"
#include "PluginEditor.h"
#include "UserInput.h"
#include "Validation.h"

#include <functional>

namespace velloran::hostcheck
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The component with this id, at any depth below the parent.
const juce::Component* findDeep (const juce::Component& parent, const char* controlId)
{
    for (const auto* child : parent.getChildren())
    {
        if (child->getComponentID() == controlId)
            return child;
        if (const auto* found = findDeep (*child, controlId))
            return found;
    }
    return nullptr;
}

// Where a control of the plug-in's editor sits on the screen, from the
// same editor built in this process.
juce::Point<int> centreOnScreen (const HostWindow& window, const VelloranAudioProcessorEditor& layout, const char* controlId)
{
    const auto* control = findDeep (layout, controlId);
    return window.getScreenPosition() + (control != nullptr ? layout.getLocalPoint (control, control->getLocalBounds().getCentre()) : juce::Point<int>());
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

// While the host's own window has the keyboard, Space and Ctrl+Z are the host's:
// they reach it, and the plug-in's settings stay as they are. (JUCE 7's VST3
// hosting on Linux hands its window's keyboard to an embedded view's key window,
// so there no key reaches this host, whatever the plug-in does.)
void checkHostKeepsItsKeys (Format format, const juce::Array<juce::AudioProcessorParameter*>& parameters, HostWindow& window, UserInput& user, CheckLog& log)
{
    user.click (window.hostStripCentre());
    pumpMessagesFor (250);
    const auto before = readBack (parameters);
    const auto spaces = window.spacePresses, undos = window.undoPresses;
    user.press (UserInput::Key::space);
    user.press (UserInput::Key::undo);
    pumpMessagesFor (250);
    if (format == Format::lv2)
        log.expect (window.spacePresses == spaces + 1 && window.undoPresses == undos + 1,
                    "with the host's window in front, Space and Ctrl+Z reach the host (" + juce::String (window.spacePresses - spaces) + " and " +
                        juce::String (window.undoPresses - undos) + " arrived)");
    log.expect (readBack (parameters) == before, "and change no parameter of the plug-in");
}

// The host's values, read while it plays: an LV2 announces the changes it
// makes itself with the output of its next block.
std::function<std::vector<float>()> hostValuesWhilePlaying (juce::AudioProcessor& hosted, const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    return [&hosted, &parameters]
    {
        juce::AudioBuffer<float> block (2, blockSize);
        block.clear();
        juce::MidiBuffer midi;
        hosted.processBlock (block, midi);
        return readBack (parameters);
    };
}

// After a click in the plug-in's window, Ctrl+Z undoes what the click did and
// Ctrl+Shift+Z and Ctrl+Y redo it, as the host sees.
void checkUndoKeysInThePluginWindow (const std::function<std::vector<float>()>& hostValues, const HostWindow& window,
                                     const VelloranAudioProcessorEditor& layout, UserInput& user, CheckLog& log)
{
    const auto before = hostValues();
    user.click (centreOnScreen (window, layout, "clearButton"));
    if (! log.expect (pumpMessagesUntil ([&] { return hostValues() != before; }), "a click on Clear reaches the host's parameters"))
        return;
    const auto cleared = hostValues();

    const std::pair<UserInput::Key, const char*> steps[] = { { UserInput::Key::undo, "Ctrl+Z undoes Clear" },
                                                             { UserInput::Key::redo, "Ctrl+Shift+Z redoes it" },
                                                             { UserInput::Key::undo, "Ctrl+Z undoes it again" },
                                                             { UserInput::Key::redoWithY, "Ctrl+Y redoes it" } };
    bool undone = false;
    for (auto [key, what] : steps)
    {
        undone = ! undone;
        user.press (key);
        const auto& expected = undone ? before : cleared;
        log.expect (pumpMessagesUntil ([&] { return hostValues() == expected; }), juce::String ("in the plug-in's window, ") + what);
    }
}

// A/B in the plug-in's window: what each setting plays reaches the host.
void checkComparisonReachesTheHost (const std::function<std::vector<float>()>& hostValues, const HostWindow& window, const VelloranAudioProcessorEditor& layout,
                                    UserInput& user, CheckLog& log)
{
    const auto onA = hostValues();
    user.click (centreOnScreen (window, layout, "slotBButton"));
    pumpMessagesFor (250);
    user.click (centreOnScreen (window, layout, "evenOnlyButton"));
    if (! log.expect (pumpMessagesUntil ([&] { return hostValues() != onA; }), "on B, a click on Even Only reaches the host's parameters"))
        return;
    const auto onB = hostValues();

    user.click (centreOnScreen (window, layout, "slotAButton"));
    log.expect (pumpMessagesUntil ([&] { return hostValues() == onA; }), "a click on A brings back A's values to the host");
    user.click (centreOnScreen (window, layout, "slotBButton"));
    log.expect (pumpMessagesUntil ([&] { return hostValues() == onB; }), "a click on B brings back B's values to the host");
}
}

// Each change the user makes in the window (a one-click mix, an undo, an A/B
// switch; the checks before leave the mix cleared) tells the host that the session changed, as hosts that hear values
// only (an LV2 host does) need to mark it modified. Blocks run meanwhile: an
// LV2 plug-in says so in its output.
void checkHostHearsTheSessionChanged (juce::AudioProcessor& hosted, const HostWindow& window, const VelloranAudioProcessorEditor& layout, UserInput& user,
                                      CheckLog& log)
{
    struct Listener : juce::AudioProcessorListener
    {
        int changes = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { changes += details.nonParameterStateChanged ? 1 : 0; }
    } host;
    hosted.addListener (&host);

    juce::AudioBuffer<float> block (juce::jmax (hosted.getTotalNumInputChannels(), hosted.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    const auto heard = [&] (int before)
    {
        return pumpMessagesUntil (
            [&]
            {
                block.clear();
                hosted.processBlock (block, midi);
                return host.changes > before;
            });
    };

    const std::pair<const char*, std::function<void()>> changes[] = {
        { "a click on Even Only", [&] { user.click (centreOnScreen (window, layout, "evenOnlyButton")); } },
        { "Ctrl+Z", [&] { user.press (UserInput::Key::undo); } },
        { "a click on B", [&] { user.click (centreOnScreen (window, layout, "slotBButton")); } },
    };
    for (const auto& [what, change] : changes)
    {
        const auto before = host.changes;
        change();
        log.expect (heard (before), juce::String ("after ") + what + ", the host hears that the session changed");
    }
    hosted.removeListener (&host);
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
    const auto hostValues = hostValuesWhilePlaying (hosted, parameters);
    checkUndoKeysInThePluginWindow (hostValues, window, layout, user, log);
    checkHostHearsTheSessionChanged (hosted, window, layout, user, log);
    checkComparisonReachesTheHost (hostValues, window, layout, user, log);
    checkHostKeepsItsKeys (format, parameters, window, user, log);

    window.removeChildComponent (editor.get());
    editor.reset();
    pumpMessagesFor (100);
}

} // namespace velloran::hostcheck
