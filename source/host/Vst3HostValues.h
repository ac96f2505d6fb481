#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

// JUCE 7's VST3 wrapper (checked with 7.0.5) hands the host the values a
// host call changes only when the call comes on the plug-in's message thread.
// A Linux host whose run loop the plug-in has not joined (no editor opened
// yet, or none at all, as in a headless session) calls on its own thread: the
// wrapper then only queues the values for the next block's outgoing changes,
// which JUCE's own VST3 hosting never reads back, and it drops the values a
// restored state sets while keeping those queued before.
#define VELLORAN_TELL_VST3_HOST_VALUES (JUCE_MAJOR_VERSION == 7)

#if VELLORAN_TELL_VST3_HOST_VALUES

namespace Steinberg::Vst
{
class IComponentHandler;
struct ProcessData;
} // namespace Steinberg::Vst

namespace velloran
{

// Tells a VST3 host the values that a program it chose or a state it restored
// set, where JUCE's wrapper would not:
// - away from the message thread, a program's values at once, on the calling
//   (the host's) thread, as the wrapper does on the message thread (and a
//   restore's, when it follows such a program before any block);
// - and every value as it is after the next block, at the end of that block's
//   outgoing changes: what the wrapper queued before is stale by then. Ardour
//   chooses the session's last program on a fresh instance and only then
//   restores the block, and a host may set a value right after a program:
//   the program's queued values would otherwise replace those.
class Vst3HostValues
{
public:
    explicit Vst3HostValues (juce::AudioProcessor& processor);
    ~Vst3HostValues();

    // From juce::VST3ClientExtensions::setIComponentHandler.
    void setComponentHandler (Steinberg::FUnknown* handler);

    // The values of the parameters at these indices were just set by a host
    // call: a program it chose (told as edits, begun and ended, as a user's
    // change is) or a state it restored. A restore is told at once only to
    // correct a program told since the last block, as values (nothing was
    // edited); otherwise the host takes the restored values from the state.
    enum class Cause
    {
        program,
        restoredState
    };
    void tellHost (const std::vector<int>& indices, Cause cause);

    // Audio thread, after the wrapper processed a block.
    void afterBlock (Steinberg::Vst::ProcessData& data) noexcept;

private:
    juce::AudioProcessor& processor;
    std::array<juce::uint32, 64> ids {}; // the wrapper's VST3 id of each parameter, by index
    int numIds = 0;
    Steinberg::Vst::IComponentHandler* handler = nullptr; // holds a reference
    std::atomic<bool> resendAfterNextBlock { false };
    std::atomic<bool> programToldSinceLastBlock { false };

    JUCE_DECLARE_NON_COPYABLE (Vst3HostValues)
};

} // namespace velloran

#endif
