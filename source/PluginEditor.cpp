#include "PluginEditor.h"

#include "ui/DisplayLayout.h"
#include "ui/Drawing.h"
#include "ui/Fonts.h"
#include "ui/MeterScale.h"
#include "ui/Palette.h"
#include "ui/TubeGlow.h"

namespace velloran
{
using drawing::alpha;

namespace
{
void configureLabel (juce::Label& label, const juce::String& text, float height, juce::Colour colour, bool bold)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, colour);
    label.setFont (makeFont (height, bold));
}

juce::String percentText (float value)
{
    return juce::String (juce::roundToInt (value * 100.0f));
}

// A radial gradient that fades to transparent leaves everything beyond its radius
// untouched, so only the part of the area inside the circle's bounds needs filling.
juce::Rectangle<float> withinRadius (juce::Point<float> centre, float radius, juce::Rectangle<float> area)
{
    return area.getIntersection (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre).expanded (1.0f));
}

void fillClippedRadial (juce::Graphics& g, juce::Rectangle<float> panel, RadialRamp& ramp, juce::Colour colour, juce::Point<float> centre, float radius)
{
    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addRoundedRectangle (panel, 10.0f);
    g.reduceClipRegion (clip);
    ramp.fill (g, colour, radius, withinRadius (centre, radius, panel), false);
}

// Neither the component nor anything inside it takes the keyboard focus.
void leaveKeyboardToHost (juce::Component& component)
{
    component.setWantsKeyboardFocus (false);
    component.setMouseClickGrabsKeyboardFocus (false);
    for (auto* child : component.getChildren())
        leaveKeyboardToHost (*child);
}

struct HarmonicMode
{
    float h2, h3, h4, h5;
};

constexpr HarmonicMode evenOnlyMode { 0.95f, 0.0f, 0.2f, 0.0f };
constexpr HarmonicMode oddOnlyMode { 0.0f, 0.9f, 0.0f, 0.25f };
constexpr HarmonicMode balancedMode { 0.6f, 0.45f, 0.15f, 0.1f };
constexpr HarmonicMode clearMode { 0.0f, 0.0f, 0.0f, 0.0f };
}

