#include "PluginEditor.h"

#include "editor/ControlList.h"
#include "parameters/EngineRecord.h"
#include "ui/Palette.h"

// The editor's controls: its own (the selector, the strip, the display, the tube,
// the mode buttons) made and named, one ParameterControl per entry of the
// control list, and the readouts that show the settings.

namespace velloran
{

namespace
{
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
    addAndMakeVisible (spectrumDisplay);

    tubeVisual.setTubeIndex (shownProgram);
    tubeVisual.onTubeClicked = [this] { stepToNextProgram(); };
    addAndMakeVisible (tubeVisual);

    setUpModeButtons();
    presetBox.setTooltip ("Tube voicing: pick one of the seven tubes, or save, load and manage your own presets");
    for (auto [control, id] : ownControlsWithIds())
        control->setComponentID (id);

    makeParameterControls();

    // A click never takes the keyboard away from the host: Space must still
    // start the transport after a click on POWER.
    leaveKeyboardToHost (*this);
    showReadouts (audioProcessor.snapshotParameters());
}

// The one-click mixes of the four harmonics, each one undo step.
void VelloranAudioProcessorEditor::setUpModeButtons()
{
    evenOnlyButton.onClick = [this] { audioProcessor.setHarmonicWeights (evenOnlyMode.h2, evenOnlyMode.h3, evenOnlyMode.h4, evenOnlyMode.h5); };
    oddOnlyButton.onClick = [this] { audioProcessor.setHarmonicWeights (oddOnlyMode.h2, oddOnlyMode.h3, oddOnlyMode.h4, oddOnlyMode.h5); };
    balancedButton.onClick = [this] { audioProcessor.setHarmonicWeights (balancedMode.h2, balancedMode.h3, balancedMode.h4, balancedMode.h5); };
    clearButton.onClick = [this] { audioProcessor.setHarmonicWeights (clearMode.h2, clearMode.h3, clearMode.h4, clearMode.h5); };
    for (auto* button : { &evenOnlyButton, &oddOnlyButton, &balancedButton, &clearButton })
    {
        button->setColour (juce::TextButton::textColourOffId, Palette::textPrimary);
        addAndMakeVisible (*button);
    }
    evenOnlyButton.setTooltip ("Even Only: 2nd and 4th harmonics, the sweet triode sound (one step to undo)");
    oddOnlyButton.setTooltip ("Odd Only: 3rd and 5th harmonics, the edgy pentode sound (one step to undo)");
    balancedButton.setTooltip ("Balanced: all four orders in a gentle blend (one step to undo)");
    clearButton.setTooltip ("Clear: all four harmonics off (one step to undo)");
}

// The knobs, faders and switches, each made from its entry and the parameter table.
void VelloranAudioProcessorEditor::makeParameterControls()
{
    for (const auto& entry : editorControls())
    {
        auto control = std::make_unique<ParameterControl> (entry, audioProcessor.getParameterTree());
        control->onValueTyped = [this] { showReadouts (audioProcessor.snapshotParameters()); };
        for (auto* part : control->getParts())
            addAndMakeVisible (*part);
        parameterControls.push_back (std::move (control));
    }
}

ParameterControl* VelloranAudioProcessorEditor::controlOf (Parameter parameter) const
{
    for (const auto& control : parameterControls)
        if (control->getEntry().parameter == parameter)
            return control.get();
    return nullptr;
}

// The readouts in the parameters' own texts, as hosts show them.
void VelloranAudioProcessorEditor::showReadouts (const dsp::TubeParameters& p)
{
    const auto values = parameterValuesOf (p);
    for (const auto& control : parameterControls)
        control->show (values);
}

// The controls of the editor's own, not of a parameter.
std::vector<std::pair<juce::Component*, const char*>> VelloranAudioProcessorEditor::ownControlsWithIds()
{
    return {
        { &presetBox, "presetBox" },           { &comparisonBar, "comparisonBar" }, { &spectrumDisplay, "spectrumDisplay" }, { &tubeVisual, "tubeVisual" },
        { &evenOnlyButton, "evenOnlyButton" }, { &oddOnlyButton, "oddOnlyButton" }, { &balancedButton, "balancedButton" },   { &clearButton, "clearButton" },
    };
}

// Every control the window scales: its own, and every part of the parameters' controls.
std::vector<juce::Component*> VelloranAudioProcessorEditor::everyControl()
{
    std::vector<juce::Component*> controls;
    for (auto [control, id] : ownControlsWithIds())
        controls.push_back (control);
    for (const auto& control : parameterControls)
        for (auto* part : control->getParts())
            controls.push_back (part);
    return controls;
}

} // namespace velloran
