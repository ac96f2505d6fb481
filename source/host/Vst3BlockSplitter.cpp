/*
 * Puts a guard in front of the wrapper's IAudioProcessor, so that blocks longer than the host
 * announced reach the wrapper in pieces of at most that size. queryIAudioProcessor hands the guard
 * out once it has found the wrapped interface. setupProcessing then notes the announced size and
 * the sample type, which process needs for cutting the block and moving the channel pointers.
 * After a successful block, hostValues gets the host's whole data, not the pieces.
 */
#include "host/Vst3BlockSplitter.h"

#if VELLORAN_SPLIT_LONG_VST3_BLOCKS

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <array>
#include <cstring>

namespace velloran
{

namespace Vst = Steinberg::Vst;

// Forwards to the wrapped interface, which connect must have found before any other method is
// called. The splitter owns this object; the reference counts it passes on are the component's.
struct Vst3BlockSplitter::Guard final : public Vst::IAudioProcessor
{
    Guard (juce::AudioProcessor& p, Vst3HostValues& values)
        : processor (p),
          hostValues (values)
    {
    }

    // The wrapper's component is the processor's play head and its audio
    // interface at once.
    bool connect()
    {
        // Looked up until it succeeds, then kept. The cast gives null when there is no play head
        // or it is not a VST3 audio interface, and a later query tries again.
        if (wrapped == nullptr)
            wrapped = dynamic_cast<Vst::IAudioProcessor*> (processor.getPlayHead());
        return wrapped != nullptr;
    }

    //==============================================================================
    // One object with the component: its identity and its reference count.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** obj) override
    {
        // Only the audio interface is answered with the guard. Other requests, FUnknown included,
        // go to the component, so the host sees one object whichever pointer it asks through.
        if (std::memcmp (queried, Vst::IAudioProcessor_iid, sizeof (Steinberg::TUID)) == 0)
        {
            // The reference belongs to the caller, who gives it back through release.
            addRef();
            *obj = static_cast<Vst::IAudioProcessor*> (this);
            return Steinberg::kResultOk;
        }
        return wrapped->queryInterface (queried, obj);
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return wrapped->addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return wrapped->release(); }

    //==============================================================================
    Steinberg::tresult PLUGIN_API setBusArrangements (Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns, Vst::SpeakerArrangement* outputs,
                                                      Steinberg::int32 numOuts) override
    {
        return wrapped->setBusArrangements (inputs, numIns, outputs, numOuts);
    }

    Steinberg::tresult PLUGIN_API getBusArrangement (Vst::BusDirection dir, Steinberg::int32 index, Vst::SpeakerArrangement& arrangement) override
    {
        return wrapped->getBusArrangement (dir, index, arrangement);
    }

    Steinberg::tresult PLUGIN_API canProcessSampleSize (Steinberg::int32 size) override { return wrapped->canProcessSampleSize (size); }
    Steinberg::uint32 PLUGIN_API getLatencySamples() override { return wrapped->getLatencySamples(); }
    Steinberg::tresult PLUGIN_API setProcessing (Steinberg::TBool state) override { return wrapped->setProcessing (state); }
    Steinberg::uint32 PLUGIN_API getTailSamples() override { return wrapped->getTailSamples(); }

    Steinberg::tresult PLUGIN_API setupProcessing (Vst::ProcessSetup& setup) override
    {
        const auto result = wrapped->setupProcessing (setup);
        // A refused setup leaves the earlier size and sample type in force, as they still describe
        // what the wrapper was prepared for.
        if (result == Steinberg::kResultOk)
        {
            announcedBlockSize = setup.maxSamplesPerBlock;
            doublePrecision = setup.symbolicSampleSize == Vst::kSample64;
        }
        return result;
    }

