#include "settings/CompareSlots.h"

#include "state/StateNumbers.h"

#include <cmath>

namespace velloran
{

namespace
{
const juce::Identifier elementType { "CompareSlots" };
const juce::Identifier activeProperty { "active" };
// As the root element names the live settings' program.
const juce::Identifier programProperty { "selectedPreset" };

const char* nameOf (CompareSlots::Slot slot)
{
    return slot == CompareSlots::Slot::a ? "A" : "B";
}

// The whole text must be one finite number; a damaged value is not read as 0.
std::optional<float> readNumber (const juce::var& value)
{
    const auto text = value.toString().trim();

    if (! stateNumbers::isWholeDecimal (text))
        return std::nullopt;

    const auto number = stateNumbers::readDouble (text);
    if (! std::isfinite (number))
        return std::nullopt;

    return (float) number;
}
}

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

void CompareSlots::writeTo (juce::ValueTree& state) const
{
    removeFrom (state);

    if (! memory.other.has_value())
        return;

    juce::ValueTree element (elementType);
    element.setProperty (activeProperty, nameOf (memory.active), nullptr);
    element.setProperty (programProperty, memory.otherName.program, nullptr);
    for (size_t i = 0; i < parameterTable.size(); ++i)
        element.setProperty (parameterTable[i].id, (*memory.other)[i], nullptr);
    state.appendChild (element, nullptr);
}

void CompareSlots::readFrom (const juce::ValueTree& state, int liveProgram)
{
    memory = parse (state.getChildWithName (elementType), liveProgram).value_or (Memory {});
}

void CompareSlots::removeFrom (juce::ValueTree& state)
{
    for (auto element = state.getChildWithName (elementType); element.isValid(); element = state.getChildWithName (elementType))
        state.removeChild (element, nullptr);
}

std::optional<CompareSlots::Memory> CompareSlots::parse (const juce::ValueTree& element, int liveProgram) const
{
    if (! element.isValid())
        return std::nullopt;

    const auto active = element[activeProperty].toString();
    if (active != "A" && active != "B")
        return std::nullopt;

    ParameterValues values {};
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto number = readNumber (element[parameterTable[i].id]);
        if (! number.has_value())
            return std::nullopt;
        values[i] = heldValue (parameters, (Parameter) i, *number);
    }

    const auto program = element.hasProperty (programProperty) ? stateNumbers::readInt (element[programProperty].toString()) : liveProgram;
    return Memory { active == "A" ? Slot::a : Slot::b, values, { program, {} } };
}

} // namespace velloran
