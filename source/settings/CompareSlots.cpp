/*
 * Swaps the live parameter values with one remembered set, so that two settings can share a single
 * set of parameters.
 */
#include "settings/CompareSlots.h"

namespace velloran
{

CompareSlots::CompareSlots (juce::AudioProcessorValueTreeState& parametersToUse)
    : parameters (parametersToUse)
{
}

CompareSlots::Name CompareSlots::select (Slot slot, const Name& live)
{
    if (slot == memory.active)
        return live;

    const auto liveValues = readParameterValues (parameters);
    const auto chosen = memory.other.value_or (liveValues);
    const auto chosenName = memory.other.has_value() ? memory.otherName : live;
    // The chosen values and name were copied out above, since this overwrites them. The memory
    // changes before the values are applied, so code that runs during the gestures already sees
    // the new active slot.
    memory = { slot, liveValues, live };
    applyAsGestures (parameters, chosen);
    return chosenName;
}

void CompareSlots::copyActiveToOther (const Name& live)
{
    memory.other = readParameterValues (parameters);
    memory.otherName = live;
}

void CompareSlots::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    if (memory.otherName.userPreset.equalsIgnoreCase (oldName))
        memory.otherName.userPreset = newName;
}

} // namespace velloran