    Steinberg::tresult PLUGIN_API process (Vst::ProcessData& data) override
    {
        const auto result = processInPieces (data);
        if (result == Steinberg::kResultOk)
            hostValues.afterBlock (data);
        return result;
    }

private:
    Steinberg::tresult processInPieces (Vst::ProcessData& data)
    {
        // The usual case, passed on untouched. An announced size of 0, as before any setup, must
        // also leave here: the loop below would take pieces of 0 samples and never end.
        if (data.numSamples <= announcedBlockSize || announcedBlockSize <= 0)
            return wrapped->process (data);

        // With more buses or channels than the tables hold, the block cannot be cut, so it is
        // answered with silence instead of giving the wrapper more samples than announced.
        if (! fitsThePointerTables (data))
        {
            clearOutputs (data);
            return Steinberg::kResultOk;
        }

        // Pieces of the announced size. Parameter changes and events go with
        // the first piece (the wrapper applies them at the start of a block);
        // the transport moves on with each piece.
        auto piece = data;
        // Declared outside the loop because piece.processContext points to it during the wrapped
        // call.
        Vst::ProcessContext context {};
        Steinberg::uint64 silentOutputs[maxBuses] {};

        for (Steinberg::int32 offset = 0; offset < data.numSamples; offset += piece.numSamples)
        {
            // The last piece takes the remainder: 1000 samples with 480 announced run as 480, 480
            // and 40, at offsets 0, 480 and 960.
            piece.numSamples = juce::jmin (announcedBlockSize, data.numSamples - offset);
            piece.inputs = offsetBuses (data.inputs, data.numInputs, offset, inputBuses, inputChannels);
            piece.outputs = offsetBuses (data.outputs, data.numOutputs, offset, outputBuses, outputChannels);

            if (offset > 0)
            {
                // Left in place, the same changes and events would be applied again with each
                // later piece.
                piece.inputParameterChanges = nullptr;
                piece.inputEvents = nullptr;
            }

            if (data.processContext != nullptr)
            {
                // Copied afresh from the host's context, so the offset counts from the block's
                // start and does not add up: a block at 48000 gives 48000, 48480, 48960. The
                // host's own context stays unchanged.
                context = *data.processContext;
                context.projectTimeSamples += offset;
                context.continousTimeSamples += offset;
                piece.processContext = &context;
            }

            // A failing piece ends the block at once, with the wrapper's result passed to the
            // host.
            const auto result = wrapped->process (piece);
            if (result != Steinberg::kResultOk)
                return result;

            // One bit per channel. A channel is silent over the block only if it was in every
            // piece, hence the AND: 11 and then 01 leave 01. The first piece is taken as it is,
            // since an AND with the initial 0 would stay 0.
            for (Steinberg::int32 bus = 0; bus < data.numOutputs; ++bus)
                silentOutputs[bus] = offset == 0 ? piece.outputs[bus].silenceFlags : (silentOutputs[bus] & piece.outputs[bus].silenceFlags);
        }

        // The wrapper wrote its flags into the copied buses, so the host sees them only through
        // this step.
        for (Steinberg::int32 bus = 0; bus < data.numOutputs; ++bus)
            data.outputs[bus].silenceFlags = silentOutputs[bus];

        return Steinberg::kResultOk;
    }

    static constexpr int maxBuses = 8;
    static constexpr int maxChannels = 64;

    using Buses = std::array<Vst::AudioBusBuffers, maxBuses>;
    using Channels = std::array<void*, maxChannels>;

    // Rejects a count without an array, and limits the channels of all buses together: two buses
    // of 32 fit exactly, one more mono bus does not. A negative channel count adds nothing, so it
    // cannot make room for others.
    static bool fitsBuses (const Vst::AudioBusBuffers* buses, Steinberg::int32 count)
    {
        if (count < 0 || count > maxBuses || (count > 0 && buses == nullptr))
            return false;
        int channels = 0;
        for (Steinberg::int32 bus = 0; bus < count; ++bus)
            channels += juce::jmax (0, (int) buses[bus].numChannels);
        return channels <= maxChannels;
    }

    static bool fitsThePointerTables (const Vst::ProcessData& data)
    {
        return fitsBuses (data.inputs, data.numInputs) && fitsBuses (data.outputs, data.numOutputs);
    }

