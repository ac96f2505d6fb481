// --set reads a value as the plug-in's window and hosts read typed text, and
// finds a parameter's id in any case.

#include "ProcessorSettings.h"
#include "RendererTestUtils.h"

namespace velloran::render
{

TEST (SetTextTest, ValuesReadAsTheWindowReadsThemAndIdsInAnyCase)
{
    struct Case
    {
        const char* setting;
        const char* id;
        float value;
    };

    // For drive, a whole number is a percentage and a decimal point makes it a fraction: "1" gives
    // 0.01 but "1.0" gives 1.0, while "85" and "0.85" meet at the same value. The gain is in
    // decibels, with or without the unit, a plus sign or a space.
    const Case cases[] = {
        { "drive=85", "drive", 0.85f },
        { "drive=85%", "drive", 0.85f },
        { "drive=0.85", "drive", 0.85f },
        { "DRIVE=1", "drive", 0.01f },
        { "drive=1.0", "drive", 1.0f },
        { "mix=60 %", "mix", 0.6f },
        { "h2=60", "h2", 0.6f },
        { "outputGain=-3", "outputGain", -3.0f },
        { "outputgain=-3dB", "outputGain", -3.0f },
        { "OutputGain=+2.5 db", "outputGain", 2.5f },
        { "power=off", "power", 0.0f },
        { "tubeEq=Off", "tubeEq", 0.0f },
        { "antiimd=no", "antiImd", 0.0f },
        { "autoGain=false", "autoGain", 0.0f },
        { "power=0", "power", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setting);
        // A new processor for each case, so that no value is left over from the one before.
        VelloranAudioProcessor processor;
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->isBoolean())
                ranged->setValueNotifyingHost (1.0f); // every switch on, so that "off" shows

        applySettings (processor, parseCommandLine ({ "in.wav", "out.wav", "--set", c.setting }));
        auto* parameter = processor.getParameterTree().getParameter (c.id);
        // getValue is normalised to 0..1; converting it gives the parameter's own units, such as
        // -3 for the gain, which the table holds.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getValue()), c.value);
    }
}

// What the window and hosts show ("38%", "-12.0 dB", "Off") is what --set takes back.
TEST (SetTextTest, EveryShownTextIsTakenBack)
{
    // Both ends of each range and a point between them; for a switch the ends are off and on.
    for (const auto& definition : parameterTable)
        for (const auto fraction : { 0.0f, 0.38f, 1.0f })
        {
            VelloranAudioProcessor processor;
            auto* parameter = processor.getParameterTree().getParameter (definition.id);
            // Asks for the text of a normalised value without setting it, so the parameter still
            // has its default when the setting is applied.
            const auto shown = parameter->getText (fraction, 100);
            SCOPED_TRACE (std::string (definition.id) + "=" + shown.toStdString());

            applySettings (processor, parseCommandLine ({ "in.wav", "out.wav", "--set", std::string (definition.id) + "=" + shown.toStdString() }));
            // Texts are compared, not values, because a shown text may be rounded and so need not
            // lead back to exactly 0.38.
            EXPECT_EQ (parameter->getText (parameter->getValue(), 100), shown);
        }
}

} // namespace velloran::render