//==============================================================================
VelloranAudioProcessorEditor::VelloranAudioProcessorEditor (VelloranAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p)
{
    setLookAndFeel (&tubeLookAndFeel);

    presetBox.fillMenu = [this] (juce::PopupMenu& menu) { presetMenu.fill (menu); };
    presetMenu.addFactoryVoicings (*presetBox.getRootMenu());
    lastPresetIndex = audioProcessor.getCurrentProgram();
    showWhatPlays();
    addAndMakeVisible (presetBox);
    addAndMakeVisible (comparisonBar);

    powerButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    powerButton.setTooltip ("Master Power: turns off vacuum tube and bypasses all processing");
    addAndMakeVisible (powerButton);

    addAndMakeVisible (oversampleButton);
    addAndMakeVisible (tubeEqButton);
    addAndMakeVisible (autoGainButton);
    addAndMakeVisible (spectrumDisplay);

    tubeVisual.setTubeIndex (juce::jlimit (0, 6, lastPresetIndex));
    tubeVisual.onTubeClicked = [this] { stepToNextTube(); };
    addAndMakeVisible (tubeVisual);

    antiImdButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    antiImdButton.setTooltip (
        "Anti-IMD: 3-band LR4 harmonic sidechain (<180 Hz, 180-800 Hz, 800 Hz-2.8 kHz) + 4.2 kHz Miller silk filter (dry audio stays 100% untouched)");
    addAndMakeVisible (antiImdButton);

    const std::pair<juce::Slider*, juce::Colour> faders[] = {
        { &h2Slider, Palette::evenAmber }, { &h3Slider, Palette::oddCopper }, { &h4Slider, Palette::evenAmber }, { &h5Slider, Palette::oddCopper }
    };
    for (auto [slider, colour] : faders)
    {
        slider->setSliderStyle (juce::Slider::LinearVertical);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setColour (juce::Slider::trackColourId, colour);
    }
    for (auto [slider, colour] : faders)
        addAndMakeVisible (*slider);

    configureLabel (h2NameLabel, "2ND  EVEN", 11.0f, Palette::evenAmber, true);
    configureLabel (h3NameLabel, "3RD  ODD", 11.0f, Palette::oddCopper, true);
    configureLabel (h4NameLabel, "4TH  EVEN", 11.0f, Palette::evenAmber, true);
    configureLabel (h5NameLabel, "5TH  ODD", 11.0f, Palette::oddCopper, true);
    configureLabel (h2ValueLabel, "85", 12.0f, Palette::textPrimary, true);
    configureLabel (h3ValueLabel, "6", 12.0f, Palette::textPrimary, true);
    configureLabel (h4ValueLabel, "5", 12.0f, Palette::textPrimary, true);
    configureLabel (h5ValueLabel, "0", 12.0f, Palette::textPrimary, true);
    for (auto* label : { &h2NameLabel, &h3NameLabel, &h4NameLabel, &h5NameLabel, &h2ValueLabel, &h3ValueLabel, &h4ValueLabel, &h5ValueLabel })
        addAndMakeVisible (*label);

    evenOnlyButton.onClick = [this] { audioProcessor.setHarmonicWeights (evenOnlyMode.h2, evenOnlyMode.h3, evenOnlyMode.h4, evenOnlyMode.h5); };
    oddOnlyButton.onClick = [this] { audioProcessor.setHarmonicWeights (oddOnlyMode.h2, oddOnlyMode.h3, oddOnlyMode.h4, oddOnlyMode.h5); };
    balancedButton.onClick = [this] { audioProcessor.setHarmonicWeights (balancedMode.h2, balancedMode.h3, balancedMode.h4, balancedMode.h5); };
    clearButton.onClick = [this] { audioProcessor.setHarmonicWeights (clearMode.h2, clearMode.h3, clearMode.h4, clearMode.h5); };
    for (auto* button : { &evenOnlyButton, &oddOnlyButton, &balancedButton, &clearButton })
    {
        button->setColour (juce::TextButton::textColourOffId, Palette::textPrimary);
        addAndMakeVisible (*button);
    }

    struct Knob
    {
        juce::Slider* slider;
        juce::Colour fill;
    };
    const Knob knobs[] = {
        { &driveSlider, Palette::oddCopper }, { &warmthSlider, Palette::evenAmber }, { &mixSlider, Palette::evenAmber }, { &outputSlider, Palette::textPrimary }
    };
    for (const auto& knob : knobs)
    {
        knob.slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.slider->setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
        knob.slider->setColour (juce::Slider::rotarySliderFillColourId, knob.fill);
    }
    for (const auto& knob : knobs)
        addAndMakeVisible (*knob.slider);

    configureLabel (driveLabel, "DRIVE", 11.0f, Palette::textMuted, true);
    configureLabel (warmthLabel, "WARMTH", 11.0f, Palette::textMuted, true);
    configureLabel (mixLabel, "MIX", 11.0f, Palette::textMuted, true);
    configureLabel (outputLabel, "OUTPUT", 11.0f, Palette::textMuted, true);
    configureLabel (driveValueLabel, "38%", 11.5f, Palette::textPrimary, true);
    configureLabel (warmthValueLabel, "35%", 11.5f, Palette::textPrimary, true);
    configureLabel (mixValueLabel, "100%", 11.5f, Palette::textPrimary, true);
    configureLabel (outputValueLabel, "0.0 dB", 11.5f, Palette::textPrimary, true);
    for (auto* label : { &driveLabel, &warmthLabel, &mixLabel, &outputLabel, &driveValueLabel, &warmthValueLabel, &mixValueLabel, &outputValueLabel })
        addAndMakeVisible (*label);

    auto& tree = audioProcessor.getParameterTree();
    auto attachSlider = [&tree] (Parameter id, juce::Slider& slider) { return std::make_unique<SliderAttachment> (tree, idOf (id), slider); };
    auto attachButton = [&tree] (Parameter id, juce::Button& button) { return std::make_unique<ButtonAttachment> (tree, idOf (id), button); };
    h2Attachment = attachSlider (Parameter::h2, h2Slider);
    h3Attachment = attachSlider (Parameter::h3, h3Slider);
    h4Attachment = attachSlider (Parameter::h4, h4Slider);
    h5Attachment = attachSlider (Parameter::h5, h5Slider);
    driveAttachment = attachSlider (Parameter::drive, driveSlider);
    warmthAttachment = attachSlider (Parameter::warmth, warmthSlider);
    mixAttachment = attachSlider (Parameter::mix, mixSlider);
    outputAttachment = attachSlider (Parameter::outputGain, outputSlider);
    powerAttachment = attachButton (Parameter::power, powerButton);
    oversampleAttachment = attachButton (Parameter::oversample4x, oversampleButton);
    tubeEqAttachment = attachButton (Parameter::tubeEq, tubeEqButton);
    autoGainAttachment = attachButton (Parameter::autoGain, autoGainButton);
    antiImdAttachment = attachButton (Parameter::antiImd, antiImdButton);

    // The attachments set each slider's double-click value to its parameter's
    // default; a harmonic fader returns to 0 instead. Knobs keep the default.
    for (auto* fader : { &h2Slider, &h3Slider, &h4Slider, &h5Slider })
        fader->setDoubleClickReturnValue (true, 0.0);

    // A click never takes the keyboard away from the host: Space must still
    // start the transport after a click on POWER.
    leaveKeyboardToHost (*this);
    nameControls();
    setTooltips();

    chassisGlow = { juce::jmin (tubeGlow::flickeredBrightness (tubeVisual.brightness, tubeVisual.animationPhase), 1.0f),
                    tubeGlow::glowColour (tubeVisual.oddBalance) };
    // A new window opens at the size this user last chose, and takes any size from
    // 75 % to 200 % of the design with its aspect ratio fixed. (The size comes first:
    // setting the limits constrains the bounds the editor has at that moment.)
    const auto size = sizeForPercent (sizeSetting.load());
    setSize (size.x, size.y);
    setResizable (true, true);
    setResizeLimits (sizeForPercent (EditorSizeSetting::minPercent).x, sizeForPercent (EditorSizeSetting::minPercent).y,
                     sizeForPercent (EditorSizeSetting::maxPercent).x, sizeForPercent (EditorSizeSetting::maxPercent).y);
    getConstrainer()->setFixedAspectRatio ((double) editorWidth / (double) editorHeight);
    startTimer (33);
}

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
    const auto size = sizeForPercent (juce::jlimit (EditorSizeSetting::minPercent, EditorSizeSetting::maxPercent, percent));
    setSize (size.x, size.y);
    sizeSetting.store (getSizePercent());
}

