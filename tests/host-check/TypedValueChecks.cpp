#include "HostedParameters.h"
#include "Validation.h"

#include <cmath>

namespace velloran::hostcheck
{

// Through the host's own text conversions (a VST3 host asks the plug-in for
// the text of a value and for the value of a text): every text a parameter
// shows, at 101 points of its range, reads back to its value, to the
// resolution of the text; and, through a VST3 host, the typed forms users
// use read as meant.
void checkTypedValues (Format format, const InstanceFactory& load, CheckLog& log)
{
    auto loaded = load (48000.0, 512);
    if (! log.expect (loaded.instance != nullptr, "the plug-in loads for the typed values"))
        return;

    VelloranAudioProcessor reference;
    juce::StringArray extras;
    const auto parameters = matchParameters (format, *loaded.instance, reference, extras);

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* hosted = parameters[i];
        const auto& own = *dynamic_cast<juce::RangedAudioParameter*> (reference.getParameters()[i]);
        const auto span = own.getNormalisableRange().getRange().getLength();
        const auto resolution = (own.isBoolean() ? 0.0f : own.paramID == "outputGain" ? 0.05f : 0.005f) / span + 1.0e-6f;

        int failures = 0;
        juce::String first;
        for (int step = 0; step <= 100; ++step)
        {
            const auto value = own.isBoolean() ? (float) (step >= 50) : (float) step / 100.0f;
            const auto shown = hosted->getText (value, 100);
            const auto readBack = hosted->getValueForText (shown);
            if (std::abs (readBack - value) > resolution || hosted->getText (readBack, 100) != shown)
                if (failures++ == 0)
                    first = "\"" + shown + "\" reads " + juce::String (readBack);
        }
        log.expect (failures == 0,
                    own.paramID + ": all 101 shown texts read back through the host" +
                        (failures == 0 ? juce::String() : " (" + juce::String (failures) + " fail, first " + first + ")"));
    }

    // An LV2 host reads typed text itself (LV2 has no call for it); only a VST3
    // host asks the plug-in.
    if (format != Format::vst3)
        return;

    const struct
    {
        const char* id;
        const char* text;
        float plainValue;
    } typed[] = {
        { "h2", "85", 0.85f },           { "h2", "85%", 0.85f },  { "h2", "0.85", 0.85f },  { "outputGain", "-3", -3.0f }, { "outputGain", "-3 dB", -3.0f },
        { "outputGain", "-3dB", -3.0f }, { "power", "on", 1.0f }, { "power", "off", 0.0f }, { "power", "1", 1.0f },        { "power", "0", 0.0f },
    };
    for (const auto& t : typed)
    {
        const auto index = reference.getParameters().indexOf (reference.getParameterTree().getParameter (t.id));
        const auto& own = *reference.getParameterTree().getParameter (t.id);
        const auto readBack = own.convertFrom0to1 (parameters[index]->getValueForText (t.text));
        log.expect (std::abs (readBack - t.plainValue) < 1.0e-4f, juce::String (t.id) + ": typing \"" + t.text + "\" gives " + juce::String (readBack));
    }
}

} // namespace velloran::hostcheck
