/*
 * Drives one plug-in instance through four sample rates, seven patterns of block sizes and a set
 * of test signals, looking for output that is not finite, too loud or wrong. The instance is
 * prepared once for each pass, and the signals then follow one another without a reset, so state
 * carries over from one to the next. Where blocks exceed the announced size, a reference processor
 * renders the same sequence for comparison. VST3 gets a further run in mono.
 */
#include "HostedAudio.h"
#include "Validation.h"
#include "ValidationSignals.h"

#include <algorithm>
#include <cmath>

namespace velloran::hostcheck
{

namespace
{
// The output never exceeds this multiple of the input's finite peak: the
// plate ceiling stays below full scale, and what can add to it is the dry
// part of the mix, the down-sampling filters' overshoot, the tube EQ's
// shelf and +12 dB of output trim.
constexpr float boundPerInputPeak = 8.0f;

// One way of cutting a signal into blocks: the size given to prepare, and the sizes then really
// used. { 64, { 4096, 7, 513 } } is described as "blocks of 4096/7/513 (announced 64)".
struct Pass
{
    int announced;
    std::vector<int> blocks;
    juce::String describe() const
    {
        juce::StringArray sizes;
        for (auto b : blocks)
            sizes.add (juce::String (b));
        return "blocks of " + sizes.joinIntoString ("/") + " (announced " + juce::String (announced) + ")";
    }
};

// The louder channel's RMS over a stretch.
float rms (const juce::AudioBuffer<float>& audio, int start, int length)
{
    return juce::jmax (audio.getRMSLevel (0, start, length), audio.getRMSLevel (1, start, length));
}
}

void checkRatesBlocksAndSignals (Format format, const InstanceFactory& load, CheckLog& log)
{
    // These values serve only for loading; each pass prepares the instance with its own rate and
    // block size.
    auto loaded = load (44100.0, 512);
    if (! log.expect (loaded.instance != nullptr, "the plug-in loads for the stress run"))
        return;
    auto& hosted = *loaded.instance;

    const Pass passes[] = {
        { 1, { 1 } },
        { 7, { 7 } },
        { 64, { 64 } },
        { 512, { 512 } },
        { 4096, { 4096 } },
        { 64, { 4096, 7, 513 } },              // larger than announced
        { 512, { 1, 300, 4096, 17, 512, 2 } }, // irregular, some larger than announced
    };
    // Twice the largest block of 4096, so even that size is processed more than once.
    constexpr int signalLength = 8192;

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto signals = makeValidationSignals (rate, signalLength);

        for (const auto& pass : passes)
        {
            prepareAfresh (hosted, rate, pass.announced);

            // Where blocks exceed what was announced, the in-process processor
            // shows what the output must be.
            const auto oversized = *std::max_element (pass.blocks.begin(), pass.blocks.end()) > pass.announced;
            // Made anew for each pass, so it starts without history, as the hosted instance does
            // after its preparation. It has to get the same signals in the same order to stay
            // comparable.
            VelloranAudioProcessor reference;
            prepareAfresh (reference, rate, pass.announced);

            juce::StringArray faults;
            float worstRatio = 0.0f;

            for (const auto& signal : signals)
            {
                const auto output = render (hosted, signal.audio, pass.blocks);
                const auto inputPeak = finitePeak (signal.audio);
                const auto outputPeak = finitePeak (output);

                if (! allFinite (output))
                    faults.add (signal.name + ": output not finite");
                // Silence is demanded of the first signal only, since later ones may still carry
                // the tail of the signal before.
                if (inputPeak == 0.0f && &signal == &signals.front() && outputPeak != 0.0f)
                    faults.add (signal.name + ": not silent after prepare (peak " + juce::String (outputPeak) + ")");
                // Silent input has no ratio, and dividing by its peak would be a division by zero.
                if (inputPeak > 0.0f)
                {
                    worstRatio = juce::jmax (worstRatio, outputPeak / inputPeak);
                    // An input peak of 0.5 allows an output peak of up to 4.0.
                    if (outputPeak > boundPerInputPeak * inputPeak)
                        faults.add (signal.name + ": peak " + juce::String (outputPeak) + " for input peak " + juce::String (inputPeak));
                }
                if (oversized)
                    if (const auto difference = compareRenderings (output, render (reference, signal.audio, pass.blocks)); difference.count > 0)
                        faults.add (signal.name + ": differs from the in-process processor from sample " + juce::String (difference.first));
                // Listens to the last quarter, samples 6144 to 8191. A level below 0.01 there
                // means that the processor did not recover from the bad values.
                if (signal.name.contains ("NaN") && rms (output, signalLength * 3 / 4, signalLength / 4) < 0.01f)
                    faults.add (signal.name + ": no sound after the bursts");
            }

            // Each pass makes one log entry, with either all its faults or the worst peak ratio.
            log.expect (faults.isEmpty(),
                        juce::String (rate / 1000.0, 1) + " kHz, " + pass.describe() + ": " +
                            (faults.isEmpty() ? "every output finite, peak at most " + juce::String (worstRatio, 2) + " x the input's" +
                                     (oversized ? ", equal to the in-process processor's" : "")
                                              : faults.joinIntoString ("; ")));
        }
    }

    // A VST3 host may run the plug-in in mono.
    if (format == Format::vst3)
    {
        // The layout is changed between release and the next prepare, so that preparation already
        // sees a single channel.
        hosted.releaseResources();
        auto layout = hosted.getBusesLayout();
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
        if (log.expect (hosted.setBusesLayout (layout), "the host switches the plug-in to mono"))
        {
            hosted.prepareToPlay (48000.0, 512);
            const auto noise = makeValidationSignals (48000.0, signalLength)[1].audio;
            juce::AudioBuffer<float> mono (1, signalLength);
            mono.copyFrom (0, 0, noise, 0, 0, signalLength);
            const auto output = render (hosted, mono, 512);
            // The lower limit shows that sound gets through at all. The upper one is the bound for
            // an input peak of 1.
            log.expect (allFinite (output) && finitePeak (output) > 0.1f && finitePeak (output) <= boundPerInputPeak,
                        "mono noise through the plug-in: finite and bounded (peak " + juce::String (finitePeak (output)) + ")");
        }
    }
    hosted.releaseResources();
}

} // namespace velloran::hostcheck