// A right-click on the header, or a click on the logo, offers the sizes.
void VelloranAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto logical = e.position / getScale();
    if ((e.mods.isPopupMenu() && logical.y < (float) painted.header.getBottom()) || painted.logo.toFloat().contains (logical))
        showSizeMenu();
}

juce::PopupMenu VelloranAudioProcessorEditor::createSizeMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&tubeLookAndFeel);
    menu.addSectionHeader ("Window size");
    for (int percent : EditorSizeSetting::menuChoices)
        menu.addItem (juce::PopupMenu::Item (juce::String (percent) + " %")
                          .setTicked (percent == getSizePercent())
                          .setAction ([this, percent] { setSizePercent (percent); }));
    menu.addSeparator();
    menu.addItem (juce::PopupMenu::Item ("Velloran " VELLORAN_VERSION).setEnabled (false));
    return menu;
}

void VelloranAudioProcessorEditor::showSizeMenu()
{
    createSizeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition());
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

std::vector<std::pair<juce::Component*, const char*>> VelloranAudioProcessorEditor::controlsWithIds()
{
    return {
        { &presetBox, "presetBox" },
        { &comparisonBar, "comparisonBar" },
        { &powerButton, "powerSwitch" },
        { &oversampleButton, "oversampleButton" },
        { &tubeEqButton, "tubeEqButton" },
        { &autoGainButton, "autoGainButton" },
        { &spectrumDisplay, "spectrumDisplay" },
        { &tubeVisual, "tubeVisual" },
        { &antiImdButton, "antiImdButton" },
        { &h2Slider, "h2Slider" },
        { &h3Slider, "h3Slider" },
        { &h4Slider, "h4Slider" },
        { &h5Slider, "h5Slider" },
        { &h2NameLabel, "h2NameLabel" },
        { &h3NameLabel, "h3NameLabel" },
        { &h4NameLabel, "h4NameLabel" },
        { &h5NameLabel, "h5NameLabel" },
        { &h2ValueLabel, "h2ValueLabel" },
        { &h3ValueLabel, "h3ValueLabel" },
        { &h4ValueLabel, "h4ValueLabel" },
        { &h5ValueLabel, "h5ValueLabel" },
        { &evenOnlyButton, "evenOnlyButton" },
        { &oddOnlyButton, "oddOnlyButton" },
        { &balancedButton, "balancedButton" },
        { &clearButton, "clearButton" },
        { &driveSlider, "driveSlider" },
        { &warmthSlider, "warmthSlider" },
        { &mixSlider, "mixSlider" },
        { &outputSlider, "outputSlider" },
        { &driveLabel, "driveLabel" },
        { &warmthLabel, "warmthLabel" },
        { &mixLabel, "mixLabel" },
        { &outputLabel, "outputLabel" },
        { &driveValueLabel, "driveValueLabel" },
        { &warmthValueLabel, "warmthValueLabel" },
        { &mixValueLabel, "mixValueLabel" },
        { &outputValueLabel, "outputValueLabel" },
    };
}

