/*
 * Moves whole settings between the value tree state and arrays in table order, finding each
 * parameter by its id. Writes go through setAsGesture, one parameter after another.
 */
#include "parameters/ParameterValues.h"

namespace velloran
{

ParameterValues readParameterValues (juce::AudioProcessorValueTreeState& parameters)
{
    ParameterValues values {};
    // An id the state does not know keeps its initial 0.
    for (size_t i = 0; i < values.size(); ++i)
        if (const auto* raw = parameters.getRawParameterValue (parameterTable[i].id))
            values[i] = raw->load (std::memory_order_relaxed);
    return values;
}

void applyAsGestures (juce::AudioProcessorValueTreeState& parameters, const ParameterValues& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        if (auto* parameter = parameters.getParameter (parameterTable[i].id))
            setAsGesture (*parameter, values[i]);
}

void applyDifferencesAsGestures (juce::AudioProcessorValueTreeState& parameters, const ParameterValues& to, const ParameterValues& from)
{
    for (size_t i = 0; i < to.size(); ++i)
        if (to[i] != from[i])
            if (auto* parameter = parameters.getParameter (parameterTable[i].id))
                setAsGesture (*parameter, to[i]);
}

float heldValue (juce::AudioProcessorValueTreeState& parameters, Parameter parameter, float plainValue)
{
    // The trip to normalised and back applies the range: an output trim of 3.14 returns as 3.1,
    // and 20 as 12.
    if (auto* ranged = parameters.getParameter (idOf (parameter)))
        return ranged->convertFrom0to1 (ranged->convertTo0to1 (plainValue));
    return plainValue;
}

} // namespace velloran
