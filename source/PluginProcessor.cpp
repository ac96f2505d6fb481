#include "PluginProcessor.h"
#include "PluginEditor.h"

#include "ParameterText.h"
#include "StateBlockReader.h"
#include "StateNumbers.h"
#include "StateRestore.h"
#include "SwitchParameter.h"

#include <algorithm>

namespace velloran
{

namespace
{
    const juce::Identifier stateType { "VelloranState" };
    const juce::Identifier selectedPresetProperty { "selectedPreset" };

    bool isOn (const std::atomic<float>* rawValue) noexcept
    {
        return rawValue->load (std::memory_order_relaxed) >= 0.5f;
    }

    float valueOf (const std::atomic<float>* rawValue) noexcept
    {
        return rawValue->load (std::memory_order_relaxed);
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
juce::AudioProcessorValueTreeState::ParameterLayout VelloranAudioProcessor::createParameterLayout()
{
    using Text = std::function<juce::String (float, int)>;
    const Text percentText = parameterText::percent;
    const Text hundredthsText = parameterText::hundredths;
    const Text decibelsText = parameterText::decibels;
    const std::function<float (const juce::String&)> percentFromText = parameterText::valueFromPercentText;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    auto addFloat = [&layout] (const char* id, const char* name, float minimum, float maximum, float interval,
                               float defaultValue, juce::AudioParameterFloatAttributes attributes)
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                                 juce::NormalisableRange<float> (minimum, maximum, interval),
                                                                 defaultValue, attributes));
    };

    const auto percent = juce::AudioParameterFloatAttributes().withStringFromValueFunction (percentText)
                                                              .withValueFromStringFunction (percentFromText);
    const auto hundredths = juce::AudioParameterFloatAttributes().withStringFromValueFunction (hundredthsText);
    const auto decibels = juce::AudioParameterFloatAttributes().withStringFromValueFunction (decibelsText);

    addFloat ("drive",      "Drive",               0.0f,   1.0f,  0.001f, 0.38f, percent);
    addFloat ("h2",         "2nd Harmonic (Even)", 0.0f,   1.0f,  0.001f, 0.85f, hundredths);
    addFloat ("h3",         "3rd Harmonic (Odd)",  0.0f,   1.0f,  0.001f, 0.06f, hundredths);
    addFloat ("h4",         "4th Harmonic (Even)", 0.0f,   1.0f,  0.001f, 0.05f, hundredths);
    addFloat ("h5",         "5th Harmonic (Odd)",  0.0f,   1.0f,  0.001f, 0.0f,  hundredths);
    addFloat ("mix",        "Mix",                 0.0f,   1.0f,  0.001f, 1.0f,  percent);
    addFloat ("outputGain", "Output Trim",         -12.0f, 12.0f, 0.1f,   0.0f,  decibels);
    addFloat ("warmth",     "Tube Warmth",         0.0f,   1.0f,  0.001f, 0.35f, percent);

    auto addSwitch = [&layout] (const char* id, const char* name)
    {
        layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { id, 1 }, name, true));
    };

    addSwitch ("tubeEq",       "Tube EQ Voicing");
    addSwitch ("autoGain",     "Auto-Gain");
    addSwitch ("oversample4x", "4x Oversampling");
    addSwitch ("power",        "Power");
    addSwitch ("antiImd",      "Anti-IMD");

    return layout;
}

//==============================================================================
VelloranAudioProcessor::VelloranAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, stateType, createParameterLayout()),
      latencyHandOff ([this] (int latency) { setLatencySamples (latency); })
{
    driveParam      = parameters.getRawParameterValue ("drive");
    h2Param         = parameters.getRawParameterValue ("h2");
    h3Param         = parameters.getRawParameterValue ("h3");
    h4Param         = parameters.getRawParameterValue ("h4");
    h5Param         = parameters.getRawParameterValue ("h5");
    mixParam        = parameters.getRawParameterValue ("mix");
    outputGainParam = parameters.getRawParameterValue ("outputGain");
    warmthParam     = parameters.getRawParameterValue ("warmth");
    tubeEqParam     = parameters.getRawParameterValue ("tubeEq");
    autoGainParam   = parameters.getRawParameterValue ("autoGain");
    oversampleParam = parameters.getRawParameterValue ("oversample4x");
    powerParam      = parameters.getRawParameterValue ("power");
    antiImdParam    = parameters.getRawParameterValue ("antiImd");

    engine.setParameters (snapshotParameters());
}