void VelloranAudioProcessorEditor::nameControls()
{
    for (auto [control, id] : controlsWithIds())
        control->setComponentID (id);
}

// Every control says what it does when the pointer rests on it (POWER, Anti-IMD,
// the display's Split, the tube and the comparison strip set their own).
void VelloranAudioProcessorEditor::setTooltips()
{
    const std::pair<juce::SettableTooltipClient*, const char*> tips[] = {
        { &presetBox, "Tube voicing: pick one of the seven tubes, or save, load and manage your own presets" },
        { &oversampleButton, "4x Oversampling: cleaner harmonics at high frequencies; adds 5 samples of latency" },
        { &tubeEqButton, "Tube EQ: the tube's warm tilt, as deep as WARMTH sets it" },
        { &autoGainButton, "Auto-Gain: keeps the level the same however many harmonics you add" },
        { &h2Slider, "2nd harmonic (even): warm, octave above (double-click: 0)" },
        { &h3Slider, "3rd harmonic (odd): edge and grit (double-click: 0)" },
        { &h4Slider, "4th harmonic (even): richness, two octaves above (double-click: 0)" },
        { &h5Slider, "5th harmonic (odd): bite and presence (double-click: 0)" },
        { &evenOnlyButton, "Even Only: 2nd and 4th harmonics, the sweet triode sound (one step to undo)" },
        { &oddOnlyButton, "Odd Only: 3rd and 5th harmonics, the edgy pentode sound (one step to undo)" },
        { &balancedButton, "Balanced: all four orders in a gentle blend (one step to undo)" },
        { &clearButton, "Clear: all four harmonics off (one step to undo)" },
        { &driveSlider, "Drive: how hard the tube is driven; the harmonics grow with its square (double-click: 38 %)" },
        { &warmthSlider, "Warmth: the depth of the Tube EQ's warm tilt (double-click: 35 %)" },
        { &mixSlider, "Mix: dry and processed signal (double-click: 100 %)" },
        { &outputSlider, "Output: trim, -12 to +12 dB (double-click: 0 dB)" },
    };
    for (auto [control, tip] : tips)
        control->setTooltip (tip);
}

VelloranAudioProcessorEditor::~VelloranAudioProcessorEditor()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

//==============================================================================
void VelloranAudioProcessorEditor::chooseProgram (int index)
{
    audioProcessor.chooseProgram (index);
    lastPresetIndex = index;
    showWhatPlays();
    tubeVisual.setTubeIndex (juce::jlimit (0, 6, index));
}

// The selector shows the user preset that plays, else the voicing.
void VelloranAudioProcessorEditor::showWhatPlays()
{
    shownUserPreset = audioProcessor.getUserPresetPlaying();
    if (shownUserPreset.isNotEmpty())
        presetBox.setText (shownUserPreset, juce::dontSendNotification);
    else
        presetBox.setSelectedId (lastPresetIndex + 1, juce::dontSendNotification);
}

void VelloranAudioProcessorEditor::PresetBox::showPopup()
{
    juce::PopupMenu menu;
    if (fillMenu)
        fillMenu (menu);
    menu.setLookAndFeel (&getLookAndFeel());
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (juce::roundToInt ((float) getHeight() * 0.8f));
    menu.showMenuAsync (options,
                        [box = SafePointer<PresetBox> (this)] (int)
                        {
                            if (box != nullptr)
                                box->hidePopup();
                        });
}

