/*
 * Builds a parameter's control from a ControlEntry and ties it to the parameter tree. The factory
 * functions make an entry and its modifier methods return altered copies, so an entry is finished
 * before a ParameterControl copies it. The constructor makes either a button, or a slider with a
 * name label and a readout, and an attachment links the button or slider to the tree. The
 * attachment does not touch the readout: its text comes from show, given the current settings.
 * Text typed there goes the other way, through setTyped to the parameter.
 */
#include "editor/ParameterControl.h"

#include "parameters/ParameterText.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

namespace velloran
{

// Works on a copy, as the other modifiers do, so calls can be chained on a temporary entry. Only
// the pointer is kept: the text must outlive the entry, as a string literal does.
ControlEntry ControlEntry::withIdStem (const char* newStem) const
{
    auto changed = *this;
    changed.idStem = newStem;
    return changed;
}

ControlEntry ControlEntry::withHandCursor() const
{
    auto changed = *this;
    changed.handCursor = true;
    return changed;
}

ControlEntry ControlEntry::greyedOutWithout (Parameter switchParameter) const
{
    auto changed = *this;
    changed.needs = switchParameter;
    return changed;
}

juce::String ControlEntry::stem() const
{
    return idStem != nullptr ? idStem : idOf (parameter);
}

ControlEntry knob (Parameter parameter, const char* label, juce::Colour colour, const char* tooltip)
{
    // Filled in by position, so the order must match ControlEntry's fields. idStem, handCursor and
    // needs keep their defaults.
    return { parameter, ControlKind::knob, label, colour, tooltip };
}

ControlEntry fader (Parameter parameter, const char* label, juce::Colour colour, const char* tooltip)
{
    return { parameter, ControlKind::fader, label, colour, tooltip };
}

ControlEntry toggle (Parameter parameter, const char* label, const char* tooltip)
{
    return { parameter, ControlKind::toggle, label, {}, tooltip };
}

ControlEntry powerSwitch (Parameter parameter, const char* label, const char* tooltip)
{
    return { parameter, ControlKind::powerSwitch, label, {}, tooltip };
}

namespace
{
void configureLabel (juce::Label& label, const juce::String& text, float height, juce::Colour colour, bool bold)
{
    // No notification: setting up the label must not look like an edit to its listeners.
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, colour);
    label.setFont (makeFont (height, bold));
}

// Decides which set of parts exists: a slider with name and readout for these two kinds, a lone
// button for the others.
bool isSlider (ControlKind kind)
{
    return kind == ControlKind::knob || kind == ControlKind::fader;
}

// A value as a tooltip names it: "38 %", "0 dB", a fader's "0".
juce::String tooltipValue (ParameterKind kind, float value)
{
    if (kind == ParameterKind::decibels)
        return juce::String (juce::roundToInt (value)) + " dB";
    // Kinds other than decibels hold fractions: 0.38 becomes "38", and the percent sign follows
    // unless the kind is hundredths.
    const auto hundredths = juce::String (juce::roundToInt (value * 100.0f));
    return kind == ParameterKind::hundredths ? hundredths : hundredths + " %";
}

// "-12 to +12 dB", "0 to 100 %".
juce::String rangeText (const ParameterDefinition& definition)
{
    // The unit is written once, after the maximum, since tooltipValue adds it: 0 and 1 give "0 to
    // 100 %".
    if (definition.kind != ParameterKind::decibels)
        return juce::String (juce::roundToInt (definition.minimum * 100.0f)) + " to " + tooltipValue (definition.kind, definition.maximum);
    // Zero takes no plus sign: -12 and 0 give "-12 to 0 dB".
    const auto signedNumber = [] (float value) { return (value > 0.0f ? "+" : "") + juce::String (juce::roundToInt (value)); };
    return signedNumber (definition.minimum) + " to " + signedNumber (definition.maximum) + " dB";
}

// What a double-click returns to, as the tooltip names it: a fader 0, a knob its default.
float resetValueOf (const ControlEntry& entry)
{
    return entry.kind == ControlKind::fader ? 0.0f : definitionOf (entry.parameter).defaultValue;
}

juce::String readoutText (ParameterKind kind, float value)
{
    const auto text = parameterText::toText (kind, value);
    // The small threshold keeps the plus off gains next to zero: 0.03 dB goes without it, 3 dB
    // gets it.
    return kind == ParameterKind::decibels && value > 0.05f ? "+" + text : text;
}
} // namespace

juce::String ParameterControl::tooltipFor (const ControlEntry& entry)
{
    const auto& definition = definitionOf (entry.parameter);
    // A text without the placeholder passes through unchanged.
    auto tip = juce::String (entry.tooltip).replace ("{range}", rangeText (definition));
    if (isSlider (entry.kind))
        tip << " (Shift: fine, double-click: " << tooltipValue (definition.kind, resetValueOf (entry)) << ")";
    return tip;
}