VelloranAudioProcessor::~VelloranAudioProcessor()
{
    // Nothing may reach the host while the plug-in is being torn down.
    latencyHandOff.stop();
}

//==============================================================================
dsp::TubeParameters VelloranAudioProcessor::snapshotParameters() const noexcept
{
    dsp::TubeParameters p;
    p.drive        = valueOf (driveParam);
    p.h2           = valueOf (h2Param);
    p.h3           = valueOf (h3Param);
    p.h4           = valueOf (h4Param);
    p.h5           = valueOf (h5Param);
    p.mix          = valueOf (mixParam);
    p.outputGainDb = valueOf (outputGainParam);
    p.warmth       = valueOf (warmthParam);
    p.tubeEq       = isOn (tubeEqParam);
    p.autoGain     = isOn (autoGainParam);
    p.oversample4x = isOn (oversampleParam);
    p.bypass       = ! isOn (powerParam);
    p.antiImd      = isOn (antiImdParam);
    return p;
}

//==============================================================================
const juce::String VelloranAudioProcessor::getName() const   { return "Velloran"; }
double VelloranAudioProcessor::getTailLengthSeconds() const  { return 0.02; }
bool VelloranAudioProcessor::acceptsMidi() const             { return false; }
bool VelloranAudioProcessor::producesMidi() const            { return false; }
bool VelloranAudioProcessor::isMidiEffect() const            { return false; }

juce::AudioProcessorEditor* VelloranAudioProcessor::createEditor() { return new VelloranAudioProcessorEditor (*this); }
bool VelloranAudioProcessor::hasEditor() const                     { return true; }

//==============================================================================
void VelloranAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    preparedSampleRate.store (sampleRate, std::memory_order_relaxed);

    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, std::max (1, getTotalNumOutputChannels()));
    hostBypass.prepare (sampleRate, maximumExpectedSamplesPerBlock, std::max (1, getTotalNumOutputChannels()));
    engine.setParameters (snapshotParameters());

    // Reported here directly; anything still queued from the audio thread is stale.
    reportedLatencySamples = engine.getLatencySamples();
    latencyHandOff.clear();
    setLatencySamples (reportedLatencySamples);

    const auto tapSize = (size_t) std::max (minimumTapStorageSize, maximumExpectedSamplesPerBlock);

    for (auto& tap : tapStorage)
        tap.assign (tapSize, 0.0f);

    analysisFifo.reset();
    analysisFrames.fill ({});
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
    // The host's bypass keeps each block's input in storage sized in prepare;
    // a longer block than announced goes through in pieces of that size.
    const auto piece = hostBypass.getMaximumBlockSize();
    const auto numSamples = buffer.getNumSamples();

    if (piece <= 0 || numSamples <= piece)
    {
        process (buffer, bypassedByHost);
        return;
    }

    for (int start = 0; start < numSamples; start += piece)
    {
        juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                       std::min (piece, numSamples - start));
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
    inputPeakLeft.store (inputLeft, std::memory_order_relaxed);
    inputPeakRight.store (inputs > 1 ? peakOf (buffer, 1, numSamples) : inputLeft, std::memory_order_relaxed);

    auto settings = snapshotParameters();
    settings.bypass = settings.bypass || bypassedByHost;
    engine.setParameters (settings);

    // The host hears about a new latency from the message thread, never from here.
    const auto latency = engine.getLatencySamples();
    if (latency != reportedLatencySamples)
    {
        reportedLatencySamples = latency;
        latencyHandOff.post (latency);
    }

    dsp::HarmonicTapBuffers taps;
    const auto withTaps = tapStorage[0].size() >= (size_t) numSamples;

    if (withTaps)
    {
        taps.fundamental = tapStorage[0].data();
        taps.h2 = tapStorage[1].data();
        taps.h3 = tapStorage[2].data();
        taps.h4 = tapStorage[3].data();
        taps.h5 = tapStorage[4].data();
    }

    hostBypass.keepInput (buffer.getArrayOfReadPointers(), outputs, numSamples);

    if (outputs > 0)
        engine.process (buffer.getArrayOfWritePointers(), outputs, numSamples, withTaps ? &taps : nullptr);

    hostBypass.apply (buffer.getArrayOfWritePointers(), outputs, numSamples, latency, bypassedByHost);

    const auto outputLeft = peakOf (buffer, 0, numSamples);
    outputPeakLeft.store (outputLeft, std::memory_order_relaxed);
    outputPeakRight.store (outputs > 1 ? peakOf (buffer, 1, numSamples) : outputLeft, std::memory_order_relaxed);

    if (withTaps && buffer.getNumChannels() > 0 && numSamples > 0)
        pushAnalysisFrames (buffer, numSamples);
}