void VelloranAudioProcessorEditor::stepToNextTube()
{
    const int count = audioProcessor.getNumPrograms();
    if (count > 0)
        chooseProgram ((audioProcessor.getCurrentProgram() + 1) % count);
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

    // A size the user drags to (the corner, or the host's window) is remembered; one a
    // host or wrapper sets while it lays its window out is not.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        sizeSetting.store (getSizePercent());
}

ChassisLayers& VelloranAudioProcessorEditor::getChassisLayers (float physicalScale)
{
    if (chassisLayers == nullptr || ! chassisLayers->isFor (physicalScale))
    {
        chassisLayers.reset();
        const auto harmonic = painted.harmonicPanel.toFloat(), bottom = painted.bottomPanel.toFloat();
        const auto tube = tubeVisual.getBounds();
        const juce::Point<float> tubeCentre ((float) (tube.getX() + tube.getWidth() / 2), (float) (tube.getY() + tube.getHeight() / 2));
        chassisLayers = std::make_unique<ChassisLayers> (ChassisLayers::Geometry { juce::Rectangle<float> ((float) editorWidth, (float) editorHeight),
                                                                                   harmonic,
                                                                                   bottom,
                                                                                   tubeCentre,
                                                                                   { harmonic.getX() - 10.0f, harmonic.getCentreY() },
                                                                                   { tubeCentre.x, bottom.getY() - 8.0f } },
                                                         physicalScale);
    }
    return *chassisLayers;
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

//==============================================================================
void VelloranAudioProcessorEditor::timerCallback()
{
    const auto p = audioProcessor.snapshotParameters();
    const bool tubeEqOn = p.tubeEq;
    const bool poweredOff = p.powerOff;

    // Mirror a program change made by the host, or a user preset loaded or saved,
    // without applying anything again.
    const int program = audioProcessor.getCurrentProgram();
    if (program != lastPresetIndex || audioProcessor.getUserPresetPlaying() != shownUserPreset)
    {
        lastPresetIndex = program;
        showWhatPlays();
        tubeVisual.setTubeIndex (juce::jlimit (0, 6, program));
    }

    h2ValueLabel.setText (percentText (p.h2), juce::dontSendNotification);
    h3ValueLabel.setText (percentText (p.h3), juce::dontSendNotification);
    h4ValueLabel.setText (percentText (p.h4), juce::dontSendNotification);
    h5ValueLabel.setText (percentText (p.h5), juce::dontSendNotification);
    driveValueLabel.setText (percentText (p.drive) + "%", juce::dontSendNotification);
    warmthValueLabel.setText (tubeEqOn ? percentText (p.warmth) + "%" : juce::String ("OFF"), juce::dontSendNotification);
    mixValueLabel.setText (percentText (p.mix) + "%", juce::dontSendNotification);
    outputValueLabel.setText ((p.outputGainDb > 0.05f ? "+" : "") + juce::String (p.outputGainDb, 1) + " dB", juce::dontSendNotification);

    warmthSlider.setEnabled (tubeEqOn);
    warmthSlider.setAlpha (tubeEqOn ? 1.0f : 0.4f);

    // Meter ballistics: fast rise, slow fall.
    const auto levels = audioProcessor.getAnalysis().getLevels();
    const float targets[] = { levels.inputLeft, levels.inputRight, levels.outputLeft, levels.outputRight };
    for (int i = 0; i < 4; ++i)
    {
        const float c = meterLevels[i] < targets[i] ? 0.65f : 0.14f;
        meterLevels[i] += c * (targets[i] - meterLevels[i]);
    }
    const float outMax = juce::jmax (meterLevels[2], meterLevels[3]);

    glowLevel += 0.18f * (tubeGlow::headerGlowTarget (p.drive, outMax, poweredOff) - glowLevel);
    if (poweredOff && glowLevel < 0.005f)
        glowLevel = 0.0f;

    const tubeGlow::Settings settings { p.drive, p.h2, p.h3, p.h4, p.h5, p.mix, p.warmth, tubeEqOn, poweredOff };
    const float brightnessTarget = tubeGlow::brightnessTarget (settings, outMax);
    tubeVisual.brightness += (brightnessTarget > tubeVisual.brightness ? 0.2f : 0.14f) * (brightnessTarget - tubeVisual.brightness);
    if (poweredOff && tubeVisual.brightness < 0.005f)
        tubeVisual.brightness = 0.0f;
    tubeVisual.oddBalance += 0.18f * (tubeGlow::oddTarget (settings) - tubeVisual.oddBalance);
    tubeVisual.poweredOff = poweredOff;
    tubeVisual.animationPhase += 0.085f;
    if (tubeVisual.animationPhase > juce::MathConstants<float>::twoPi)
        tubeVisual.animationPhase -= juce::MathConstants<float>::twoPi;

    // A hidden or minimised window paints nothing; the state above keeps following.
    if (isShowing())
        repaintWhatChanged();
}

bool VelloranAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    return historyKeys.handle (key);
}

