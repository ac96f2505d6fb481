#include "host/Vst3HostValues.h"

#if VELLORAN_TELL_VST3_HOST_VALUES

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <algorithm>

namespace velloran
{

namespace Vst = Steinberg::Vst;

namespace
{
// The id JUCE's wrapper gives a parameter: the hash of its id text, with the
// top bit cleared (JUCE's default, for Studio One).
juce::uint32 vst3IdOf (const juce::AudioProcessorParameter& parameter)
{
    if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
        return (juce::uint32) withId->paramID.hashCode() & 0x7fffffffu;
    return 0;
}
} // namespace

Vst3HostValues::Vst3HostValues (juce::AudioProcessor& processorToUse)
    : processor (processorToUse)
{
    // Made after the processor's parameters, whose ids never change.
    const auto& parameters = processor.getParameters();
    numIds = std::min ((int) ids.size(), parameters.size());
    for (int i = 0; i < numIds; ++i)
        ids[(size_t) i] = vst3IdOf (*parameters[i]);
}

Vst3HostValues::~Vst3HostValues()
{
    setComponentHandler (nullptr);
}

void Vst3HostValues::setComponentHandler (Steinberg::FUnknown* unknown)
{
    if (handler != nullptr)
        handler->release();
    handler = nullptr;

    void* obj = nullptr;
    if (unknown != nullptr && unknown->queryInterface (Vst::IComponentHandler_iid, &obj) == Steinberg::kResultOk)
        handler = static_cast<Vst::IComponentHandler*> (obj);
}

void Vst3HostValues::tellHost (const std::vector<int>& indices, Cause cause)
{
    resendAfterNextBlock = true;

    // On the message thread the wrapper tells the host itself.
    if (handler == nullptr || juce::MessageManager::existsAndIsCurrentThread())
        return;
    if (cause == Cause::restoredState && ! programToldSinceLastBlock.exchange (false))
        return;
    if (cause == Cause::program)
        programToldSinceLastBlock = true;

    const auto& parameters = processor.getParameters();
    for (const auto index : indices)
    {
        if (index < 0 || index >= numIds)
            continue;
        const auto id = ids[(size_t) index];
        if (cause == Cause::program)
            handler->beginEdit (id);
        handler->performEdit (id, parameters[index]->getValue());
        if (cause == Cause::program)
            handler->endEdit (id);
    }
}

void Vst3HostValues::afterBlock (Vst::ProcessData& data) noexcept
{
    programToldSinceLastBlock = false;

    if (data.outputParameterChanges == nullptr || ! resendAfterNextBlock.exchange (false))
        return;

    // After the wrapper's own points (at the block's start), so that hosts
    // taking a block's last point take these.
    const auto offset = std::max (0, (int) data.numSamples - 1);
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < numIds; ++i)
    {
        Steinberg::int32 queueIndex = 0, pointIndex = 0;
        if (auto* queue = data.outputParameterChanges->addParameterData (ids[(size_t) i], queueIndex))
            queue->addPoint (offset, parameters[i]->getValue(), pointIndex);
    }
}

} // namespace velloran

#endif
