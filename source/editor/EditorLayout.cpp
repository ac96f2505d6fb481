#include "PluginEditor.h"

// The window's size and the controls' places: the design's 860 x 568 coordinates,
// shown through the window's scale.

namespace velloran
{

juce::Point<int> VelloranAudioProcessorEditor::sizeForPercent (int percent)
{
    return { juce::roundToInt (editorWidth * percent / 100.0), juce::roundToInt (editorHeight * percent / 100.0) };
}

float VelloranAudioProcessorEditor::getScale() const noexcept
{
    return getWidth() > 0 ? (float) getWidth() / (float) editorWidth : 1.0f;
}

int VelloranAudioProcessorEditor::getSizePercent() const noexcept
{
    return juce::roundToInt (100.0f * getScale());
}

void VelloranAudioProcessorEditor::setSizePercent (int percent)
{
    const auto size = sizeForPercent (percentFitting (juce::jlimit (EditorSizeSetting::minPercent, EditorSizeSetting::maxPercent, percent), workArea()));
    setSize (size.x, size.y);
    sizeSetting.store (getSizePercent());
}

int VelloranAudioProcessorEditor::percentFitting (int percent, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return percent;
    const auto fitsWidth = 100 * (area.getWidth() - windowChromeWidth) / editorWidth;
    const auto fitsHeight = 100 * (area.getHeight() - windowChromeHeight) / editorHeight;
    return juce::jmax (EditorSizeSetting::minPercent, juce::jmin (percent, fitsWidth, fitsHeight));
}

// The work area of the screen the window is on; before it is on one, of the screen
// it will open on: the Standalone centres its window on the main screen, a host
// opens its window where the user just clicked.
juce::Rectangle<int> VelloranAudioProcessorEditor::workArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* display = nullptr;
    if (getPeer() != nullptr)
        display = displays.getDisplayForRect (getScreenBounds());
    else if (audioProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        display = displays.getPrimaryDisplay();
    else
        display = displays.getDisplayForPoint (juce::Desktop::getMousePosition());
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}

// An area in the design's coordinates, in the window's.
juce::Rectangle<int> VelloranAudioProcessorEditor::toWindow (juce::Rectangle<int> logical) const
{
    return logical.toFloat().transformedBy (juce::AffineTransform::scale (getScale())).getSmallestIntegerContainer().expanded (1);
}

juce::Rectangle<int> VelloranAudioProcessorEditor::insideInWindow (juce::Rectangle<float> logical) const
{
    const auto scaled = logical * getScale();
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (scaled.getX()), (int) std::ceil (scaled.getY()), (int) std::floor (scaled.getRight()),
                                                     (int) std::floor (scaled.getBottom()));
}

//==============================================================================
// Lays the controls out in the design's 860 x 568 coordinates; each control is then
// drawn through the window's scale, so text, knobs and curves stay vectors at any size.
void VelloranAudioProcessorEditor::resized()
{
    layOutControls();
    chassisLayers.reset();
    const auto scale = juce::AffineTransform::scale (getScale());
    for (auto [control, id] : controlsWithIds())
        control->setTransform (scale);
    menuScale.setTransform (scale);

    // A size the user drags to (the corner, or the host's window) is remembered; one a
    // host or wrapper sets while it lays its window out is not.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        sizeSetting.store (getSizePercent());
}

void VelloranAudioProcessorEditor::layOutControls()
{
    auto area = juce::Rectangle<int> (editorWidth, editorHeight).reduced (14, 10);

    auto header = area.removeFromTop (42);
    painted.header = header;
    painted.logo = header.removeFromLeft (38);
    header.removeFromLeft (228); // title, painted
    auto toggles = header.removeFromRight (256);
    header.removeFromRight (10);

    oversampleButton.setBounds (toggles.removeFromLeft (70).reduced (2, 6));
    toggles.removeFromLeft (5);
    tubeEqButton.setBounds (toggles.removeFromLeft (84).reduced (2, 6));
    toggles.removeFromLeft (5);
    autoGainButton.setBounds (toggles.removeFromLeft (92).reduced (2, 6));

    powerButton.setBounds (header.removeFromLeft (86).reduced (0, 4));
    header.removeFromLeft (8);
    presetBox.setBounds (header.reduced (0, 6));

    area.removeFromTop (4);
    comparisonBar.setBounds (area.removeFromTop (24));
    area.removeFromTop (6);
    spectrumDisplay.setBounds (area.removeFromTop (124));
    area.removeFromTop (10);

    auto middle = area.removeFromTop (214);
    area.removeFromTop (10);
    tubeVisual.setBounds (middle.removeFromLeft (190));
    middle.removeFromLeft (10);
    painted.harmonicPanel = middle;

    antiImdButton.setBounds (painted.harmonicPanel.getRight() - 14 - 84, painted.harmonicPanel.getY() + 6, 84, 20);

    auto harmonics = painted.harmonicPanel.reduced (14, 10);
    harmonics.removeFromTop (20); // panel title, painted
    auto buttons = harmonics.removeFromRight (104);
    buttons.removeFromTop (20);
    evenOnlyButton.setBounds (buttons.removeFromTop (30));
    buttons.removeFromTop (7);
    oddOnlyButton.setBounds (buttons.removeFromTop (30));
    buttons.removeFromTop (7);
    balancedButton.setBounds (buttons.removeFromTop (30));
    buttons.removeFromTop (7);
    clearButton.setBounds (buttons.removeFromTop (30));
    harmonics.removeFromRight (12);

    const int faderWidth = harmonics.getWidth() / 4;
    const std::tuple<juce::Label*, juce::Label*, juce::Slider*> harmonicColumns[] = { { &h2ValueLabel, &h2NameLabel, &h2Slider },
                                                                                      { &h3ValueLabel, &h3NameLabel, &h3Slider },
                                                                                      { &h4ValueLabel, &h4NameLabel, &h4Slider },
                                                                                      { &h5ValueLabel, &h5NameLabel, &h5Slider } };
    for (auto [valueLabel, nameLabel, slider] : harmonicColumns)
    {
        auto column = harmonics.removeFromLeft (faderWidth);
        valueLabel->setBounds (column.removeFromTop (18));
        nameLabel->setBounds (column.removeFromBottom (18));
        slider->setBounds (column.reduced (8, 0));
    }

    painted.bottomPanel = area;
    auto knobs = painted.bottomPanel.reduced (14, 10);
    knobs.removeFromTop (18); // panel title, painted
    painted.outputMeter = knobs.removeFromRight (36);
    knobs.removeFromRight (8);
    painted.inputMeter = knobs.removeFromRight (36);
    knobs.removeFromRight (14);

    const int knobWidth = knobs.getWidth() / 4;
    const std::tuple<juce::Label*, juce::Label*, juce::Slider*> knobColumns[] = { { &driveLabel, &driveValueLabel, &driveSlider },
                                                                                  { &warmthLabel, &warmthValueLabel, &warmthSlider },
                                                                                  { &mixLabel, &mixValueLabel, &mixSlider },
                                                                                  { &outputLabel, &outputValueLabel, &outputSlider } };
    for (auto [nameLabel, valueLabel, slider] : knobColumns)
    {
        auto column = knobs.removeFromLeft (knobWidth);
        nameLabel->setBounds (column.removeFromTop (15));
        valueLabel->setBounds (column.removeFromBottom (16));
        slider->setBounds (column.reduced (10, 0));
    }
}

} // namespace velloran
