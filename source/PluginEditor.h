#pragma once

#include "PluginProcessor.h"
#include "SpectrumAndCurveDisplay.h"
#include "TubeLookAndFeel.h"
#include "TubeVisualComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velloran
{

// The plug-in window, 860 x 568: voicing selector and switches in the header,
// the live spectrum and transfer curve, the tube picture, the harmonic faders with
// their mode buttons, the amplifier knobs and the stereo meters. A 33 ms timer
// follows the processor; the editor writes parameters only through the tree.
class VelloranAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     public juce::Timer
{
public:
    explicit VelloranAudioProcessorEditor (VelloranAudioProcessor& processor);
    ~VelloranAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // Sets "h2" to "h5", each as its own host gesture, in the parameters' units.
    void setHarmonicWeights (float h2, float h3, float h4, float h5);

    void drawStereoMeter (juce::Graphics& g, juce::Rectangle<float> area, float leftLevel, float rightLevel,
                          const juce::String& label) const;

    static constexpr int editorWidth = 860;
    static constexpr int editorHeight = 568;

    // What picking voicing `index` in the selector does (the tube click steps
    // to the next one the same way): applied, shown, and the host told.
    void chooseProgram (int index);

private:
    void stepToNextTube();

public:
    // Members are public so that the tests can inspect and drive them, as a host's user would.
    VelloranAudioProcessor& audioProcessor;
    TubeLookAndFeel tubeLookAndFeel;
    juce::ComboBox presetBox;
    juce::ToggleButton powerButton { "POWER" };
    juce::ToggleButton oversampleButton { "4x OS" };
    juce::ToggleButton tubeEqButton { "Tube EQ" };
    juce::ToggleButton autoGainButton { "Auto-Gain" };
    SpectrumAndCurveDisplay spectrumDisplay { audioProcessor };
    TubeVisualComponent tubeVisual;
    int lastPresetIndex = -1;
    juce::ToggleButton antiImdButton { "Anti-IMD" };

    juce::Slider h2Slider, h3Slider, h4Slider, h5Slider;
    juce::Label h2NameLabel, h2ValueLabel, h3NameLabel, h3ValueLabel, h4NameLabel, h4ValueLabel, h5NameLabel, h5ValueLabel;

    juce::TextButton evenOnlyButton { "Even Only" };
    juce::TextButton oddOnlyButton { "Odd Only" };
    juce::TextButton balancedButton { "Balanced" };
    juce::TextButton clearButton { "Clear" };

    juce::Slider driveSlider, warmthSlider, mixSlider, outputSlider;
    juce::Label driveLabel, driveValueLabel, warmthLabel, warmthValueLabel, mixLabel, mixValueLabel, outputLabel, outputValueLabel;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<SliderAttachment> h2Attachment, h3Attachment, h4Attachment, h5Attachment;
    std::unique_ptr<SliderAttachment> driveAttachment, warmthAttachment, mixAttachment, outputAttachment;
    std::unique_ptr<ButtonAttachment> powerAttachment, oversampleAttachment, tubeEqAttachment, autoGainAttachment, antiImdAttachment;

    float meterLevels[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float glowLevel = 0.35f;

    juce::Rectangle<int> logoArea;
    juce::Rectangle<int> harmonicPanelArea;
    juce::Rectangle<int> bottomPanelArea;
    juce::Rectangle<int> inputMeterArea;
    juce::Rectangle<int> outputMeterArea;

    // Shows the controls' tooltips; owned here so every host gets them.
    juce::TooltipWindow tooltipWindow { this, 600 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelloranAudioProcessorEditor)
};

} // namespace velloran
