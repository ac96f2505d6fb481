#include "PluginProcessor.h"
#include "PluginEditor.h"

#include "parameters/EngineRecord.h"
#include "parameters/ParameterTable.h"
#include "settings/PresetFile.h"
#include "state/SavedState.h"
#include "state/StateBlockReader.h"
#include "state/StateFormat.h"
#include "state/StateRestore.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace velloran
{

namespace
{
const juce::Identifier stateType { stateRootTag };

// Every value of a voicing; "power" and "antiImd" stay as the user set them.
bool isWrittenByPrograms (Parameter parameter)
{
    return parameter != Parameter::power && parameter != Parameter::antiImd;
}

[[maybe_unused]] std::vector<int> parameterIndicesWhere (const std::function<bool (Parameter)>& isIncluded)
{
    std::vector<int> indices;
    for (int i = 0; i < numParameters; ++i)
        if (isIncluded ((Parameter) i))
            indices.push_back (i);
    return indices;
}

// Largest magnitude of one channel, or 0 when there is nothing to measure.
float peakOf (const juce::AudioBuffer<float>& buffer, int channel, int numSamples)
{
    if (channel >= buffer.getNumChannels() || numSamples <= 0 || buffer.hasBeenCleared())
        return 0.0f;

    return buffer.getMagnitude (channel, 0, numSamples);
}
}

//==============================================================================
VelloranAudioProcessor::VelloranAudioProcessor()
    : juce::AudioProcessor (
          BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true).withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, stateType, createParameterLayout()),
      latencyHandOff ([this] (int latency) { setLatencySamples (latency); }),
      undoHistory (parameters,
                   { [this] { return captureSettings(); }, [this] (const SettingsSnapshot& to, const SettingsSnapshot& from) { restoreSettings (to, from); },
                     // Hosts that hear parameter changes only as values (an LV2 host
                     // does) mark the session modified only when told.
                     [this] { updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true)); } })
{
    for (size_t i = 0; i < rawValues.size(); ++i)
        rawValues[i] = parameters.getRawParameterValue (parameterTable[i].id);

    engine.setParameters (snapshotParameters());

    // A host may ask before it prepares; the latency follows the settings alone.
    blockLatency = engine.getLatencySamples();
    setLatencySamples (blockLatency);
}

VelloranAudioProcessor::~VelloranAudioProcessor()
{
    // Nothing may reach the host while the plug-in is being torn down.
    latencyHandOff.stop();
}

//==============================================================================
dsp::TubeParameters VelloranAudioProcessor::snapshotParameters() const noexcept
{
    ParameterValues values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = rawValues[i]->load (std::memory_order_relaxed);
    return engineRecordOf (values);
}

//==============================================================================
const juce::String VelloranAudioProcessor::getName() const
{
    return "Velloran";
}
double VelloranAudioProcessor::getTailLengthSeconds() const
{
    return 0.02;
}
bool VelloranAudioProcessor::acceptsMidi() const
{
    return false;
}
bool VelloranAudioProcessor::producesMidi() const
{
    return false;
}
bool VelloranAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* VelloranAudioProcessor::createEditor()
{
    return new VelloranAudioProcessorEditor (*this);
}
bool VelloranAudioProcessor::hasEditor() const
{
    return true;
}

//==============================================================================
void VelloranAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Every block reaches the engine in pieces of at most this size (see processInPieces).
    const auto largestBlock = std::max (1, maximumExpectedSamplesPerBlock);
    const auto channels = std::max (1, getTotalNumOutputChannels());

    {
        // A host may prepare on a thread of its own while the message thread
        // restores a state, which hands the engine its parameters under this lock.
        const juce::ScopedLock lock (getCallbackLock());

        engine.prepare (sampleRate, largestBlock, channels);
        delayedInput.prepare (largestBlock, channels);
        hostBypass.prepare (sampleRate, largestBlock);
        deltaMonitor.prepare (sampleRate, largestBlock, channels);
        engine.setParameters (snapshotParameters());
        blockLatency = engine.getLatencySamples();

        for (auto& tap : tapStorage)
            tap.assign ((size_t) largestBlock, 0.0f);
    }

    // Anything still queued from the audio thread is stale.
    latencyHandOff.clear();
    reportLatency (blockLatency);

    analysis.prepare (sampleRate);
}

