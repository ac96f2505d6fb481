/*
 * Converts plain parameter values to display text and typed text back to values, choosing the rule
 * by ParameterKind. fromText accepts whatever it is given and falls back to a number, while
 * isReadable applies a stricter check to the same forms. A form added to one must be added to the
 * other.
 */
#include "parameters/ParameterText.h"

namespace velloran::parameterText
{

juce::String percent (float value, int)
{
    return juce::String (juce::roundToInt (value * 100.0f)) + "%";
}

juce::String hundredths (float value, int)
{
    return juce::String (juce::roundToInt (value * 100.0f));
}

juce::String decibels (float value, int)
{
    return juce::String (value, 1) + " dB";
}

juce::String toText (ParameterKind kind, float value)
{
    switch (kind)
    {
        case ParameterKind::percent: return percent (value, 0);
        case ParameterKind::hundredths: return hundredths (value, 0);
        case ParameterKind::decibels: return decibels (value, 0);
        case ParameterKind::onOff: break;
    }
    return value >= 0.5f ? "On" : "Off";
}

namespace
{
float fromHundredthsText (const juce::String& text)
{
    auto typed = text.trim();
    // Remembered before the sign is cut off, because it decides the reading: "0.5%" is 0.005 but
    // "0.5" is 0.5.
    const auto withSign = typed.endsWithChar ('%');
    if (withSign)
        typed = typed.dropLastCharacters (1).trimEnd();

    const auto number = typed.getFloatValue();
    // "1.5" has a point but exceeds 1, so it counts as hundredths and gives 0.015.
    const auto isFraction = ! withSign && typed.containsChar ('.') && std::abs (number) <= 1.0f;
    return isFraction ? number : number / 100.0f;
}

float fromOnOffText (const juce::String& text)
{
    const auto typed = text.trim().toLowerCase();

    if (typed == "on" || typed == "yes" || typed == "true")
        return 1.0f;

    if (typed == "off" || typed == "no" || typed == "false")
        return 0.0f;

    // getIntValue gives 0 for text without a leading number, so an unknown word reads as off.
    return typed.getIntValue() != 0 ? 1.0f : 0.0f;
}

bool isPlainNumber (const juce::String& text)
{
    auto digits = text.trim();
    if (digits.startsWithChar ('-') || digits.startsWithChar ('+'))
        digits = digits.substring (1);

    // "5." and ".5" pass, since one part may be empty; "." fails because both are. "1.2.3" fails
    // because its fraction "2.3" still holds a point.
    const auto point = digits.indexOfChar ('.');
    const auto wholePart = point < 0 ? digits : digits.substring (0, point);
    const auto fraction = point < 0 ? juce::String() : digits.substring (point + 1);
    return (wholePart.isNotEmpty() || fraction.isNotEmpty()) && wholePart.containsOnly ("0123456789") && fraction.containsOnly ("0123456789");
}

float fromDecibelText (const juce::String& text)
{
    auto typed = text.trim();
    if (typed.endsWithIgnoreCase ("db"))
        typed = typed.dropLastCharacters (2);
    return typed.trim().getFloatValue();
}
}

float fromText (ParameterKind kind, const juce::String& text)
{
    switch (kind)
    {
        case ParameterKind::percent:
        case ParameterKind::hundredths: return fromHundredthsText (text);
        case ParameterKind::decibels: return fromDecibelText (text);
        case ParameterKind::onOff: break;
    }
    return fromOnOffText (text);
}

bool isReadable (ParameterKind kind, const juce::String& text)
{
    auto typed = text.trim();

    switch (kind)
    {
        case ParameterKind::percent:
        case ParameterKind::hundredths:
            // The space left in "85 " after cutting the sign from "85 %" is trimmed by
            // isPlainNumber.
            if (typed.endsWithChar ('%'))
                typed = typed.dropLastCharacters (1);
            return isPlainNumber (typed);
        case ParameterKind::decibels:
            if (typed.endsWithIgnoreCase ("db"))
                typed = typed.dropLastCharacters (2);
            return isPlainNumber (typed);
        case ParameterKind::onOff: break;
    }

    for (const auto* word : { "on", "yes", "true", "off", "no", "false" })
        if (typed.equalsIgnoreCase (word))
            return true;
    // A decimal is refused because fromOnOffText reads whole numbers only and would turn "0.7"
    // into 0.
    return isPlainNumber (typed) && ! typed.containsChar ('.');
}

} // namespace velloran::parameterText
