/*
 * Turns parameterTable into the JUCE parameters of the processor's value tree, in table order, and
 * sets a parameter from code as a host-visible edit. On/off entries become switches; the others
 * become float parameters whose text conversion depends on their kind.
 */
#include "ParameterTable.h"

#include "ParameterText.h"
#include "SwitchParameter.h"

namespace velloran
{

namespace
{
    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterSpec& spec)
    {
        const juce::ParameterID id { spec.id, 1 };

        if (spec.kind == ParameterKind::onOff)
            return std::make_unique<SwitchParameter> (id, spec.name, spec.defaultValue >= 0.5f);

        // The lambdas outlive this call, so they capture a copy of the kind, not the spec
        // reference.
        const auto kind = spec.kind;
        const auto attributes = juce::AudioParameterFloatAttributes()
                                    .withStringFromValueFunction ([kind] (float value, int) { return parameterText::toText (kind, value); })
                                    .withValueFromStringFunction ([kind] (const juce::String& text) { return parameterText::fromText (kind, text); });

        return std::make_unique<juce::AudioParameterFloat> (id, spec.name,
                                                            juce::NormalisableRange<float> (spec.minimum, spec.maximum, spec.interval),
                                                            spec.defaultValue, attributes);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : parameterTable)
        layout.add (makeParameter (spec));
    return layout;
}

void setAsGesture (juce::RangedAudioParameter& parameter, float plainValue)
{
    // The begin and end calls bracket the change so a host can treat it as one edit. The host
    // takes normalised values: on a linear 0 to 10 range, 5 is sent as 0.5.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    parameter.endChangeGesture();
}

} // namespace velloran