void VelloranAudioProcessor::reportLatency (int latency)
{
    // A host that calls on the message thread hears the latency at once; one
    // that calls elsewhere hears it from the message thread, which is where
    // the hand-off reports it too: JUCE's latency may not be set from two threads.
    if (juce::MessageManager::existsAndIsCurrentThread())
        setLatencySamples (latency);
    else
        latencyHandOff.post (latency);
}

int VelloranAudioProcessor::getLatencyOfLastBlock() const noexcept
{
    return blockLatency.load (std::memory_order_relaxed);
}

void VelloranAudioProcessor::releaseResources()
{
    engine.reset();
}

void VelloranAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processInPieces (buffer, false);
}

void VelloranAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processInPieces (buffer, true);
}

void VelloranAudioProcessor::processInPieces (juce::AudioBuffer<float>& buffer, bool bypassedByHost)
{
    // The delayed input keeps each block's input in storage sized in prepare;
    // a longer block than announced goes through in pieces of that size.
    const auto piece = delayedInput.getMaximumBlockSize();
    const auto numSamples = buffer.getNumSamples();

    if (piece <= 0 || numSamples <= piece)
    {
        process (buffer, bypassedByHost);
        return;
    }

    for (int start = 0; start < numSamples; start += piece)
    {
        juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, std::min (piece, numSamples - start));
        process (part, bypassedByHost);
    }
}

void VelloranAudioProcessor::process (juce::AudioBuffer<float>& buffer, bool bypassedByHost)
{
    juce::ScopedNoDenormals noDenormals;

    const auto inputs = getTotalNumInputChannels();
    const auto outputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    for (auto channel = inputs; channel < outputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    const auto inputLeft = peakOf (buffer, 0, numSamples);
    analysis.setInputLevels (inputLeft, inputs > 1 ? peakOf (buffer, 1, numSamples) : inputLeft);

    auto settings = snapshotParameters();
    settings.powerOff = settings.powerOff || bypassedByHost; // the host's bypass acts as POWER off
    engine.setParameters (settings);

    // The host is told of a new latency from the message thread, never from
    // here; the LV2 wrapper reads the block's latency once the block is done.
    const auto latency = engine.getLatencySamples();
    if (latency != blockLatency.load (std::memory_order_relaxed))
    {
        blockLatency.store (latency, std::memory_order_relaxed);
        latencyHandOff.post (latency);
    }

    dsp::HarmonicTapBuffers taps;
    // The taps cost a little; they are computed only while the editor shows them.
    const auto withTaps = analysis.isWanted() && tapStorage[0].size() >= (size_t) numSamples;

    if (withTaps)
    {
        taps.fundamental = tapStorage[0].data();
        taps.h2 = tapStorage[1].data();
        taps.h3 = tapStorage[2].data();
        taps.h4 = tapStorage[3].data();
        taps.h5 = tapStorage[4].data();
    }

    const auto delta = deltaMonitor.isOn(); // read once, so the whole block agrees
    if (withTaps)
        taps.dry = deltaMonitor.dryTapFor (delta, numSamples);
    delayedInput.keep (buffer.getArrayOfReadPointers(), outputs, numSamples, hostBypass.needsWholeInput (bypassedByHost));

    if (outputs > 0)
        engine.process (buffer.getArrayOfWritePointers(), outputs, numSamples, withTaps ? &taps : nullptr, deltaMonitor.dryPathFor (delta, numSamples));

    // The delta first: a host that bypasses hears the input, whatever is monitored.
    // In delta the analysis shows what is heard: the fundamental's tap loses the dry share too.
    deltaMonitor.apply (buffer.getArrayOfWritePointers(), outputs, numSamples, delta, withTaps ? tapStorage[0].data() : nullptr);
    hostBypass.apply (buffer.getArrayOfWritePointers(), outputs, numSamples, delayedInput, latency, bypassedByHost);
    delayedInput.advance (outputs, numSamples);

    const auto outputLeft = peakOf (buffer, 0, numSamples);
    analysis.setOutputLevels (outputLeft, outputs > 1 ? peakOf (buffer, 1, numSamples) : outputLeft);

    if (withTaps && buffer.getNumChannels() > 0 && numSamples > 0)
        analysis.pushFrames (buffer.getReadPointer (0), buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0),
                             { tapStorage[0].data(), tapStorage[1].data(), tapStorage[2].data(), tapStorage[3].data(), tapStorage[4].data() }, numSamples);
}

