/*
 * Edits a parsed state tree in place, then reads parameter values out of it. prepareRestoredState
 * must run first: it drops repeated properties, rewrites the children that match a parameter and
 * appends a child for a parameter that has none. restoredValues then overlays the result on the
 * current values, matching ids in the parameter table.
 */
#include "state/StateRestore.h"

#include "state/StateNumbers.h"

#include <cmath>

namespace velloran
{

namespace
{
// How the parameter tree stores each parameter: <PARAM id="..." value="..."/>.
const juce::Identifier paramType { "PARAM" };
const juce::Identifier paramIdProperty { "id" };
const juce::Identifier paramValueProperty { "value" };

// A juce::ValueTree passed by value still refers to the same shared node, so the edits reach the
// caller's tree. The first values are copied out before the properties are cleared: value="1"
// value="2" gives one name for two properties, and is rewritten as value 1.
void keepFirstOfRepeatedProperties (juce::ValueTree tree)
{
    juce::Array<juce::Identifier> names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.addIfNotAlreadyThere (tree.getPropertyName (i));

    if (names.size() < tree.getNumProperties())
    {
        juce::Array<juce::var> firstValues;
        for (const auto& name : names)
            firstValues.add (tree[name]);

        tree.removeAllProperties (nullptr);
        for (int i = 0; i < names.size(); ++i)
            tree.setProperty (names[i], firstValues[i], nullptr);
    }

    for (auto child : tree)
        keepFirstOfRepeatedProperties (child);
}

float valueToRestore (const juce::ValueTree& child, const juce::RangedAudioParameter& parameter)
{
    if (! child.hasProperty (paramValueProperty))
        return parameter.convertFrom0to1 (parameter.getDefaultValue());

    const auto value = (float) stateNumbers::readDouble (child[paramValueProperty].toString());
    return std::isnan (value) ? 0.0f : value;
}
}

void prepareRestoredState (juce::ValueTree& restored, const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    keepFirstOfRepeatedProperties (restored);

    for (auto* p : parameters)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;

        bool mentioned = false;

        // The parameter tree connects a parameter to every child with its id
        // (whatever the child's type), the last one winning.
        for (auto child : restored)
        {
            if (child[paramIdProperty].toString() != parameter->paramID)
                continue;

            mentioned = true;
            // The trip to the 0-to-1 range and back is what applies the parameter's own limits and
            // steps to the number read.
            const auto held = parameter->convertFrom0to1 (parameter->convertTo0to1 (valueToRestore (child, *parameter)));
            child.setProperty (paramValueProperty, held, nullptr);
        }

        if (! mentioned)
        {
            juce::ValueTree child (paramType);
            child.setProperty (paramIdProperty, parameter->paramID, nullptr);
            // getValue is normalised to 0 to 1 while the tree holds real units, hence the
            // conversion.
            child.setProperty (paramValueProperty, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
            restored.appendChild (child, nullptr);
        }
    }
}

ParameterValues restoredValues (const juce::ValueTree& prepared, ParameterValues current)
{
    // There is no early exit: a later child with the same id overwrites an earlier one, and one
    // without a value leaves it alone.
    for (auto child : prepared)
        for (size_t i = 0; i < parameterTable.size(); ++i)
            if (child[paramIdProperty].toString() == parameterTable[i].id && child.hasProperty (paramValueProperty))
                current[i] = (float) (double) child[paramValueProperty];
    return current;
}

} // namespace velloran
