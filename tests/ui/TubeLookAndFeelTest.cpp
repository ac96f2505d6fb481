/*
 * Draws toggle buttons into images with the look and feel under test and probes single pixels to
 * see which style was painted. The fixture supplies JUCE's GUI side and one look; its helper lends
 * that look to a button for a single render, and the tests then set the pixels against palette
 * colours or against a second render in another state or size.
 */
#include "ui/Palette.h"
#include "ui/TubeLookAndFeel.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace velloran
{
namespace
{

using namespace uitest;

struct LookFixture : ::testing::Test
{
    // Declared before the look, so JUCE's GUI side is up when the look is built and still up when
    // it is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    TubeLookAndFeel look;

    juce::Image drawToggle (juce::ToggleButton& button, int width, int height)
    {
        button.setLookAndFeel (&look);
        auto image = render (button, width, height);
        // Detached again, so the button does not keep pointing at a look it does not own.
        button.setLookAndFeel (nullptr);
        return image;
    }
};

TEST_F (LookFixture, ColourTableUsesThePalette)
{
    EXPECT_EQ (look.findColour (juce::ResizableWindow::backgroundColourId), Palette::chassisDark);
    EXPECT_EQ (look.findColour (juce::ComboBox::arrowColourId), Palette::evenAmber);
    // The cast picks the 8-bit overload of withAlpha; a plain int would be ambiguous with the
    // float one. 0x40 is about a quarter opaque.
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), Palette::evenAmber.withAlpha ((juce::uint8) 0x40));
    EXPECT_EQ (look.findColour (juce::Label::textColourId), Palette::textPrimary);
}

TEST_F (LookFixture, PowerSwitchGlowsWhenOnWhateverItsText)
{
    juce::ToggleButton power ("Anything");
    power.setComponentID ("powerSwitch");
    power.setToggleState (true, juce::dontSendNotification);
    const auto on = drawToggle (power, 96, 30);
    power.setToggleState (false, juce::dontSendNotification);
    const auto off = drawToggle (power, 96, 30);
    saveArtefact (on, "power-switch-on");
    saveArtefact (off, "power-switch-off");

    // Inside the amber glow, left of the symbol (x 9, centre y 15): warm when on, plain body when off.
    EXPECT_GT (on.getPixelAt (9, 15).getRed(), off.getPixelAt (9, 15).getRed() + 20);
    // The well around the body is displayBg either way.
    EXPECT_PRED2 (nearColour, off.getPixelAt (1, 15), Palette::displayBg);
}

TEST_F (LookFixture, LampToggleIsCompactBelow23PixelsInside)
{
    juce::ToggleButton toggle ("EQ");
    toggle.setToggleState (true, juce::dontSendNotification);
    // Inner height 22 (24 - 2 x 1.5 = 21 -> compact), lamp centred at x 7.9 + 2.6 = 10.5.
    const auto compact = drawToggle (toggle, 80, 24);
    const auto full = drawToggle (toggle, 80, 30);
    saveArtefact (compact, "toggle-compact-on");
    saveArtefact (full, "toggle-full-on");

    // The lamp's centre line: (24 - 3) / 2 + 1.5 = 12 for the compact button, and 15 for the full
    // one.
    const float compactCy = (24.0f - 3.0f) * 0.5f + 1.5f;
    const float fullCy = (30.0f - 3.0f) * 0.5f + 1.5f;
    EXPECT_PRED2 (nearColour, compact.getPixelAt (10, juce::roundToInt (compactCy)), Palette::evenAmber);
    EXPECT_PRED2 (nearColour, full.getPixelAt (12, juce::roundToInt (fullCy)), Palette::evenAmber);
    // x 14 is outside the compact lamp (7.9 .. 13.1) but inside the full one (9 .. 16).
    EXPECT_FALSE (near (compact.getPixelAt (14, juce::roundToInt (compactCy)), Palette::evenAmber, 10));
    EXPECT_PRED2 (nearColour, full.getPixelAt (14, juce::roundToInt (fullCy)), Palette::evenAmber);
}

} // namespace
} // namespace velloran
