#include "PluginEditor.h"

#include "ui/TubeGlow.h"

namespace velloran
{

//==============================================================================
VelloranAudioProcessorEditor::VelloranAudioProcessorEditor (VelloranAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p)
{
    setLookAndFeel (&tubeLookAndFeel);

    setUpControls();
    addChildComponent (menuScale);

    chassisGlow = { juce::jmin (tubeGlow::flickeredBrightness (tubeVisual.brightness, tubeVisual.animationPhase), 1.0f),
                    tubeGlow::glowColour (tubeVisual.oddBalance) };
    // A new window opens at the size this user last chose, and takes any size from
    // 75 % to 200 % of the design with its aspect ratio fixed. (The size comes first:
    // setting the limits constrains the bounds the editor has at that moment.)
    // Never larger than the screen, which may be smaller than the one the size was chosen on.
    const auto size = sizeForPercent (percentFitting (sizeSetting.load(), workArea()));
    setSize (size.x, size.y);
    setResizable (true, true);
    setResizeLimits (sizeForPercent (EditorSizeSetting::minPercent).x, sizeForPercent (EditorSizeSetting::minPercent).y,
                     sizeForPercent (EditorSizeSetting::maxPercent).x, sizeForPercent (EditorSizeSetting::maxPercent).y);
    getConstrainer()->setFixedAspectRatio ((double) editorWidth / (double) editorHeight);
    startTimer (33);
}

VelloranAudioProcessorEditor::~VelloranAudioProcessorEditor()
{
    // Stopped first, so no tick can reach members that are being destroyed.
    stopTimer();
    // Detached so that the editor no longer points to the look-and-feel when that is destroyed.
    setLookAndFeel (nullptr);
}

//==============================================================================
void VelloranAudioProcessorEditor::chooseProgram (int index)
{
    audioProcessor.chooseProgram (index);
    shownProgram = index;
    showWhatPlays();
    tubeVisual.setTubeIndex (index);
}

// The selector shows the user preset that plays, else the voicing.
void VelloranAudioProcessorEditor::showWhatPlays()
{
    shownUserPreset = audioProcessor.getUserPresetPlaying();
    const auto preset = shownUserPreset.isNotEmpty() ? presetMenu.getStore().find (shownUserPreset) : std::nullopt;
    shownUserPresetFile = preset ? preset->file : juce::File();
    if (shownUserPreset.isNotEmpty())
        presetBox.setText (shownUserPreset, juce::dontSendNotification);
    else
        presetBox.setSelectedId (shownProgram + 1, juce::dontSendNotification);
    showWhetherModified();
}

void VelloranAudioProcessorEditor::showWhetherModified()
{
    // A user preset gone from the folder is never marked: what it held is unknown.
    const bool modified = shownUserPreset.isEmpty() ? modifiedMark.differsFromVoicing (shownProgram) : modifiedMark.differsFromPreset (shownUserPresetFile);
    if (modified != presetBox.modified)
    {
        presetBox.modified = modified;
        presetBox.repaint();
    }
}

void VelloranAudioProcessorEditor::stepToNextProgram()
{
    const int count = audioProcessor.getNumPrograms();
    if (count > 0)
        chooseProgram ((audioProcessor.getCurrentProgram() + 1) % count);
}

// A click on a meter clears its peaks and clip lights; a right-click on the
// header, or a click on the logo, offers the sizes.
void VelloranAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto logical = e.position / getScale();
    if (clearMeterAt (logical))
        return;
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
    createSizeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuScale).withMousePosition());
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
    if (program != shownProgram || audioProcessor.getUserPresetPlaying() != shownUserPreset)
    {
        shownProgram = program;
        showWhatPlays();
        tubeVisual.setTubeIndex (program);
    }
    else
    {
        showWhetherModified();
    }

    showReadouts (p);

    const auto levels = audioProcessor.getAnalysis().getLevels();
    const float readings[] = { levels.inputLeft, levels.inputRight, levels.outputLeft, levels.outputRight };
    for (size_t i = 0; i < meters.size(); ++i)
        meters[i].follow (readings[i]);
    const auto highest = audioProcessor.getAnalysis().takeHighestLevels();
    const float peaks[] = { highest.inputLeft, highest.inputRight, highest.outputLeft, highest.outputRight };
    for (size_t i = 0; i < peakHolds.size(); ++i)
        peakHolds[i].follow (peaks[i]);
    const float outMax = juce::jmax (getMeterLevel (2), getMeterLevel (3));

    glowLevel += 0.18f * (tubeGlow::headerGlowTarget (p.drive, outMax, poweredOff) - glowLevel);
    if (poweredOff && glowLevel < 0.005f)
        glowLevel = 0.0f;

    tubeVisual.follow ({ p.drive, p.h2, p.h3, p.h4, p.h5, p.mix, p.warmth, tubeEqOn, poweredOff }, outMax);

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

} // namespace velloran
