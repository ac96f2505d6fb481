/*
 * Shows a value without notifying listeners, leaves an open editor alone, and passes typed text to
 * a callback if one is set.
 */
#include "ui/ValueReadout.h"

#include "ui/Palette.h"

namespace velloran
{

ValueReadout::ValueReadout()
{
    allowTyping (true);
    setColour (juce::Label::textWhenEditingColourId, Palette::textPrimary);
    setColour (juce::Label::backgroundWhenEditingColourId, Palette::displayBg);
    setColour (juce::Label::outlineWhenEditingColourId, Palette::evenAmber);
    setTooltip ("Double-click to type a value");
}

void ValueReadout::showValue (const juce::String& text)
{
    if (! isBeingEdited())
        setText (text, juce::dontSendNotification);
}

void ValueReadout::allowTyping (bool allowed)
{
    if (isEditableOnDoubleClick() == allowed && ! getWantsKeyboardFocus())
        return;
    // setEditable makes the label want keyboard focus when editing is allowed, so focus has to be
    // turned off after it, not before.
    setEditable (false, allowed, false);
    setWantsKeyboardFocus (false);
}

void ValueReadout::textWasEdited()
{
    if (onValueTyped)
        onValueTyped (getText());
}

} // namespace velloran
