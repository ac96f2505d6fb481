#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace velloran
{

// An on/off parameter that holds exactly 0 or 1. Whatever normalised value a
// host sets is snapped (at or above 0.5 is on) before it is held, so the value
// the host reads back after a restore or a re-sync is the one the plug-in
// acts on. To a host it looks exactly like JUCE's AudioParameterBool: two
// steps, boolean, "On"/"Off".
class SwitchParameter : public juce::RangedAudioParameter
{
public:
    SwitchParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultOn);

    bool isOn() const noexcept { return value.load (std::memory_order_relaxed) >= 0.5f; }

    static float snap (float normalised) noexcept { return normalised >= 0.5f ? 1.0f : 0.0f; }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalised, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    const juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
    const float defaultValue;
    std::atomic<float> value;
};

} // namespace velloran
