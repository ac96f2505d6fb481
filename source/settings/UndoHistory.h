#pragma once

#include "settings/SettingsSnapshot.h"

#include <bitset>
#include <deque>
#include <functional>
#include <optional>

namespace velloran
{

// Undo and redo of the user's edits. A step begins when one of our own
// controls begins a change gesture (host automation sets values without
// gestures, so it is never recorded) or a ScopedStep opens, and ends when
// the last gesture and scope have ended: a knob drag is one step, and so is a
// program, a one-click mix or an A/B switch inside a ScopedStep.
// Message thread only; gestures on other threads are not recorded.
class UndoHistory : private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr size_t maximumSteps = 200;

    struct Settings
    {
        std::function<SettingsSnapshot()> capture;
        // Brings the settings from `from` to `to` (both as captured).
        std::function<void (const SettingsSnapshot& to, const SettingsSnapshot& from)> restore;
        // The user changed what plays: a step was made, undone or redone.
        std::function<void()> changed;
    };

    UndoHistory (juce::AudioProcessorValueTreeState& parameters, Settings settings);
    ~UndoHistory() override;

    // Whatever changes while one lives (and gestures that begin meanwhile
    // end) is one step. Scopes nest.
    class ScopedStep
    {
    public:
        explicit ScopedStep (UndoHistory& history);
        ~ScopedStep();

    private:
        UndoHistory* history; // null off the message thread
        JUCE_DECLARE_NON_COPYABLE (ScopedStep)
    };

    bool canUndo() const noexcept { return ! isStepOpen() && ! done.empty(); }
    bool canRedo() const noexcept { return ! isStepOpen() && ! undone.empty(); }

    // Each returns false (and does nothing) when there is nothing to do, or
    // while a step is still being made (say, a knob is held).
    bool undo();
    bool redo();

    // Forgets every step: after a saved state is restored, the old steps
    // describe settings that are gone.
    void clear();

    // A user preset was renamed (or deleted: newName empty); the steps that
    // name it as playing name the new one.
    void renameUserPreset (const juce::String& oldName, const juce::String& newName);

private:
    struct Step
    {
        SettingsSnapshot before, after;
    };

    void parameterValueChanged (int, float) override {} // may run on the audio thread: nothing to do
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    bool isStepOpen() const noexcept { return openedWith.has_value(); }
    void open();
    void closeIfDone();
    void replay (const SettingsSnapshot& to, const SettingsSnapshot& from);
    void tellChanged();

    juce::AudioProcessorValueTreeState& parameters;
    Settings settings;
    std::deque<Step> done, undone;
    std::optional<SettingsSnapshot> openedWith;
    std::bitset<numParameters> gestures;
    int openScopes = 0;
    bool replaying = false;

    JUCE_DECLARE_NON_COPYABLE (UndoHistory)
};

} // namespace velloran
