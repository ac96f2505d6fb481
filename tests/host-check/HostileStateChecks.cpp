/*
 * Feeds each refused state text to a freshly loaded plug-in through the host's own restore call.
 * The text is first wrapped as the plug-in's block, then as the block a host of that format keeps.
 * The instance plays before and after the restore, and its parameter values must be identical on
 * both sides of it.
 */
#include "FixtureFiles.h"
#include "HostedAudio.h"
#include "HostedParameters.h"
#include "HostileStates.h"
#include "Validation.h"
#include "ValidationSignals.h"

#include <chrono>

namespace velloran::hostcheck
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Builds the layout JUCE's copyXmlToBinary writes: four marker bytes, the text's length as a
// little-endian integer, the text and a closing zero byte. The length leaves out that zero byte.
// The outer wrapping is thus well formed, and what is hostile lies in the text.
juce::MemoryBlock pluginBlockOf (const std::string& text)
{
    const std::string wrapped = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + text;
    juce::MemoryOutputStream block;
    block.write ("VC2!", 4);
    block.writeInt ((int) wrapped.size());
    block.write (wrapped.data(), wrapped.size());
    block.writeByte (0);
    return block.getMemoryBlock();
}

// One hostile block as the host's saved state: it returns within 2 s, and the
// instance plays on with the values it had.
void checkHostileBlock (Format format, const InstanceFactory& load, const hostile::Case& hostileCase, CheckLog& log)
{
    const auto label = juce::String ("a saved state with ") + hostileCase.name;
    auto loaded = load (sampleRate, blockSize);
    if (! log.expect (loaded.instance != nullptr, label + ": loads"))
        return;

    auto& hosted = *loaded.instance;
    const auto pluginBlock = pluginBlockOf (hostileCase.text);
    const auto hostBlock = format == Format::vst3 ? fixtures::vst3HostBlock (pluginBlock) : fixtures::lv2HostBlock (hosted, pluginBlock);
    if (! log.expect (! hostBlock.isEmpty(), label + ": made as the host keeps it"))
        return;

    // Settings away from the defaults, heard by the plug-in.
    VelloranAudioProcessor reference;
    // Required by matchParameters, but not looked at here.
    juce::StringArray extras;
    const auto parameters = matchParameters (format, hosted, reference, extras);
    hosted.setCurrentProgram (hostProgramIndex (hosted, reference.getProgramName (3)));
    const auto signal = makeTestSignal (sampleRate, 4 * blockSize);
    render (hosted, signal, blockSize);
    // Read only after a render, so that the program's values have been through the plug-in's
    // processing before they are taken as the ones to keep.
    const auto before = readBack (parameters);

    // A steady clock cannot jump when the system time is adjusted. Only the restore call lies
    // between the two readings, not the wrapping or the rendering.
    const auto start = std::chrono::steady_clock::now();
    hosted.setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    const auto after = render (hosted, signal, blockSize);
    log.expect (took.count() < 2.0, label + ": returns within 2 s (" + juce::String (took.count(), 3) + " s)");
    // The values are compared exactly: both lists come from the same parameters of the same
    // instance, so no rounding between formats enters into it.
    log.expect (allFinite (after) && readBack (parameters) == before, label + ": plays on with the values it had");
}
} // namespace

void checkHostileStates (Format format, const InstanceFactory& load, CheckLog& log)
{
    for (const auto& hostileCase : hostile::refusedTexts())
        checkHostileBlock (format, load, hostileCase, log);
}

} // namespace velloran::hostcheck
