/*
 * Turns the table's rows into the parameters the host sees, and writes a single parameter as a
 * complete gesture. Switch rows become SwitchParameter, the others float parameters that convert
 * text through parameterText.
 */
#include "parameters/ParameterTable.h"

#include "parameters/ParameterText.h"
#include "parameters/SwitchParameter.h"

namespace velloran
{

namespace
{
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterDefinition& definition)
{
    const juce::ParameterID id { definition.id, definition.versionHint };

    if (definition.kind == ParameterKind::onOff)
        return std::make_unique<SwitchParameter> (id, definition.name, definition.defaultValue >= 0.5f);

    // Copied because the lambdas outlive this call.
    const auto kind = definition.kind;
    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withStringFromValueFunction ([kind] (float value, int) { return parameterText::toText (kind, value); })
                                .withValueFromStringFunction ([kind] (const juce::String& text) { return parameterText::fromText (kind, text); });

    return std::make_unique<juce::AudioParameterFloat> (
        id, definition.name, juce::NormalisableRange<float> (definition.minimum, definition.maximum, definition.interval), definition.defaultValue, attributes);
}
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Table order makes each parameter's index in the layout its Parameter value.
    for (const auto& definition : parameterTable)
        layout.add (makeParameter (definition));
    return layout;
}

void setAsGesture (juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.beginChangeGesture();
    // The host side takes normalised values: an output trim of 0 dB, midway between -12 and 12,
    // goes in as 0.5.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    parameter.endChangeGesture();
}

} // namespace velloran
