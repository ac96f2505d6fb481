#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velloran
{

// Draws the standard controls in the tube chassis style: buttons, toggles (with a
// dedicated design for the toggle whose component ID is "powerSwitch"), the combo
// box, vertical faders and rotary knobs. Everything else is LookAndFeel_V4.
class TubeLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TubeLookAndFeel();
    ~TubeLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

private:
    void drawPowerSwitch (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down);
    void drawLampToggle (juce::Graphics&, juce::ToggleButton&, bool highlighted);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TubeLookAndFeel)
};

} // namespace velloran
