/*
 * Records edits as pairs of snapshots, one taken before and one after, and moves them between a
 * done and an undone list. A step opens with the first parameter gesture or ScopedStep and closes
 * when no gesture or scope is left, so overlapping edits become one step. Undo and redo hand a
 * snapshot to the settings callbacks with recording switched off, so a replay does not record
 * itself.
 */
#include "settings/UndoHistory.h"

namespace velloran
{

namespace
{
bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
}

UndoHistory::UndoHistory (juce::AudioProcessorValueTreeState& parametersToWatch, Settings settingsToUse)
    : parameters (parametersToWatch),
      settings (std::move (settingsToUse))
{
    for (const auto& definition : parameterTable)
        if (auto* parameter = parameters.getParameter (definition.id))
            parameter->addListener (this);
}

UndoHistory::~UndoHistory()
{
    // The parameters keep plain pointers to their listeners, so this object must be gone from
    // their lists before it is destroyed.
    for (const auto& definition : parameterTable)
        if (auto* parameter = parameters.getParameter (definition.id))
            parameter->removeListener (this);
}

// Off the message thread or during a replay the scope holds null, and its destructor then leaves
// the count alone.
UndoHistory::ScopedStep::ScopedStep (UndoHistory& h)
    : history (isMessageThread() && ! h.replaying ? &h : nullptr)
{
    if (history == nullptr)
        return;

    history->open();
    ++history->openScopes;
}

UndoHistory::ScopedStep::~ScopedStep()
{
    if (history == nullptr)
        return;

    --history->openScopes;
    history->closeIfDone();
}

void UndoHistory::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (replaying || ! isMessageThread() || parameterIndex < 0 || parameterIndex >= numParameters)
        return;

    if (gestureIsStarting)
    {
        open();
        gestures.set ((size_t) parameterIndex);
    }
    else if (gestures.test ((size_t) parameterIndex))
    {
        gestures.reset ((size_t) parameterIndex);
        closeIfDone();
    }
}

void UndoHistory::open()
{
    if (! isStepOpen())
        openedWith = settings.capture();
}

void UndoHistory::closeIfDone()
{
    if (! isStepOpen() || openScopes > 0 || gestures.any())
        return;

    Step step { *openedWith, settings.capture() };
    openedWith.reset();

    // An edit that ends where it began adds no step and leaves the redo list as it was.
    if (step.before == step.after)
        return;

    done.push_back (std::move (step));
    if (done.size() > maximumSteps)
        done.pop_front();
    // The undone steps led on from settings this new edit has replaced, so they can no longer be
    // redone.
    undone.clear();
    tellChanged();
}

bool UndoHistory::undo()
{
    if (! canUndo() || ! isMessageThread())
        return false;

    auto step = std::move (done.back());
    done.pop_back();
    replay (step.before, step.after);
    undone.push_back (std::move (step));
    return true;
}

bool UndoHistory::redo()
{
    if (! canRedo() || ! isMessageThread())
        return false;

    auto step = std::move (undone.back());
    undone.pop_back();
    replay (step.after, step.before);
    done.push_back (std::move (step));
    return true;
}

void UndoHistory::replay (const SettingsSnapshot& to, const SettingsSnapshot& from)
{
    {
        // Restoring can set off parameter gestures, which the listener ignores while this flag is
        // set. It is cleared again before the change callback runs.
        const juce::ScopedValueSetter<bool> notRecorded (replaying, true);
        settings.restore (to, from);
    }
    tellChanged();
}

void UndoHistory::tellChanged()
{
    if (settings.changed)
        settings.changed();
}

void UndoHistory::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    const auto rename = [&] (SettingsSnapshot& snapshot)
    {
        for (auto* name : { &snapshot.userPreset, &snapshot.slots.otherName.userPreset })
            if (name->equalsIgnoreCase (oldName))
                *name = newName;
    };
    for (auto* steps : { &done, &undone })
        for (auto& step : *steps)
        {
            rename (step.before);
            rename (step.after);
        }
    // A step still open has its first snapshot here, not in either list, and would otherwise bring
    // the old name back when undone.
    if (openedWith.has_value())
        rename (*openedWith);
}

void UndoHistory::clear()
{
    done.clear();
    undone.clear();
}

} // namespace velloran