// Keys reach the component that owns the native window (the Standalone's window,
// a host's plug-in window), not the editor: the shortcuts listen there.
void VelloranAudioProcessorEditor::parentHierarchyChanged()
{
    historyKeys.listenTo (getTopLevelComponent());
}

void VelloranAudioProcessorEditor::repaintWhatChanged()
{
    comparisonBar.refresh();
    tubeVisual.repaintIfChanged();
    spectrumDisplay.refresh();
    repaintChassisIfGlowMoved();

    // The logo's glow, filament and outline follow glowLevel with at most 0.55 of its range.
    if (std::abs (glowLevel - shownLogoGlow) * 0.55f * 255.0f >= tubeGlow::repaintThreshold || (glowLevel > 0.01f) != (shownLogoGlow > 0.01f))
    {
        shownLogoGlow = glowLevel;
        repaint (toWindow (painted.logo.expanded (painted.logo.getWidth() / 4 + 2)));
    }

    const juce::Rectangle<int> meters[] = { painted.inputMeter, painted.inputMeter, painted.outputMeter, painted.outputMeter };
    for (int i = 0; i < 4; ++i)
    {
        const int segments = meterScale::litSegmentCount (meterLevels[i]);
        if (segments != shownSegments[i])
        {
            shownSegments[i] = segments;
            repaint (toWindow (meters[i]));
        }
    }
}

// The tube's glow tints the chassis around it, the two panels' left parts and their
// borders. Those pixels move by at most about 115 steps per unit of glow (the
// borders' tint) and by 0.45 of a colour change: below the threshold, nothing is repainted.
void VelloranAudioProcessorEditor::repaintChassisIfGlowMoved()
{
    const float glow = juce::jmin (tubeGlow::flickeredBrightness (tubeVisual.brightness, tubeVisual.animationPhase), 1.0f);
    const auto colour = tubeGlow::glowColour (tubeVisual.oddBalance);
    const auto channelMove = [] (juce::Colour a, juce::Colour b)
    { return (float) juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue())); };
    const float move = 115.0f * std::abs (glow - chassisGlow.glow) + 0.45f * juce::jmax (glow, chassisGlow.glow) * channelMove (colour, chassisGlow.colour);
    if (move < tubeGlow::repaintThreshold)
        return;

    // The display's panels hide the chassis behind them: their insides are left alone.
    juce::RectangleList<int> region (toWindow (chassisGlowBounds (juce::jmax (glow, chassisGlow.glow))));
    for (const auto& covered : displayLayout::coveredAreas (spectrumDisplay.getBounds().toFloat()))
        region.subtract (insideInWindow (covered));
    for (const auto& part : region)
        repaint (part);
    chassisGlow = { glow, colour };
}

// Everything the glow reaches: its circle around the tube, and the tinted left
// parts of both panels with their borders (see paint).
juce::Rectangle<int> VelloranAudioProcessorEditor::chassisGlowBounds (float glow) const
{
    const auto centre = tubeVisual.getBounds().getCentre();
    const int radius = (int) std::ceil ((0.35f * glow + 0.75f) * 360.0f) + 2;
    const juce::Rectangle<int> circle (centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);

    const auto harmonic = painted.harmonicPanel.withWidth (juce::jmin (painted.harmonicPanel.getWidth(), 192));
    const int bottomReach = (int) std::ceil (std::hypot (170.0f, (float) painted.bottomPanel.getHeight() + 28.0f)) + 2;
    const auto bottom = painted.bottomPanel.withRight (juce::jmin (painted.bottomPanel.getRight(), centre.x + bottomReach));
    return circle.getUnion (harmonic).getUnion (bottom).getIntersection ({ editorWidth, editorHeight });
}

