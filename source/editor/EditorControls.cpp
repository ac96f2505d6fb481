#include "PluginEditor.h"

#include "parameters/ParameterText.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

// The editor's controls: made, styled, attached to their parameters, named and
// given their tooltips; and the readouts that show the settings.

namespace velloran
{

namespace
{
void configureLabel (juce::Label& label, const juce::String& text, float height, juce::Colour colour, bool bold)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, colour);
    label.setFont (makeFont (height, bold));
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
} // namespace

// Everything the window holds, ready to lay out: each control styled, attached to
// its parameter and named, and none of them taking the keyboard from the host.
void VelloranAudioProcessorEditor::setUpControls()
{
    presetBox.fillMenu = [this] (juce::PopupMenu& menu) { presetMenu.fill (menu); };
    presetMenu.addPrograms (*presetBox.getRootMenu());
    shownProgram = audioProcessor.getCurrentProgram();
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

    tubeVisual.setTubeIndex (shownProgram);
    tubeVisual.onTubeClicked = [this] { stepToNextProgram(); };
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
    for (auto* label : { &h2ValueLabel, &h3ValueLabel, &h4ValueLabel, &h5ValueLabel })
        configureLabel (*label, {}, 12.0f, Palette::textPrimary, true);
    for (auto* label : std::initializer_list<juce::Label*> { &h2NameLabel, &h3NameLabel, &h4NameLabel, &h5NameLabel, &h2ValueLabel, &h3ValueLabel,
                                                             &h4ValueLabel, &h5ValueLabel })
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
    for (auto* label : { &driveValueLabel, &warmthValueLabel, &mixValueLabel, &outputValueLabel })
        configureLabel (*label, {}, 11.5f, Palette::textPrimary, true);
    for (auto* label : std::initializer_list<juce::Label*> { &driveLabel, &warmthLabel, &mixLabel, &outputLabel, &driveValueLabel, &warmthValueLabel,
                                                             &mixValueLabel, &outputValueLabel })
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
    // default (and Alt-click too); a harmonic fader returns to 0 instead, knobs
    // keep the default, and only a double-click resets.
    for (auto* fader : { &h2Slider, &h3Slider, &h4Slider, &h5Slider })
        fader->setResetValue (0.0);
    for (auto* knob : { &driveSlider, &warmthSlider, &mixSlider, &outputSlider })
        knob->setResetValue (knob->getDoubleClickReturnValue());
    acceptTypedValues();

    // A click never takes the keyboard away from the host: Space must still
    // start the transport after a click on POWER.
    leaveKeyboardToHost (*this);
    nameControls();
    setTooltips();
    showReadouts (audioProcessor.snapshotParameters());
}

// The readouts in the parameters' own texts, as hosts show them; the trim's
// positive values get their sign. WARMTH is greyed out while the Tube EQ is off.
void VelloranAudioProcessorEditor::showReadouts (const dsp::TubeParameters& p)
{
    using namespace parameterText;
    h2ValueLabel.showValue (hundredths (p.h2, 0));
    h3ValueLabel.showValue (hundredths (p.h3, 0));
    h4ValueLabel.showValue (hundredths (p.h4, 0));
    h5ValueLabel.showValue (hundredths (p.h5, 0));
    driveValueLabel.showValue (percent (p.drive, 0));
    warmthValueLabel.showValue (p.tubeEq ? percent (p.warmth, 0) : juce::String ("OFF"));
    mixValueLabel.showValue (percent (p.mix, 0));
    outputValueLabel.showValue ((p.outputGainDb > 0.05f ? "+" : "") + decibels (p.outputGainDb, 0));

    warmthValueLabel.allowTyping (p.tubeEq);
    warmthSlider.setEnabled (p.tubeEq);
    warmthSlider.setAlpha (p.tubeEq ? 1.0f : 0.4f);
}

