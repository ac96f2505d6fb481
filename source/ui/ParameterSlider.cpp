/*
 * Feeds juce::Slider a pointer position of its own making. mouseDown sets where the drag begins,
 * mouseDrag moves that point by the real pointer's steps, and mouseUp ends at the same point, so
 * the base class sees one continuous drag.
 */
#include "ui/ParameterSlider.h"

#include <cmath>

namespace velloran
{

ParameterSlider::ParameterSlider()
{
    // Not velocity based, and no key swaps to it (JUCE's default is Ctrl, Alt or Cmd).
    setVelocityModeParameters (1.0, 1, 0.0, false);
    setPopupMenuEnabled (false);
}

void ParameterSlider::setResetValue (double value)
{
    setDoubleClickReturnValue (true, value, juce::ModifierKeys());
}

juce::Point<float> ParameterSlider::whereThePressTakesHold (const juce::MouseEvent& e) const
{
    if (getSliderStyle() != juce::Slider::LinearVertical)
        return e.position;

    const float capY = getPositionOfValue (getValue());
    const bool onTheCap = std::abs (e.position.y - capY) <= capHalfHeight;
    // With the cap's centre at 100, a press at 105 is passed on as 100 and the value stays; a
    // press at 120 without Shift is passed on as it is.
    return onTheCap || e.mods.isShiftDown() ? juce::Point<float> (e.position.x, capY) : e.position;
}

void ParameterSlider::mouseDown (const juce::MouseEvent& e)
{
    // Kept for the whole gesture: the base class never sees this press, so its drag and release
    // are dropped too.
    ignoringPress = e.mods.isPopupMenu();
    if (ignoringPress)
        return;

    lastPointer = e.position;
    dragPointer = whereThePressTakesHold (e);
    juce::Slider::mouseDown (e.withNewPosition (dragPointer));
}

void ParameterSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (ignoringPress)
        return;

    const auto moved = e.position - lastPointer;
    lastPointer = e.position;
    // Adding up steps lets Shift change only the movement that follows: 50 px count as 5, with no
    // jump when the key goes down or up.
    dragPointer += moved * (e.mods.isShiftDown() ? fineDragFactor : 1.0f);
    juce::Slider::mouseDrag (e.withNewPosition (dragPointer));
}

void ParameterSlider::mouseUp (const juce::MouseEvent& e)
{
    if (ignoringPress)
        return;
    juce::Slider::mouseUp (e.withNewPosition (dragPointer));
}

void ParameterSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        juce::Slider::mouseDoubleClick (e);
}

} // namespace velloran
