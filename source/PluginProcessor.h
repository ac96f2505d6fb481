#pragma once

#include "audio/AudioAnalysis.h"
#include "settings/CompareSlots.h"
#include "audio/DelayedInput.h"
#include "audio/DeltaMonitor.h"
#include "audio/HostBypass.h"
#include "host/BlockLatency.h"
#include "host/LatencyHandOff.h"
#include "parameters/ParameterTable.h"
#include "settings/UndoHistory.h"
#include "state/SavedState.h"
#include "host/Vst3BlockSplitter.h"
#include "dsp/VelloranEngine.h"
#include "ui/ComparisonModel.h"
#include "ui/PresetMenuModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace velloran
{

// It is the model of the editor's comparison strip and preset menu, and tells
// the LV2 wrapper each block's latency (see BlockLatency). With JUCE 7 also a
// VST3 client extension, so that blocks longer than a VST3 host announced are
// processed safely (see Vst3BlockSplitter) and the host hears the values its
// programs and restored states set (see Vst3HostValues).
// clang-format off
class VelloranAudioProcessor : public juce::AudioProcessor,
                               public ComparisonModel,
                               public PresetMenuModel,
                               public BlockLatency
#if VELLORAN_SPLIT_LONG_VST3_BLOCKS
                             , public juce::VST3ClientExtensions
#endif
// clang-format on
{
public:
    VelloranAudioProcessor();
    ~VelloranAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    // The host's bypass acts like POWER off (the two stay separate controls):
    // the same crossfade to the dry signal, through the same delay, with the
    // same latency reported, so the track stays in time and does not click.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;

    int getLatencyOfLastBlock() const noexcept override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

#if VELLORAN_SPLIT_LONG_VST3_BLOCKS
    int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** obj) override;
#endif
#if VELLORAN_TELL_VST3_HOST_VALUES
    void setIComponentHandler (Steinberg::FUnknown* handler) override;
#endif

    //==============================================================================
    // The live parameter values as the engine's record; the editor uses the same rule.
    dsp::TubeParameters snapshotParameters() const noexcept;

    // Writes program `index` (a factory voicing) into the parameters, one change gesture each.
    void applyProgram (int index);

    // The harmonic faders' one-click mixes: the four weights as gestures, one undo step.
    void setHarmonicWeights (float h2, float h3, float h4, float h5);

    // The user picks voicing `index` in the editor: it is applied, and the host
    // is told that the current program changed. Message thread only.
    void chooseProgram (int index);

    // The levels and analysis frames the editor shows, and the rate they run at.
    AudioAnalysis& getAnalysis() noexcept
    {
        return analysis;
    }

    // Whether setStateInformation would take this block (and not ignore it).
    static bool isRecognisedState (const void* data, int sizeInBytes);

    // The parameters, for the editor's attachments and anyone setting them by id.
    juce::AudioProcessorValueTreeState& getParameterTree() noexcept
    {
        return parameters;
    }

    // The "Δ" button: while on, the output is what Velloran adds to the signal
    // (see DeltaMonitor). Off in every new instance; not saved.
    void setDeltaMonitorOn (bool shouldBeOn) noexcept override
    {
        deltaMonitor.setOn (shouldBeOn);
    }
    bool isDeltaMonitorOn() const noexcept override
    {
        return deltaMonitor.isOn();
    }

    // The "A" / "B" buttons and "A→B" / "B→A" (see CompareSlots). Message thread.
    CompareSlots::Slot getActiveSlot() const noexcept override
    {
        return compareSlots.getActive();
    }
    bool slotsHoldTwoSettings() const noexcept
    {
        return compareSlots.holdsTwoSettings();
    }
    void selectSlot (CompareSlots::Slot slot) override;
    void copyActiveSlotToOther() override;

    // The Standalone's "Reset to default state": the settings of a new instance
    // (default values, the first program, nothing in B, no user preset, Δ off),
    // as one undo step. Message thread.
    void resetToDefaults();

    // Undo and redo of the user's edits; it outlives the editor. Programs,
    // presets, A/B and the one-click mixes are one step each.
    UndoHistory& getUndoHistory() noexcept
    {
        return undoHistory;
    }
    bool canUndo() const noexcept override
    {
        return undoHistory.canUndo();
    }
    bool canRedo() const noexcept override
    {
        return undoHistory.canRedo();
    }
    void undo() override
    {
        undoHistory.undo();
    }
    void redo() override
    {
        undoHistory.redo();
    }

    // User presets (see UserPresetStore): the text a preset file holds for the
    // settings that play now, for "Save preset...".
    juce::String createPresetText() override;

    // Loads a preset file like a program: its values as gestures (all but
    // POWER, which stays as the user set it), one undo step. Returns why the
    // file cannot be used, and changes nothing then; empty when loaded.
    juce::String loadPresetFile (const juce::File& file) override;

    // The user preset that plays (the last one loaded or saved), for the voicing
    // selector; empty once a program, an A/B switch or a restored state has
    // replaced its settings. Message thread.
    juce::String getUserPresetPlaying() const override;
    void setUserPresetPlaying (const juce::String& name) override;
    void userPresetRenamed (const juce::String& oldName, const juce::String& newName) override;

private:
    juce::AudioProcessorValueTreeState parameters;
    CompareSlots compareSlots { parameters };
    dsp::VelloranEngine engine;
    std::array<std::atomic<float>*, numParameters> rawValues {}; // in table order
    int currentProgram = 0;                                      // as restored, possibly outside the list (see getCurrentProgram)
    LatencyHandOff latencyHandOff;
    std::atomic<int> blockLatency { 0 };          // written by the audio thread, prepareToPlay and the constructor only
    std::array<std::vector<float>, 5> tapStorage; // fundamental, 2nd, 3rd, 4th, 5th
    AudioAnalysis analysis;
    DelayedInput delayedInput;
    HostBypass hostBypass;
    DeltaMonitor deltaMonitor;
#if VELLORAN_TELL_VST3_HOST_VALUES
    Vst3HostValues vst3HostValues { *this }; // after the parameters, whose ids it keeps
#endif
#if VELLORAN_SPLIT_LONG_VST3_BLOCKS
    Vst3BlockSplitter vst3BlockSplitter { *this, vst3HostValues };
#endif
    UndoHistory undoHistory; // after the parameters it listens to, so it goes first

    // Counts the times the settings were replaced as a whole (programs, A/B,
    // restored states), from whatever thread a host does it on; a user preset
    // name is valid only while the count is the one it was set at.
    std::atomic<unsigned> settingsReplaced { 0 };
    juce::String userPresetPlaying;
    unsigned userPresetStamp = 0;

    void applyPresetState (const SavedState& presetState);
    CompareSlots::Name liveSettingsName() const;
    SettingsSnapshot captureSettings();
    void restoreSettings (const SettingsSnapshot& to, const SettingsSnapshot& from);

    void reportLatency (int latency);
    void processInPieces (juce::AudioBuffer<float>& buffer, bool bypassedByHost);
    void process (juce::AudioBuffer<float>& buffer, bool bypassedByHost);
    void tellHostEveryValue();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelloranAudioProcessor)
};

} // namespace velloran