//==============================================================================
#if VELLORAN_SPLIT_LONG_VST3_BLOCKS
int32_t VelloranAudioProcessor::queryIAudioProcessor (const Steinberg::TUID iid, void** obj)
{
    return vst3BlockSplitter.queryIAudioProcessor (iid, obj);
}
#endif
#if VELLORAN_TELL_VST3_HOST_VALUES
void VelloranAudioProcessor::setIComponentHandler (Steinberg::FUnknown* handler)
{
    vst3HostValues.setComponentHandler (handler);
}
#endif

bool VelloranAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
int VelloranAudioProcessor::getNumPrograms()
{
    return (int) dsp::VelloranEngine::getFactoryPresets().size();
}

int VelloranAudioProcessor::getCurrentProgram()
{
    // A restored block may name a program outside the list; it is kept as it
    // was (and saved again), but a host is only ever told of one it can hold.
    // A VST3 host that is told 42 would limit it to 6 and apply that program
    // over the values just restored.
    return juce::jlimit (0, getNumPrograms() - 1, currentProgram);
}

void VelloranAudioProcessor::setCurrentProgram (int index)
{
    applyProgram (index);

#if VELLORAN_TELL_VST3_HOST_VALUES
    if (index >= 0 && index < getNumPrograms())
        vst3HostValues.tellHost (parameterIndicesWhere (isWrittenByPrograms), Vst3HostValues::Cause::program);
#endif
}

const juce::String VelloranAudioProcessor::getProgramName (int index)
{
    const auto& presets = dsp::VelloranEngine::getFactoryPresets();

    if (index < 0 || index >= (int) presets.size() || presets[(size_t) index].name == nullptr)
        return {};

    return juce::String::fromUTF8 (presets[(size_t) index].name);
}

void VelloranAudioProcessor::changeProgramName (int, const juce::String&)
{
    // Factory program names are fixed.
}

void VelloranAudioProcessor::setHarmonicWeights (float h2, float h3, float h4, float h5)
{
    const UndoHistory::ScopedStep oneStep { undoHistory };
    const std::pair<Parameter, float> values[] = { { Parameter::h2, h2 }, { Parameter::h3, h3 }, { Parameter::h4, h4 }, { Parameter::h5, h5 } };
    for (auto [parameter, value] : values)
        if (auto* ranged = parameters.getParameter (idOf (parameter)))
            setAsGesture (*ranged, value);
}

void VelloranAudioProcessor::chooseProgram (int index)
{
    applyProgram (index);

    if (currentProgram == index)
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void VelloranAudioProcessor::applyProgram (int index)
{
    const auto& presets = dsp::VelloranEngine::getFactoryPresets();

    if (index < 0 || index >= (int) presets.size())
        return;

    const UndoHistory::ScopedStep step { undoHistory };

    // Set first, so that listeners reacting to the writes below see the new program.
    currentProgram = index;
    ++settingsReplaced;

    const auto values = parameterValuesOf (presets[(size_t) index].parameters);
    for (size_t i = 0; i < values.size(); ++i)
        if (isWrittenByPrograms ((Parameter) i))
            if (auto* ranged = parameters.getParameter (idOf ((Parameter) i)))
                setAsGesture (*ranged, values[i]);
}

//==============================================================================
void VelloranAudioProcessor::selectSlot (CompareSlots::Slot slot)
{
    const UndoHistory::ScopedStep step { undoHistory };
    // Each slot plays under its own name: the selector, the tube and the host's program follow it.
    const auto chosen = compareSlots.select (slot, liveSettingsName());
    ++settingsReplaced;
    setUserPresetPlaying (chosen.userPreset);

    if (chosen.program != currentProgram)
    {
        currentProgram = chosen.program;
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
    }
}

void VelloranAudioProcessor::copyActiveSlotToOther()
{
    const UndoHistory::ScopedStep step { undoHistory };
    compareSlots.copyActiveToOther (liveSettingsName());
}

CompareSlots::Name VelloranAudioProcessor::liveSettingsName() const
{
    return { currentProgram, getUserPresetPlaying() };
}

SettingsSnapshot VelloranAudioProcessor::captureSettings()
{
    return { readParameterValues (parameters), currentProgram, compareSlots.getMemory(), getUserPresetPlaying() };
}

void VelloranAudioProcessor::restoreSettings (const SettingsSnapshot& to, const SettingsSnapshot& from)
{
    // The program first, as when one is chosen: listeners to the values see it.
    if (to.program != from.program)
        currentProgram = to.program;

    if (to.slots != from.slots)
        compareSlots.setMemory (to.slots);

    applyDifferencesAsGestures (parameters, to.values, from.values);
    setUserPresetPlaying (to.userPreset);

    if (to.program != from.program)
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void VelloranAudioProcessor::resetToDefaults()
{
    SettingsSnapshot defaults;
    for (size_t i = 0; i < defaults.values.size(); ++i)
        defaults.values[i] = parameterTable[i].defaultValue;

    const UndoHistory::ScopedStep step { undoHistory };
    restoreSettings (defaults, captureSettings());
    deltaMonitor.setOn (false);
}

//==============================================================================
void VelloranAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData = writeStateBlock (parameters.copyState(), currentProgram, compareSlots.getMemory());
}

void VelloranAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto restored = readSavedState (data, sizeInBytes, parameters, 0);

    if (! restored.has_value())
        return;

    ++settingsReplaced;
    currentProgram = restored->program;
    compareSlots.setMemory (restored->slots);
    parameters.replaceState (restored->parameters);
    tellHostEveryValue();
    undoHistory.clear();

    int restoredLatency = 0;
    {
        // The audio thread also hands the engine its parameters, every block.
        const juce::ScopedLock lock (getCallbackLock());
        engine.setParameters (snapshotParameters());
        restoredLatency = engine.getLatencySamples();
    }

    // A host that restores before it plays asks for the latency before a block has run.
    reportLatency (restoredLatency);
}

