#pragma once

#include "parameters/ParameterValues.h"
#include "ui/ParameterSlider.h"
#include "ui/ValueReadout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace velloran
{

// What a parameter's control is: a rotary knob (its name above, its readout
// below), a vertical fader (its readout above, its name below), a lamp switch,
// or the power switch (TubeLookAndFeel draws it by its ID).
enum class ControlKind
{
    knob,
    fader,
    toggle,
    powerSwitch
};

// How the editor shows one parameter; its ID, range, default and texts come
// from the parameter table. The component IDs are the stem and the part:
// "driveSlider", "driveLabel", "driveValueLabel"; a fader's name is its
// "NameLabel"; a switch is its "Button", the power switch its "Switch".
struct ControlEntry
{
    Parameter parameter;
    ControlKind kind;
    const char* label = nullptr;        // what the control shows; none: the parameter's name
    juce::Colour colour;                // a fader's track and name, a knob's arc
    const char* tooltip = "";           // a knob's or fader's goes on with how to handle it; "{range}" reads as the range
    const char* idStem = nullptr;       // none: the parameter's ID
    bool handCursor = false;            // the pointer shows a hand over it
    Parameter needs = Parameter::count; // a switch without which it does nothing: greyed out while that is off

    ControlEntry withIdStem (const char* stem) const;
    ControlEntry withHandCursor() const;
    ControlEntry greyedOutWithout (Parameter switchParameter) const;

    juce::String stem() const;
};

ControlEntry knob (Parameter parameter, const char* label, juce::Colour colour, const char* tooltip);
ControlEntry fader (Parameter parameter, const char* label, juce::Colour colour, const char* tooltip);
ControlEntry toggle (Parameter parameter, const char* label, const char* tooltip);
ControlEntry powerSwitch (Parameter parameter, const char* label, const char* tooltip);

// One parameter's control in the editor: the knob, fader or switch with its
// name and value readout, attached to the parameter. The parts are children of
// the editor itself (which scales each of them), so a host's tests find them
// by ID directly below it.
class ParameterControl
{
public:
    ParameterControl (const ControlEntry& entry, juce::AudioProcessorValueTreeState& tree);
    ~ParameterControl();

    const ControlEntry& getEntry() const noexcept { return entry; }

    // The parts, in the order they are drawn.
    std::vector<juce::Component*> getParts() const;

    // A knob's or fader's column, or a switch's box, in the editor's coordinates.
    void placeIn (juce::Rectangle<int> area);

    // The readout shows the value the settings hold, as the host writes it (a
    // trim's gain above 0 with its sign); "OFF" and greyed out while the switch
    // the control needs is off.
    void show (const ParameterValues& values);

    // After a value typed into the readout has been set.
    std::function<void()> onValueTyped;

    // What the tooltip says: the entry's text, and for a knob or fader how to
    // handle it with the value a double-click returns to.
    static juce::String tooltipFor (const ControlEntry& entry);

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    ControlEntry entry;
    juce::AudioProcessorValueTreeState& tree;
    std::unique_ptr<ParameterSlider> slider;
    std::unique_ptr<juce::ToggleButton> button;
    std::unique_ptr<juce::Label> nameLabel;
    std::unique_ptr<ValueReadout> readout;
    // Declared after the controls: they go first.
    std::unique_ptr<SliderAttachment> sliderAttachment;
    std::unique_ptr<ButtonAttachment> buttonAttachment;

    void makeSlider();
    void makeLabels (const juce::String& label);
    void setTyped (const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterControl)
};

} // namespace velloran