//==============================================================================
void VelloranAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.addTransform (juce::AffineTransform::scale (getScale()));
    auto& layers = getChassisLayers (g.getInternalContext().getPhysicalPixelScaleFactor());
    const float W = (float) editorWidth;
    const float glow = chassisGlow.glow;
    const auto c1 = chassisGlow.colour;
    const auto tubeBounds = tubeVisual.getBounds();
    const float tx = (float) (tubeBounds.getX() + tubeBounds.getWidth() / 2);

    const bool glowing = glow > 0.02f && tubeBounds.getWidth() > 0 && tubeBounds.getHeight() > 0;
    layers.drawBackground (g, glowing ? alpha (c1, 0.24f * glow) : juce::Colours::transparentBlack, (0.35f * glow + 0.75f) * 360.0f);

    g.setColour (Palette::panelBorder.withAlpha ((juce::uint8) 0xcc));
    if (W > 28.0f)
        g.fillRect (14.0f, 54.0f, W - 28.0f, 1.0f);

    // Each part is drawn only where the clip reaches it: a repaint of a few strips
    // leaves the rest alone, and no path is built and clipped for nothing.
    const auto reaches = [&g] (juce::Rectangle<int> area) { return g.clipRegionIntersects (area.expanded (1)); };

    // Logo badge: a little tube whose filament follows the header glow.
    if (reaches (painted.logo.expanded (painted.logo.getWidth() / 4 + 2)))
    {
        const auto logo = painted.logo.toFloat();
        const float lx = logo.getX() + 0.5f * logo.getWidth(), ly = logo.getY() + 0.5f * logo.getHeight();
        const float r = 0.46f * juce::jmin (logo.getWidth(), logo.getHeight());
        const bool lit = glowLevel > 0.01f;
        if (lit)
        {
            g.setGradientFill (juce::ColourGradient (alpha (Palette::evenAmber, 0.55f * glowLevel), lx, ly, Palette::oddCopper.withAlpha ((juce::uint8) 0),
                                                     lx + 1.4f * r, ly + 1.4f * r, true));
            g.fillEllipse (lx - 1.35f * r, ly - 1.35f * r, 2.7f * r, 2.7f * r);
        }
        const juce::Rectangle<float> plate (lx - 0.52f * r, ly - 0.85f * r, 1.04f * r, 1.55f * r);
        g.setColour (juce::Colour (0xff23202a));
        g.fillRoundedRectangle (plate, 0.48f * r);
        g.setColour (lit ? alpha (Palette::evenAmber, 0.45f + 0.45f * glowLevel) : Palette::panelBorder.brighter (0.15f));
        g.drawRoundedRectangle (plate, 0.48f * r, 1.3f);
        g.setColour (lit ? alpha (Palette::evenAmber.brighter (0.35f), 0.45f + 0.55f * glowLevel) : juce::Colour (0xff34303d));
        g.fillRoundedRectangle (lx - 0.16f * r, ly - 0.35f * r, 0.32f * r, 0.72f * r, 2.5f);
        g.setColour (juce::Colour (0xff3a3544));
        g.fillRoundedRectangle (lx - 0.44f * r, plate.getBottom() - 2.0f, 0.88f * r, 0.32f * r, 2.0f);
    }

    if (reaches (painted.header))
    {
        g.setColour (Palette::textPrimary);
        g.setFont (makeFont (18.0f));
        g.drawText ("VELLORAN", juce::Rectangle<float> (56.0f, 10.0f, 210.0f, 22.0f), juce::Justification::left, false);
        g.setColour (Palette::evenAmber.withAlpha ((juce::uint8) 0xd9));
        g.setFont (makeFont (9.5f));
        g.drawText ("KELVARN AUDIO - VACUUM TUBE EMULATOR", juce::Rectangle<float> (56.0f, 31.0f, 236.0f, 14.0f), juce::Justification::left, false);
    }

    // Harmonic panel, with the tube's glow spilling in from the left.
    if (reaches (painted.harmonicPanel))
    {
        const auto q = painted.harmonicPanel.toFloat();
        const float qc = q.getY() + 0.5f * q.getHeight();
        g.setColour (Palette::panelBg.withAlpha ((juce::uint8) 0xf0));
        g.fillRoundedRectangle (q, 10.0f);
        if (glow > 0.02f)
            fillClippedRadial (g, q, layers.harmonicPanelGlow, alpha (c1, 0.15f * glow), { q.getX() - 10.0f, qc }, 200.0f);
        g.setGradientFill (
            juce::ColourGradient (Palette::panelBorder.interpolatedWith (c1, 0.45f * glow), q.getX(), qc, Palette::panelBorder, q.getX() + 140.0f, qc, false));
        g.drawRoundedRectangle (q, 10.0f, 1.2f);
        g.setColour (Palette::textMuted);
        g.setFont (makeFont (10.5f));
        g.drawText ("HARMONIC ORDER MIXER  (CHEBYSHEV SYNTHESIS)", juce::Rectangle<float> (q.getX() + 14.0f, q.getY() + 8.0f, 340.0f, 16.0f),
                    juce::Justification::left, false);
    }

    // Amplifier panel, with the glow falling from the tube above.
    if (reaches (painted.bottomPanel))
    {
        const auto b = painted.bottomPanel.toFloat();
        g.setColour (Palette::panelBg.withAlpha ((juce::uint8) 0xf2));
        g.fillRoundedRectangle (b, 10.0f);
        if (glow > 0.02f)
            fillClippedRadial (g, b, layers.bottomPanelGlow, alpha (c1, 0.13f * glow), { tx, b.getY() - 8.0f }, std::hypot (170.0f, b.getHeight() + 28.0f));
        g.setGradientFill (juce::ColourGradient (Palette::panelBorder.interpolatedWith (c1, 0.36f * glow), tx, b.getY(), Palette::panelBorder, tx + 180.0f,
                                                 b.getBottom(), false));
        g.drawRoundedRectangle (b, 10.0f, 1.2f);
        g.setColour (Palette::textMuted);
        g.setFont (makeFont (10.5f));
        g.drawText ("AMPLIFIER STAGE", juce::Rectangle<float> (b.getX() + 14.0f, b.getY() + 8.0f, 180.0f, 16.0f), juce::Justification::left, false);
    }

    if (reaches (painted.inputMeter))
        drawStereoMeter (g, painted.inputMeter.toFloat(), meterLevels[0], meterLevels[1], "IN");
    if (reaches (painted.outputMeter))
        drawStereoMeter (g, painted.outputMeter.toFloat(), meterLevels[2], meterLevels[3], "OUT");
}