void VelloranAudioProcessor::pushAnalysisFrames (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    const auto freeSpace = analysisFifo.getFreeSpace();

    if (freeSpace <= 0)
        return; // nobody is reading: drop the block rather than wait

    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0);

    auto fill = [&] (int ringStart, int count, int firstSample)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto s = (size_t) (firstSample + i);
            analysisFrames[(size_t) (ringStart + i)] = { 0.5f * (left[s] + right[s]),
                                                         tapStorage[0][s], tapStorage[1][s], tapStorage[2][s],
                                                         tapStorage[3][s], tapStorage[4][s] };
        }
    };

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    analysisFifo.prepareToWrite (std::min (numSamples, freeSpace), start1, size1, start2, size2);
    fill (start1, size1, 0);
    fill (start2, size2, size1);
    analysisFifo.finishedWrite (size1 + size2);
}

//==============================================================================
int32_t VelloranAudioProcessor::queryIAudioProcessor (const Steinberg::TUID iid, void** obj)
{
    return vst3BlockSplitter.queryIAudioProcessor (iid, obj);
}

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
    applyPreset (index);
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

void VelloranAudioProcessor::chooseProgram (int index)
{
    applyPreset (index);

    if (currentProgram == index)
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void VelloranAudioProcessor::applyPreset (int index)
{
    const auto& presets = dsp::VelloranEngine::getFactoryPresets();

    if (index < 0 || index >= (int) presets.size())
        return;

    // Set first, so that listeners reacting to the writes below see the new program.
    currentProgram = index;

    const auto& p = presets[(size_t) index].parameters;

    auto write = [this] (const char* id, float plainValue)
    {
        if (auto* parameter = parameters.getParameter (id))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
            parameter->endChangeGesture();
        }
    };

    write ("drive", p.drive);
    write ("h2", p.h2);
    write ("h3", p.h3);
    write ("h4", p.h4);
    write ("h5", p.h5);
    write ("mix", p.mix);
    write ("outputGain", p.outputGainDb);
    write ("warmth", p.warmth);
    write ("tubeEq", p.tubeEq ? 1.0f : 0.0f);
    write ("autoGain", p.autoGain ? 1.0f : 0.0f);
    write ("oversample4x", p.oversample4x ? 1.0f : 0.0f);
    // "power" and "antiImd" stay as the user set them.
}

//==============================================================================
void VelloranAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    state.setProperty (selectedPresetProperty, currentProgram, nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VelloranAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto restored = readStateBlock (data, sizeInBytes, stateType);

    if (! restored.isValid())
        return;

    currentProgram = stateNumbers::readInt (restored.getProperty (selectedPresetProperty, 0).toString());

    prepareRestoredState (restored, getParameters());
    parameters.replaceState (restored);
    tellHostEveryValue();

    // The audio thread also hands the engine its parameters, every block.
    const juce::ScopedLock lock (getCallbackLock());
    engine.setParameters (snapshotParameters());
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
