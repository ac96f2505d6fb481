/*
 * Keeps the switch in one atomic float. Host writes pass through snap, so every read gives exactly
 * 0 or 1, and text goes through parameterText.
 */
#include "parameters/SwitchParameter.h"

#include "parameters/ParameterText.h"

namespace velloran
{

// value starts from defaultValue, which must therefore stay declared before it.
SwitchParameter::SwitchParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultOn)
    : juce::RangedAudioParameter (parameterId, parameterName),
      defaultValue (defaultOn ? 1.0f : 0.0f),
      value (defaultValue)
{
}

float SwitchParameter::getValue() const
{
    return value.load (std::memory_order_relaxed);
}
void SwitchParameter::setValue (float newValue)
{
    value.store (snap (newValue), std::memory_order_relaxed);
}
float SwitchParameter::getDefaultValue() const
{
    return defaultValue;
}
int SwitchParameter::getNumSteps() const
{
    return 2;
}
bool SwitchParameter::isDiscrete() const
{
    return true;
}
bool SwitchParameter::isBoolean() const
{
    return true;
}

juce::String SwitchParameter::getText (float normalised, int) const
{
    // The range is 0 to 1, so the normalised value is also the plain one toText expects.
    return parameterText::toText (ParameterKind::onOff, normalised);
}

float SwitchParameter::getValueForText (const juce::String& text) const
{
    return parameterText::fromText (ParameterKind::onOff, text);
}

} // namespace velloran