void VelloranAudioProcessorEditor::drawStereoMeter (juce::Graphics& g, juce::Rectangle<float> area, float leftLevel, float rightLevel,
                                                    const juce::String& label) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float lh = juce::jmin (h, 14.0f);
    g.setColour (Palette::textMuted);
    g.setFont (makeFont (9.5f));
    g.drawText (label, juce::Rectangle<float> (x, y + h - lh, w, lh), juce::Justification::centred, false);

    const float mx = x + 3.0f, my = y + 2.0f;
    const float mw = juce::jmax (w - 6.0f, 0.0f), mh = juce::jmax (h - lh - 4.0f, 0.0f);
    const float barWidth = (mw - 3.0f) * 0.5f;

    const std::pair<float, float> bars[] = { { mx, leftLevel }, { mx + barWidth + 3.0f, rightLevel } };
    for (auto [barX, level] : bars)
    {
        g.setColour (Palette::displayBg);
        g.fillRoundedRectangle (barX, my, barWidth, mh, 2.5f);

        const int lit = meterScale::litSegmentCount (level);
        for (int i = 0; i < meterScale::numSegments; ++i)
        {
            g.setColour (meterScale::segmentColour (i, i < lit, Palette::meterGreen, Palette::meterAmber, Palette::meterRed,
                                                    Palette::trackDark.withAlpha ((juce::uint8) 0xbf)));
            g.fillRoundedRectangle (meterScale::segmentBounds (barX, barWidth, my, mh, i), 1.0f);
        }
    }
}

} // namespace velloran