ParameterControl::ParameterControl (const ControlEntry& controlEntry, juce::AudioProcessorValueTreeState& parameters)
    : entry (controlEntry),
      tree (parameters)
{
    const auto label = juce::String (entry.label != nullptr ? entry.label : definitionOf (entry.parameter).name);
    if (isSlider (entry.kind))
    {
        makeSlider();
        makeLabels (label);
    }
    else
    {
        button = std::make_unique<juce::ToggleButton> (label);
        button->setComponentID (entry.stem() + (entry.kind == ControlKind::powerSwitch ? "Switch" : "Button"));
        if (entry.handCursor)
            button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button->setTooltip (tooltipFor (entry));
        // The attachment keeps a reference to the button, so the button has to exist first. Making
        // it also sets the button to the parameter's current state.
        buttonAttachment = std::make_unique<ButtonAttachment> (tree, idOf (entry.parameter), *button);
    }
}

// Members are destroyed in reverse order of declaration, so an attachment stops listening to its
// slider or button while that still exists.
ParameterControl::~ParameterControl() = default;

void ParameterControl::makeSlider()
{
    slider = std::make_unique<ParameterSlider>();
    slider->setComponentID (entry.stem() + "Slider");
    // The separate readout shows the value, so the slider needs no text box of its own.
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    if (entry.kind == ControlKind::fader)
    {
        slider->setSliderStyle (juce::Slider::LinearVertical);
        slider->setColour (juce::Slider::trackColourId, entry.colour);
    }
    else
    {
        slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // Angles run clockwise from the top: from 225 degrees (lower left) to 495, which is 135
        // (lower right). That is a sweep of 270 degrees with its middle straight up, and the drag
        // stops at both ends.
        slider->setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
        slider->setColour (juce::Slider::rotarySliderFillColourId, entry.colour);
    }
    slider->setTooltip (tooltipFor (entry));

    // The attachment sets the slider's range and its double-click value to the
    // parameter's default (and Alt-click too); only a double-click resets.
    sliderAttachment = std::make_unique<SliderAttachment> (tree, idOf (entry.parameter), *slider);
    // Has to follow the attachment: only then does getDoubleClickReturnValue give the parameter's
    // default.
    slider->setResetValue (entry.kind == ControlKind::fader ? 0.0 : slider->getDoubleClickReturnValue());
}

void ParameterControl::makeLabels (const juce::String& label)
{
    const bool isFader = entry.kind == ControlKind::fader;
    nameLabel = std::make_unique<juce::Label>();
    nameLabel->setComponentID (entry.stem() + (isFader ? "NameLabel" : "Label"));
    configureLabel (*nameLabel, label, 11.0f, isFader ? entry.colour : Palette::textMuted, true);

    readout = std::make_unique<ValueReadout>();
    readout->setComponentID (entry.stem() + "ValueLabel");
    configureLabel (*readout, {}, isFader ? 12.0f : 11.5f, Palette::textPrimary, true);
    readout->onValueTyped = [this] (const juce::String& text) { setTyped (text); };
}

std::vector<juce::Component*> ParameterControl::getParts() const
{
    // A control has either the button or the three slider parts. The pointers stay owned by this
    // object and are valid only as long as it lives.
    if (button != nullptr)
        return { button.get() };
    return { slider.get(), nameLabel.get(), readout.get() };
}

// removeFromTop and removeFromBottom shrink the area, so the slider must be placed last, in what
// remains. A fader given 60 by 120 gets two 18 high strips and a slider of 44 by 84.
void ParameterControl::placeIn (juce::Rectangle<int> area)
{
    if (button != nullptr)
    {
        button->setBounds (area);
        return;
    }
    if (entry.kind == ControlKind::fader)
    {
        readout->setBounds (area.removeFromTop (18));
        nameLabel->setBounds (area.removeFromBottom (18));
        slider->setBounds (area.reduced (8, 0));
    }
    else
    {
        nameLabel->setBounds (area.removeFromTop (15));
        readout->setBounds (area.removeFromBottom (16));
        slider->setBounds (area.reduced (10, 0));
    }
}

void ParameterControl::show (const ParameterValues& values)
{
    // Switches have no readout; their attachment alone keeps them current.
    if (readout == nullptr)
        return;
    const auto& definition = definitionOf (entry.parameter);
    // Parameter::count stands for "needs no switch" and is tested first, so it is never used as an
    // index. A switch counts as on from 0.5 upwards.
    const bool applies = entry.needs == Parameter::count || values[(size_t) entry.needs] >= 0.5f;
    readout->showValue (applies ? readoutText (definition.kind, values[(size_t) entry.parameter]) : juce::String ("OFF"));
    // Without a needed switch the slider's enabled state and opacity are left alone.
    if (entry.needs == Parameter::count)
        return;
    readout->allowTyping (applies);
    slider->setEnabled (applies);
    slider->setAlpha (applies ? 1.0f : 0.4f);
}

// A value typed into the readout is read as the host reads its texts ("85", "85 %",
// "0.85", "-3 dB"), limited to the range, and set as one gesture; text without a
// number changes nothing.
void ParameterControl::setTyped (const juce::String& text)
{
    auto* parameter = tree.getParameter (idOf (entry.parameter));
    // Text such as "OFF" has no digit and is dropped here, before it could be read as some value.
    if (parameter == nullptr || ! text.containsAnyOf ("0123456789"))
        return;
    // getValueForText answers in the normalised 0 to 1 range, and convertFrom0to1 turns that into
    // the parameter's own units: in a linear range of -12 to 12, 0.75 becomes 6.
    setAsGesture (*parameter, parameter->convertFrom0to1 (parameter->getValueForText (text)));
    if (onValueTyped)
        onValueTyped();
}

} // namespace velloran
