#include "PluginEditor.h"

// The window's size and the controls' places: the design's 860 x 568 coordinates,
// shown through the window's scale.

namespace velloran
{

namespace
{
// The rows the parameters' controls sit in.
enum class ControlRow
{
    headerLeft,         // left of the voicing selector
    headerSwitches,     // right of it, left to right
    harmonicPanelTitle, // on the harmonic panel's title line, from the right
    harmonicFaders,     // equal columns across the harmonic panel
    amplifierKnobs      // equal columns across the amplifier panel
};

struct ControlPlace
{
    Parameter parameter;
    ControlRow row;
    int width = 0; // a switch's; the columns share their row
};

// Where each parameter's control sits, in its row's order.
constexpr ControlPlace controlPlaces[] = {
    { Parameter::power, ControlRow::headerLeft, 86 },
    { Parameter::oversample4x, ControlRow::headerSwitches, 70 },
    { Parameter::tubeEq, ControlRow::headerSwitches, 84 },
    { Parameter::autoGain, ControlRow::headerSwitches, 92 },
    { Parameter::antiImd, ControlRow::harmonicPanelTitle, 84 },
    { Parameter::h2, ControlRow::harmonicFaders },
    { Parameter::h3, ControlRow::harmonicFaders },
    { Parameter::h4, ControlRow::harmonicFaders },
    { Parameter::h5, ControlRow::harmonicFaders },
    { Parameter::drive, ControlRow::amplifierKnobs },
    { Parameter::warmth, ControlRow::amplifierKnobs },
    { Parameter::mix, ControlRow::amplifierKnobs },
    { Parameter::outputGain, ControlRow::amplifierKnobs },
};

constexpr int headerLeftGap = 8, headerSwitchGap = 5;

int countIn (ControlRow row)
{
    int count = 0;
    for (const auto& place : controlPlaces)
        count += place.row == row ? 1 : 0;
    return count;
}

// The switches' widths and the gaps between them; the left row keeps a gap to the selector.
int rowWidth (ControlRow row)
{
    int width = 0;
    for (const auto& place : controlPlaces)
        width += place.row == row ? place.width : 0;
    const int count = countIn (row);
    return row == ControlRow::headerLeft ? width + count * headerLeftGap : width + juce::jmax (0, count - 1) * headerSwitchGap;
}
} // namespace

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
    for (auto* control : everyControl())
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
    auto headerSwitches = header.removeFromRight (rowWidth (ControlRow::headerSwitches));
    header.removeFromRight (10);
    const auto headerLeft = header.removeFromLeft (rowWidth (ControlRow::headerLeft));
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

    painted.bottomPanel = area;
    auto knobs = painted.bottomPanel.reduced (14, 10);
    knobs.removeFromTop (18); // panel title, painted
    painted.outputMeter = knobs.removeFromRight (36);
    knobs.removeFromRight (8);
    painted.inputMeter = knobs.removeFromRight (36);
    knobs.removeFromRight (14);

    layOutParameterControls (headerLeft, headerSwitches, harmonics, knobs);
}

// Each parameter control in its place from the list: the switches in their rows
// at their widths, the faders and knobs in equal columns.
void VelloranAudioProcessorEditor::layOutParameterControls (juce::Rectangle<int> headerLeft, juce::Rectangle<int> headerSwitches,
                                                            juce::Rectangle<int> harmonics, juce::Rectangle<int> knobs)
{
    const auto panel = painted.harmonicPanel;
    auto panelTitle = juce::Rectangle<int> (panel.getX(), panel.getY() + 6, panel.getWidth() - 14, 20);
    const int faderWidth = harmonics.getWidth() / juce::jmax (1, countIn (ControlRow::harmonicFaders));
    const int knobWidth = knobs.getWidth() / juce::jmax (1, countIn (ControlRow::amplifierKnobs));
    bool firstSwitch = true;
    for (const auto& place : controlPlaces)
    {
        auto* control = controlOf (place.parameter);
        if (control == nullptr)
            continue;
        switch (place.row)
        {
            case ControlRow::headerLeft:
                control->placeIn (headerLeft.removeFromLeft (place.width).reduced (0, 4));
                headerLeft.removeFromLeft (headerLeftGap);
                break;
            case ControlRow::headerSwitches:
                if (! std::exchange (firstSwitch, false))
                    headerSwitches.removeFromLeft (headerSwitchGap);
                control->placeIn (headerSwitches.removeFromLeft (place.width).reduced (2, 6));
                break;
            case ControlRow::harmonicPanelTitle:
                control->placeIn (panelTitle.removeFromRight (place.width));
                panelTitle.removeFromRight (headerSwitchGap);
                break;
            case ControlRow::harmonicFaders: control->placeIn (harmonics.removeFromLeft (faderWidth)); break;
            case ControlRow::amplifierKnobs: control->placeIn (knobs.removeFromLeft (knobWidth)); break;
        }
    }
}

} // namespace velloran