void VelloranAudioProcessor::tellHostEveryValue()
{
    // The restore above tells the host only of values that changed. A host
    // can still hold another value for a parameter whose plain value stayed:
    // a switch it set to 0.52 is held as on, and a restore to on changes
    // nothing. What a host holds cannot be known (an LV2 host sends 1 for a
    // switch it shows as 0.52), so every held value goes to it.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());

#if VELLORAN_TELL_VST3_HOST_VALUES
    // JUCE 7's VST3 wrapper drops those while it restores a state (see Vst3HostValues).
    vst3HostValues.tellHost (parameterIndicesWhere ([] (Parameter) { return true; }), Vst3HostValues::Cause::restoredState);
#endif
}

juce::String VelloranAudioProcessor::createPresetText()
{
    return writePresetText (parameters.copyState(), currentProgram);
}

juce::String VelloranAudioProcessor::loadPresetFile (const juce::File& file)
{
    const auto contents = readPresetFile (file);
    if (! contents.isUsable())
        return contents.problem;

    const auto state = readSavedState (contents.stateBlock.getData(), (int) contents.stateBlock.getSize(), parameters, currentProgram);
    if (! state.has_value())
        return "The file is not a Velloran preset.";

    // One step with the name, so that an undo names what played before.
    const UndoHistory::ScopedStep step { undoHistory };
    applyPresetState (*state);
    setUserPresetPlaying (contents.name);
    return {};
}

juce::String VelloranAudioProcessor::getUserPresetPlaying() const
{
    return userPresetStamp == settingsReplaced.load() ? userPresetPlaying : juce::String();
}

void VelloranAudioProcessor::setUserPresetPlaying (const juce::String& name)
{
    userPresetPlaying = name;
    userPresetStamp = settingsReplaced.load();
}

void VelloranAudioProcessor::userPresetRenamed (const juce::String& oldName, const juce::String& newName)
{
    if (getUserPresetPlaying().equalsIgnoreCase (oldName))
        setUserPresetPlaying (newName);
    compareSlots.renameUserPreset (oldName, newName);
    undoHistory.renameUserPreset (oldName, newName);
}

void VelloranAudioProcessor::applyPresetState (const SavedState& presetState)
{
    // Inside loadPresetFile's step, which holds the preset's name too.
    const auto values = restoredValues (presetState.parameters, readParameterValues (parameters));

    // The voicing the preset was made from, when it is one of ours: the tube shown follows it.
    const auto program = presetState.program;
    const auto programChanged = program != currentProgram && program >= 0 && program < getNumPrograms();
    if (programChanged)
        currentProgram = program;

    for (size_t i = 0; i < values.size(); ++i)
        if ((Parameter) i != Parameter::power)
            if (auto* parameter = parameters.getParameter (parameterTable[i].id))
                setAsGesture (*parameter, values[i]);

    if (programChanged)
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

bool VelloranAudioProcessor::isRecognisedState (const void* data, int sizeInBytes)
{
    return readStateBlock (data, sizeInBytes, stateType).isValid();
}

} // namespace velloran

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new velloran::VelloranAudioProcessor();
}