    // Copies of the host's buses whose channel pointers start offset samples in.
    Vst::AudioBusBuffers* offsetBuses (Vst::AudioBusBuffers* buses, Steinberg::int32 count, Steinberg::int32 offset, Buses& pieceBuses,
                                       Channels& pieceChannels) const
    {
        if (buses == nullptr)
            return nullptr;

        // The first free slot of the table the buses share: a stereo bus takes slots 0 and 1, a
        // mono bus after it slot 2.
        size_t next = 0;
        for (Steinberg::int32 bus = 0; bus < count; ++bus)
        {
            auto& copy = pieceBuses[(size_t) bus];
            copy = buses[bus];
            auto** channels = pieceChannels.data() + next;

            for (Steinberg::int32 ch = 0; ch < buses[bus].numChannels; ++ch)
            {
                // The offset counts samples, so the pointer type matters: 480 samples are 1920
                // bytes in 32 bit and 3840 in 64 bit. A null channel stays null rather than
                // becoming a bogus address.
                if (doublePrecision)
                    channels[ch] = buses[bus].channelBuffers64[ch] != nullptr ? buses[bus].channelBuffers64[ch] + offset : nullptr;
                else
                    channels[ch] = buses[bus].channelBuffers32[ch] != nullptr ? buses[bus].channelBuffers32[ch] + offset : nullptr;
            }

            if (buses[bus].channelBuffers32 == nullptr)
                copy.channelBuffers32 = nullptr;
            else if (doublePrecision)
                copy.channelBuffers64 = reinterpret_cast<Vst::Sample64**> (channels);
            else
                copy.channelBuffers32 = reinterpret_cast<Vst::Sample32**> (channels);

            next += (size_t) juce::jmax (0, (int) buses[bus].numChannels);
        }
        // Valid until the next call with the same tables, which overwrites them for the next
        // piece.
        return pieceBuses.data();
    }

    // Writes straight through the host's pointers over the full block length and does not use the
    // tables, so it also works for layouts too large for them.
    void clearOutputs (Vst::ProcessData& data) const
    {
        if (data.outputs == nullptr)
            return;
        for (Steinberg::int32 bus = 0; bus < data.numOutputs; ++bus)
            for (Steinberg::int32 ch = 0; ch < data.outputs[bus].numChannels; ++ch)
            {
                if (doublePrecision && data.outputs[bus].channelBuffers64 != nullptr && data.outputs[bus].channelBuffers64[ch] != nullptr)
                    std::fill_n (data.outputs[bus].channelBuffers64[ch], data.numSamples, 0.0);
                else if (! doublePrecision && data.outputs[bus].channelBuffers32 != nullptr && data.outputs[bus].channelBuffers32[ch] != nullptr)
                    std::fill_n (data.outputs[bus].channelBuffers32[ch], data.numSamples, 0.0f);
            }
    }

    juce::AudioProcessor& processor;
    Vst3HostValues& hostValues;
    Vst::IAudioProcessor* wrapped = nullptr;
    Steinberg::int32 announcedBlockSize = 0;
    bool doublePrecision = false;
    // Rewritten for each piece and shared by the whole object, so two process calls must not
    // overlap.
    Buses inputBuses {}, outputBuses {};
    Channels inputChannels {}, outputChannels {};
};

//==============================================================================
Vst3BlockSplitter::Vst3BlockSplitter (juce::AudioProcessor& processor, Vst3HostValues& hostValues)
    : guard (std::make_unique<Guard> (processor, hostValues))
{
}
// Defined here, where Guard is a complete type, as its unique_ptr needs for deleting it.
Vst3BlockSplitter::~Vst3BlockSplitter() = default;

int32_t Vst3BlockSplitter::queryIAudioProcessor (const Steinberg::TUID iid, void** obj)
{
    *obj = nullptr;
    // The ID is compared first, so connect runs only for the audio interface. Without a wrapped
    // interface the guard is not handed out, as it would have nothing to forward to; the caller
    // then gets -1 and a null obj.
    if (std::memcmp (iid, Vst::IAudioProcessor_iid, sizeof (Steinberg::TUID)) != 0 || ! guard->connect())
        return -1;
    return guard->queryInterface (iid, obj);
}

} // namespace velloran

#endif