// A value typed into a readout is read as the host reads its texts ("85", "85 %",
// "0.85", "-3 dB"), limited to the range, and set as one gesture; text without a
// number changes nothing.
void VelloranAudioProcessorEditor::acceptTypedValues()
{
    const std::pair<ValueReadout*, Parameter> readouts[] = {
        { &h2ValueLabel, Parameter::h2 },       { &h3ValueLabel, Parameter::h3 },
        { &h4ValueLabel, Parameter::h4 },       { &h5ValueLabel, Parameter::h5 },
        { &driveValueLabel, Parameter::drive }, { &warmthValueLabel, Parameter::warmth },
        { &mixValueLabel, Parameter::mix },     { &outputValueLabel, Parameter::outputGain },
    };
    for (auto [readout, id] : readouts)
        readout->onValueTyped = [this, id = id] (const juce::String& text)
        {
            auto* parameter = audioProcessor.getParameterTree().getParameter (idOf (id));
            if (parameter == nullptr || ! text.containsAnyOf ("0123456789"))
                return;
            setAsGesture (*parameter, parameter->convertFrom0to1 (parameter->getValueForText (text)));
            showReadouts (audioProcessor.snapshotParameters());
        };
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

namespace
{
// A knob's default as its tooltip names it, from the parameter table: "38 %", "0 dB".
juce::String defaultText (Parameter parameter)
{
    const auto& definition = definitionOf (parameter);
    if (definition.kind == ParameterKind::decibels)
        return juce::String (juce::roundToInt (definition.defaultValue)) + " dB";
    return juce::String (juce::roundToInt (definition.defaultValue * 100.0f)) + " %";
}
} // namespace

// Every control says what it does when the pointer rests on it (POWER, Anti-IMD,
// the display's Split, the tube and the comparison strip set their own).
void VelloranAudioProcessorEditor::setTooltips()
{
    const auto& trim = definitionOf (Parameter::outputGain);
    const std::pair<juce::SettableTooltipClient*, juce::String> tips[] = {
        { &presetBox, "Tube voicing: pick one of the seven tubes, or save, load and manage your own presets" },
        { &oversampleButton, "4x Oversampling: cleaner harmonics at high frequencies; adds 5 samples of latency" },
        { &tubeEqButton, "Tube EQ: the tube's warm tilt, as deep as WARMTH sets it" },
        { &autoGainButton, "Auto-Gain: keeps the level the same however many harmonics you add" },
        { &h2Slider, "2nd harmonic (even): warm, octave above (Shift: fine, double-click: 0)" },
        { &h3Slider, "3rd harmonic (odd): edge and grit (Shift: fine, double-click: 0)" },
        { &h4Slider, "4th harmonic (even): richness, two octaves above (Shift: fine, double-click: 0)" },
        { &h5Slider, "5th harmonic (odd): bite and presence (Shift: fine, double-click: 0)" },
        { &evenOnlyButton, "Even Only: 2nd and 4th harmonics, the sweet triode sound (one step to undo)" },
        { &oddOnlyButton, "Odd Only: 3rd and 5th harmonics, the edgy pentode sound (one step to undo)" },
        { &balancedButton, "Balanced: all four orders in a gentle blend (one step to undo)" },
        { &clearButton, "Clear: all four harmonics off (one step to undo)" },
        { &driveSlider,
          "Drive: how hard the tube is driven; the harmonics grow with its square (Shift: fine, double-click: " + defaultText (Parameter::drive) + ")" },
        { &warmthSlider, "Warmth: the depth of the Tube EQ's warm tilt (Shift: fine, double-click: " + defaultText (Parameter::warmth) + ")" },
        { &mixSlider, "Mix: dry and processed signal (Shift: fine, double-click: " + defaultText (Parameter::mix) + ")" },
        { &outputSlider,
          "Output: trim, " + juce::String (juce::roundToInt (trim.minimum)) + " to +" + juce::String (juce::roundToInt (trim.maximum)) +
              " dB (Shift: fine, double-click: " + defaultText (Parameter::outputGain) + ")" },
    };
    for (auto [control, tip] : tips)
        control->setTooltip (tip);
}

} // namespace velloran
