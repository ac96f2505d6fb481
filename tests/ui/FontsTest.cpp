// The editor draws every text in the typeface compiled into the plug-in. This suite
// runs with JUCE_FONT_PATH pointing at an empty folder (see CMakeLists.txt): JUCE
// then finds no installed font at all, so text in any other typeface would be blank.

#include "ui/Fonts.h"
#include "PluginEditor.h"
#include "ui/TubeLookAndFeel.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace velloran
{
namespace
{

using namespace uitest;

// Pixels of the area bright enough to be text on the dark chassis.
int brightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    return count;
}

juce::Image drawText (const juce::Font& font)
{
    juce::Image image (juce::Image::ARGB, 120, 30, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText ("Velloran 123", image.getBounds(), juce::Justification::centred, false);
    return image;
}

TEST (Fonts, NoInstalledFontIsNeeded)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (juce::SystemStats::getEnvironmentVariable ("JUCE_FONT_PATH", {}).isNotEmpty())
    {
        EXPECT_EQ (brightPixels (drawText (juce::Font (14.0f)), { 120, 30 }), 0) << "the suite runs without installed fonts";
    }
    EXPECT_GT (brightPixels (drawText (makeFont (14.0f)), { 120, 30 }), 40);
    EXPECT_GT (brightPixels (drawText (makeFont (14.0f, false)), { 120, 30 }), 40);
    EXPECT_EQ (makeFont (14.0f).getTypefacePtr(), fonts::bold());
    EXPECT_EQ (makeFont (14.0f, false).getTypefacePtr(), fonts::regular());
    EXPECT_EQ (fonts::regular()->getName(), "DejaVu Sans");
}

// Every font the look gives JUCE's own drawing (buttons, the selector, menus,
// dialogs) is one of the two embedded faces.
TEST (Fonts, MenusDialogsAndButtonsUseTheEmbeddedTypeface)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TubeLookAndFeel look;
    juce::TextButton button;
    juce::ComboBox box;
    box.setSize (200, 30);
    const std::pair<const char*, juce::Font> fonts[] = {
        { "text button", look.getTextButtonFont (button, 30) },
        { "combo box", look.getComboBoxFont (box) },
        { "popup menu", look.getPopupMenuFont() },
        { "dialog title", look.getAlertWindowTitleFont() },
        { "dialog message", look.getAlertWindowMessageFont() },
        { "dialog", look.getAlertWindowFont() },
    };
    for (const auto& [what, font] : fonts)
    {
        const auto face = font.getTypefacePtr();
        EXPECT_TRUE (face == fonts::regular() || face == fonts::bold()) << what;
    }
}

// The whole editor without installed fonts: its title, labels, selector, buttons
// and readouts all show text, and a tooltip too.
TEST (Fonts, EditorTextNeedsNoInstalledFont)
{
    ScopedTemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VelloranAudioProcessor processor;
    VelloranAudioProcessorEditor editor (processor);
    editor.timerCallback();
    const auto image = render (editor, 860, 568);
    saveArtefact (image, "editor-without-installed-fonts");

    const std::pair<const char*, juce::Rectangle<int>> texts[] = {
        { "title", { 56, 10, 150, 22 } },         { "selector", { 380, 20, 180, 22 } },    { "4x OS", { 610, 20, 46, 22 } },
        { "copy button", { 110, 58, 50, 20 } },   { "Clear", { 740, 385, 80, 22 } },       { "DRIVE", { 90, 472, 70, 15 } },
        { "drive readout", { 90, 532, 70, 16 } }, { "2nd readout", { 260, 250, 60, 18 } },
    };
    for (const auto& [what, area] : texts)
        EXPECT_GT (brightPixels (image, area), 8) << what << " shows text";

    // Undo and redo are arrows drawn as paths (dimmed while there is nothing to undo).
    for (auto* id : { "undoButton", "redoButton" })
    {
        auto* button = editor.findChildWithID ("comparisonBar")->findChildWithID (id);
        const auto centre = button->getBoundsInParent().getCentre() + editor.findChildWithID ("comparisonBar")->getPosition();
        int lit = 0;
        for (int y = centre.y - 6; y <= centre.y + 6; ++y)
            for (int x = centre.x - 8; x <= centre.x + 8; ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
        EXPECT_GT (lit, 12) << id << " shows its arrow";
    }

    TubeLookAndFeel look;
    juce::Image tip (juce::Image::ARGB, 300, 40, true, juce::SoftwareImageType());
    juce::Graphics g (tip);
    look.drawTooltip (g, "Drive: how hard the tube is driven", 300, 40);
    EXPECT_GT (brightPixels (tip, { 300, 40 }), 40) << "a tooltip shows text";
}

} // namespace
} // namespace velloran
