#include "state/SavedState.h"

#include "state/StateBlockReader.h"
#include "state/StateFormat.h"
#include "state/StateNumbers.h"
#include "state/StateRestore.h"

#include <cmath>

namespace velloran
{

namespace
{
const juce::Identifier stateType { stateRootTag };
const juce::Identifier versionProperty { stateVersionAttribute };
const juce::Identifier programProperty { "selectedPreset" };

// While B holds settings, one child of the root carries the active slot's
// name and the other slot's values and program (as the root carries the
// live ones).
const juce::Identifier slotsType { "CompareSlots" };
const juce::Identifier activeProperty { "active" };

juce::ValueTree withProgramAndVersion (juce::ValueTree state, int program)
{
    state.setProperty (programProperty, program, nullptr);
    state.setProperty (versionProperty, stateFormatVersion, nullptr);
    return state;
}

void removeSlots (juce::ValueTree& state)
{
    for (auto element = state.getChildWithName (slotsType); element.isValid(); element = state.getChildWithName (slotsType))
        state.removeChild (element, nullptr);
}

void writeSlots (juce::ValueTree& state, const CompareSlots::Memory& slots)
{
    removeSlots (state);
    if (! slots.other.has_value())
        return;

    juce::ValueTree element (slotsType);
    element.setProperty (activeProperty, slots.active == CompareSlots::Slot::a ? "A" : "B", nullptr);
    element.setProperty (programProperty, slots.otherName.program, nullptr);
    for (size_t i = 0; i < parameterTable.size(); ++i)
        element.setProperty (parameterTable[i].id, (*slots.other)[i], nullptr);
    state.appendChild (element, nullptr);
}

// The whole text must be one finite number; a damaged value is not read as 0.
std::optional<float> readSlotValue (const juce::var& value)
{
    const auto text = value.toString().trim();
    if (! stateNumbers::isWholeDecimal (text))
        return std::nullopt;

    const auto number = stateNumbers::readDouble (text);
    if (! std::isfinite (number))
        return std::nullopt;
    return (float) number;
}

// A damaged element means "A active, B untouched"; one without the other
// slot's program (as 1.0.0 wrote it) gives it the live program. No user
// preset name is saved, as for the live settings.
CompareSlots::Memory readSlots (const juce::ValueTree& element, int liveProgram, juce::AudioProcessorValueTreeState& parameters)
{
    const auto active = element[activeProperty].toString();
    if (! element.isValid() || (active != "A" && active != "B"))
        return {};

    ParameterValues values {};
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto number = readSlotValue (element[parameterTable[i].id]);
        if (! number.has_value())
            return {};
        values[i] = heldValue (parameters, (Parameter) i, *number);
    }

    const auto program = element.hasProperty (programProperty) ? stateNumbers::readInt (element[programProperty].toString()) : liveProgram;
    return { active == "A" ? CompareSlots::Slot::a : CompareSlots::Slot::b, values, { program, {} } };
}
} // namespace

juce::MemoryBlock writeStateBlock (juce::ValueTree parameterState, int program, const CompareSlots::Memory& slots)
{
    auto state = withProgramAndVersion (parameterState, program);
    writeSlots (state, slots);

    juce::MemoryBlock block;
    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

juce::String writePresetText (juce::ValueTree parameterState, int program)
{
    auto state = withProgramAndVersion (parameterState, program);
    removeSlots (state);

    const auto xml = state.createXml();
    auto format = juce::XmlElement::TextFormat();
    format.newLineChars = "\n";
    return xml != nullptr ? xml->toString (format) : juce::String();
}

std::optional<SavedState> readSavedState (const void* data, int sizeInBytes, juce::AudioProcessorValueTreeState& parameters, int programIfMissing)
{
    auto tree = readStateBlock (data, sizeInBytes, stateType);
    if (! tree.isValid())
        return std::nullopt;

    SavedState saved;
    saved.version = tree.hasProperty (versionProperty) ? stateNumbers::readInt (tree[versionProperty].toString()) : 1;
    saved.program = tree.hasProperty (programProperty) ? stateNumbers::readInt (tree[programProperty].toString()) : programIfMissing;
    saved.slots = readSlots (tree.getChildWithName (slotsType), saved.program, parameters);

    // The parameter tree never holds a stale slots element.
    removeSlots (tree);
    prepareRestoredState (tree, parameters.processor.getParameters());
    saved.parameters = tree;
    return saved;
}

} // namespace velloran
