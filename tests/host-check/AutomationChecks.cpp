/*
 * Replays one random parameter sequence through the hosted plug-in and through a processor built
 * in-process, and requires identical samples. The sequence is drawn once, keyed by the first
 * sample of each block, and both renderings look it up through a callback that gets the block's
 * start. The hosted instance then stays prepared while the oversampling switch is flipped, to see
 * that each latency change reaches the host.
 */
#include "HostedAudio.h"
#include "Validation.h"
#include "ValidationSignals.h"

#include <map>

namespace velloran::hostcheck
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int numBlocks = 240;
constexpr int oversampleIndex = 10;

struct Change
{
    int index;
    // In the 0 to 1 form that setValueNotifyingHost takes.
    float value;
};

// One to three random changes before each block, each on its parameter's
// own grid; the switches are among the thirteen.
std::map<int, std::vector<Change>> makeAutomation (VelloranAudioProcessor& reference)
{
    std::map<int, std::vector<Change>> automation;
    // The fixed seed makes every run draw the same sequence, so a failure can be repeated.
    juce::Random random (4242);
    const auto& parameters = reference.getParameters();
    for (int block = 0; block < numBlocks; ++block)
    {
        auto& changes = automation[block * blockSize];
        // nextInt (3) gives 0 to 2, so a draw of 2 makes n 3 and the body runs for n = 2, 1, 0.
        // One parameter may be drawn twice in a block; the vector keeps the order, so the later
        // value stands in both renderings.
        for (int n = 1 + random.nextInt (3); --n >= 0;)
        {
            const auto index = random.nextInt (parameters.size());
            changes.push_back ({ index, gridValue (*parameters[index], random.nextFloat()) });
        }
    }
    return automation;
}
}

void checkRandomAutomation (Format format, const InstanceFactory& load, CheckLog& log)
{
    auto loaded = load (sampleRate, blockSize);
    if (! log.expect (loaded.instance != nullptr, "the plug-in loads for automation"))
        return;
    auto& hosted = *loaded.instance;
    VelloranAudioProcessor reference;
    juce::StringArray extras;
    const auto hostedParameters = matchParameters (format, hosted, reference, extras);
    // Indices are drawn from the reference's list but also used on the hosted one, so the sizes
    // must agree before anything is replayed.
    if (! log.expectEqual (hostedParameters.size(), reference.getParameters().size(), "automation: every parameter found"))
        return;

    for (auto* processor : { static_cast<juce::AudioProcessor*> (&hosted), static_cast<juce::AudioProcessor*> (&reference) })
    {
        prepareAfresh (*processor, sampleRate, blockSize);
    }

    const auto automation = makeAutomation (reference);
    int switchChanges = 0;
    // Indices from 8 up count as switches; the number only goes into the log text.
    for (const auto& [start, changes] : automation)
        for (const auto& change : changes)
            switchChanges += change.index >= 8 ? 1 : 0;

    const auto input = makeTestSignal (sampleRate, blockSize * numBlocks);
    const auto fromHost = render (hosted, input, blockSize,
                                  [&] (int start)
                                  {
                                      for (const auto& change : automation.at (start))
                                          hostedParameters[change.index]->setValueNotifyingHost (change.value);
                                  });
    const auto inProcess = render (reference, input, blockSize,
                                   [&] (int start)
                                   {
                                       for (const auto& change : automation.at (start))
                                           reference.getParameters()[change.index]->setValueNotifyingHost (change.value);
                                   });

    const auto difference = compareRenderings (fromHost, inProcess);
    log.expect (
        difference.count == 0,
        "random automation before each of " + juce::String (numBlocks) + " blocks (" + juce::String (switchChanges) +
            " of the changes on switches): output equals the in-process processor" +
            (difference.count == 0 ? juce::String() : " except " + juce::String (difference.count) + " samples from " + juce::String (difference.first)));
    // Equality alone would pass if both renderings ran away together, hence a separate bound: an
    // input peak of 0.5 allows an output peak of up to 4.
    log.expect (allFinite (fromHost) && finitePeak (fromHost) <= 8.0f * finitePeak (input),
                "automated output finite and bounded (peak " + juce::String (finitePeak (fromHost)) + ")");

    // 4x oversampling switched while audio runs, no editor open: the host
    // hears each new latency.
    const auto fourX = [&] { return hostedParameters[oversampleIndex]->getValue() >= 0.5f; };
    // The random sequence may have left the switch either way, so the expected latency, 5 samples
    // on or 0 off, follows from its present value.
    const auto heard = hostHearsLatency (hosted, fourX() ? 5 : 0, blockSize);
    log.expect (heard, "after the automation the host reports latency " + juce::String (hosted.getLatencySamples()));

    for (int toggle = 0; toggle < 4; ++toggle)
    {
        // Read afresh on each pass, so all four passes are real changes.
        const auto on = ! fourX();
        hostedParameters[oversampleIndex]->setValueNotifyingHost (on ? 1.0f : 0.0f);
        const auto heardToggle = hostHearsLatency (hosted, on ? 5 : 0, blockSize);
        log.expect (heardToggle,
                    juce::String ("4x switched ") + (on ? "on" : "off") + " while processing, no editor: the host reports latency " +
                        juce::String (hosted.getLatencySamples()));
    }
    hosted.releaseResources();
}

} // namespace velloran::hostcheck
