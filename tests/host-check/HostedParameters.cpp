/*
 * Pairs the parameters and programs a host sees with those of an in-process processor, and sets or
 * reads their normalised values. matchParameters supplies the order the rest relies on: its result
 * is indexed like the processor's own list, so one index addresses the same setting on both sides.
 * setNormalised builds that pairing anew at each call, then writes the same value to both.
 */
#include "HostedParameters.h"

#include <cmath>

namespace velloran::hostcheck
{

juce::Array<juce::AudioProcessorParameter*> matchParameters (Format format, juce::AudioProcessor& hosted, juce::AudioProcessor& reference,
                                                             juce::StringArray& extras)
{
    juce::Array<juce::AudioProcessorParameter*> matched;
    // Hosted parameters already paired are passed over, so two that match the same name or id
    // cannot both stand for one entry.
    juce::Array<juce::AudioProcessorParameter*> used;

    for (auto* own : reference.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (own)->paramID;
        juce::AudioProcessorParameter* found = nullptr;

        for (auto* p : hosted.getParameters())
        {
            auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
            const auto matches =
                format == Format::lv2 ? (withId != nullptr && withId->getParameterID().endsWith (":" + id)) : p->getName (100) == own->getName (100);
            if (matches && ! used.contains (p))
            {
                found = p;
                break;
            }
        }

        // Skipping the missing one instead would shift the later entries against the processor's
        // indices. A result shorter than the processor's list therefore means a parameter was not
        // found.
        if (found == nullptr)
            break;
        matched.add (found);
        used.add (found);
    }

    for (auto* p : hosted.getParameters())
        if (! used.contains (p))
            extras.add (p->getName (100));

    return matched;
}

std::vector<float> readBack (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    std::vector<float> values;
    for (auto* p : parameters)
        values.push_back (p->getValue());
    return values;
}

void setNormalised (Format format, juce::AudioProcessor& hosted, VelloranAudioProcessor& reference, int index, float value)
{
    juce::StringArray extras;
    auto hostedParameters = matchParameters (format, hosted, reference, extras);
    hostedParameters[index]->setValueNotifyingHost (value);
    reference.getParameters()[index]->setValueNotifyingHost (value);
}

int hostProgramIndex (juce::AudioProcessor& hosted, const juce::String& name)
{
    for (int i = 0; i < hosted.getNumPrograms(); ++i)
        if (hosted.getProgramName (i) == name)
            return i;
    return -1;
}

float gridValue (const juce::AudioProcessorParameter& parameter, float u)
{
    const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter);
    const auto& range = ranged->getNormalisableRange();
    // The number of steps across the range: a length of 10 with an interval of 0.1 gives 100, so u
    // = 0.333 becomes 33 / 100 = 0.33. With no interval there is one step, and the result is 0 or
    // 1.
    const auto steps = range.interval > 0.0f ? std::round (range.getRange().getLength() / range.interval) : 1.0f;
    return std::round (u * steps) / steps;
}

} // namespace velloran::hostcheck
