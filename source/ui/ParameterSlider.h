#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velloran
{

// A fader or knob that handles the mouse as pro plug-ins do: Shift drags at a
// tenth of the speed (also pressed mid-drag), a press on a fader's cap (or any
// press with Shift) takes the fader where it is instead of jumping to the
// pointer, a right-click does nothing, and only a double-click resets (Alt-click
// belongs to window managers). No modifier switches to JUCE's velocity mode.
class ParameterSlider : public juce::Slider
{
public:
    static constexpr float fineDragFactor = 0.1f;
    // Half the height of the fader's cap (TubeLookAndFeel draws it so).
    static constexpr float capHalfHeight = 7.0f;

    ParameterSlider();

    // The value a double-click returns to.
    void setResetValue (double value);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    bool ignoringPress = false;
    juce::Point<float> lastPointer; // where the pointer really is
    juce::Point<float> dragPointer; // where the slider is told it is

    juce::Point<float> whereThePressTakesHold (const juce::MouseEvent& e) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};

} // namespace velloran
