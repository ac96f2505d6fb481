#pragma once

#include "editor/ParameterControl.h"
#include "editor/PresetBox.h"
#include "ui/ChassisLayers.h"
#include "ui/ComparisonBar.h"
#include "ui/EditorSizeSetting.h"
#include "ui/HistoryKeys.h"
#include "ui/MeterBallistics.h"
#include "ui/ModifiedMark.h"
#include "ui/PeakHold.h"
#include "PluginProcessor.h"
#include "ui/PresetMenu.h"
#include "ui/FrequencyAndCurveDisplay.h"
#include "ui/TubeLookAndFeel.h"
#include "ui/TubeVisualComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace velloran
{

// The plug-in window, designed at 860 x 568 and shown at 75 % to 200 % of that
// (a corner resizer, and a size menu on the header or the logo): voicing selector and switches in the header,
// the live spectrum and transfer curve, the tube picture, the harmonic faders with
// their mode buttons, the amplifier knobs and the stereo meters. A 33 ms timer
// follows the processor; the editor writes parameters only through the tree.
class VelloranAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer, public juce::TooltipClient
{
public:
    explicit VelloranAudioProcessorEditor (VelloranAudioProcessor& processor);
    ~VelloranAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void mouseDown (const juce::MouseEvent& e) override;

    // Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, while the window has the keyboard
    // (the editor never takes it on a click; see HistoryKeys); other keys pass on.
    bool keyPressed (const juce::KeyPress& key) override;
    void parentHierarchyChanged() override;

    // The design's size; the window shows it at 75 % to 200 % (see EditorSizeSetting).
    static constexpr int editorWidth = 860;
    static constexpr int editorHeight = 568;

    // The window's size as a percentage of the design, and the scale it draws at.
    int getSizePercent() const noexcept;
    float getScale() const noexcept;

    // What picking a size in the size menu does: resize (limited to 75 .. 200 %,
    // and to what fits the screen), remembered for this user's next window.
    void setSizePercent (int percent);

    // The largest size, at most `percent`, whose window fits the work area (the
    // screen less its panels) with room for a title bar, a frame and a host's bar
    // above the editor; never below 75 %. No limit without a work area.
    static int percentFitting (int percent, juce::Rectangle<int> workArea);
    static constexpr int windowChromeWidth = 16, windowChromeHeight = 80;

    // What picking voicing `index` in the selector does (the tube click steps
    // to the next one the same way): applied, shown, and the host told.
    void chooseProgram (int index);

    // The areas the editor paints itself (no component of their own), in the
    // design's coordinates.
    struct PaintedAreas
    {
        juce::Rectangle<int> header, logo, harmonicPanel, bottomPanel, inputMeter, outputMeter;
    };
    const PaintedAreas& getPaintedAreas() const noexcept { return painted; }

    // The meters' shown levels (input left, right, output left, right) and the
    // header glow, after their ballistics.
    float getMeterLevel (int index) const noexcept { return meters[(size_t) index].getLevel(); }
    // Each meter's held peak and clip light; a click on a meter clears its two.
    const PeakHold& getPeakHold (int index) const noexcept { return peakHolds[(size_t) index]; }

    // What the painted parts under the pointer do (the meters; the controls have their own).
    juce::String getTooltip() override;
    juce::String tooltipAt (juce::Point<float> logical) const;
    float getGlowLevel() const noexcept { return glowLevel; }

    // Every control is a child of the editor with a component ID ("presetBox";
    // a parameter's from its entry in editorControls(): "h2Slider",
    // "driveValueLabel", ...; POWER is "powerSwitch"), so a host's tests and the
    // look and feel can find it with findChildWithID.

    // The voicing selector's menu, for tests as for a user's click.
    PresetMenu& getPresetMenu() noexcept { return presetMenu; }

    // Whether the selector marks what it shows as edited since it was loaded
    // (see ModifiedMark); it follows on the timer's tick.
    bool isMarkedModified() const noexcept { return presetBox.modified; }

    // The menu a right-click on the header opens: the window sizes, then the
    // product's name and version.
    juce::PopupMenu createSizeMenu();

private:
    void stepToNextProgram();
    void showWhatPlays();

    VelloranAudioProcessor& audioProcessor;
    TubeLookAndFeel tubeLookAndFeel;
    PresetBox presetBox;
    PresetMenu presetMenu { audioProcessor, presetBox, [this] (int index) { chooseProgram (index); } };
    ComparisonBar comparisonBar { audioProcessor };
    SpectrumAndCurveDisplay spectrumDisplay { audioProcessor.getAnalysis(), [this] { return audioProcessor.snapshotParameters(); } };
    TubeVisualComponent tubeVisual;
    int shownProgram = -1;
    juce::String shownUserPreset; // the user preset the selector shows, or empty
    juce::File shownUserPresetFile;
    ModifiedMark modifiedMark { audioProcessor.getParameterTree() };
    void showWhetherModified();
    juce::TextButton evenOnlyButton { "Even Only" };
    juce::TextButton oddOnlyButton { "Odd Only" };
    juce::TextButton balancedButton { "Balanced" };
    juce::TextButton clearButton { "Clear" };

    // A knob, fader or switch for each entry of editorControls(), in its order.
    std::vector<std::unique_ptr<ParameterControl>> parameterControls;
    ParameterControl* controlOf (Parameter parameter) const;

    std::array<MeterBallistics, 4> meters; // input left, right, output left, right
    std::array<PeakHold, 4> peakHolds;
    float glowLevel = 0.35f;
    PaintedAreas painted;

    // What the painted areas show now. A tick repaints an area only when what it
    // would show moves visibly (tubeGlow::repaintThreshold); the chassis keeps the tube's
    // glow it was last painted with, so a partial repaint matches its surroundings.
    struct ChassisGlow
    {
        float glow = 0.0f; // flickered tube brightness, at most 1
        juce::Colour colour;
    };
    ChassisGlow chassisGlow;
    float shownLogoGlow = -1.0f;
    struct MeterShown
    {
        int segments = -1, heldSegment = -1;
        bool clipped = false;
        bool operator!= (const MeterShown& m) const { return segments != m.segments || heldSegment != m.heldSegment || clipped != m.clipped; }
    };
    std::array<MeterShown, 4> shownMeters;
    MeterShown meterAsShown (int index) const;
    bool clearMeterAt (juce::Point<float> logical);

    // The chassis' background and glow distances at the scale last painted at.
    std::unique_ptr<ChassisLayers> chassisLayers;
    ChassisLayers& getChassisLayers (float physicalScale);

    void repaintWhatChanged();
    void repaintChassisIfGlowMoved();
    juce::Rectangle<int> chassisGlowBounds (float glow) const;

    // Shows the controls' tooltips; owned here so every host gets them.
    juce::TooltipWindow tooltipWindow { this, 600 };
    // The keys step the processor's history; the strip shows the change at once.
    HistoryKeys historyKeys { [this]
                              {
                                  audioProcessor.undo();
                                  comparisonBar.refresh();
                              },
                              [this]
                              {
                                  audioProcessor.redo();
                                  comparisonBar.refresh();
                              } };

    EditorSizeSetting sizeSetting;
    // Never shown: it carries the window's scale, so that a menu opened on the
    // chassis (which is not scaled itself) is drawn at the window's size.
    juce::Component menuScale;

    // Set-up of the controls (editor/EditorControls.cpp), their layout
    // (editor/EditorLayout.cpp) and the chassis' painting (editor/EditorPaint.cpp).
    void setUpControls();
    void setUpModeButtons();
    void makeParameterControls();
    std::vector<std::pair<juce::Component*, const char*>> ownControlsWithIds();
    std::vector<juce::Component*> everyControl();
    void showReadouts (const dsp::TubeParameters& settings);
    void layOutControls();
    void layOutParameterControls (juce::Rectangle<int> headerLeft, juce::Rectangle<int> headerSwitches, juce::Rectangle<int> harmonics,
                                  juce::Rectangle<int> knobs);
    void showSizeMenu();
    juce::Rectangle<int> workArea() const;
    static juce::Point<int> sizeForPercent (int percent);
    juce::Rectangle<int> toWindow (juce::Rectangle<int> logical) const;         // every window pixel the area touches
    juce::Rectangle<int> insideInWindow (juce::Rectangle<float> logical) const; // the window pixels wholly inside it
    void drawStereoMeter (juce::Graphics& g, juce::Rectangle<float> area, int firstMeter, const juce::String& label) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelloranAudioProcessorEditor)
};

} // namespace velloran
