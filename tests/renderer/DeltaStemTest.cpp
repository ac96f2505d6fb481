// --delta writes what Velloran adds: silence when nothing is added, even at
// 15 kHz with 4x oversampling, and otherwise the output minus what the same
// settings give with nothing added, from the file's first sample.

#include "RenderError.h"
#include "RendererTestUtils.h"

#include <cmath>

namespace velloran::render
{

using namespace testutil;

TEST_F (RendererTest, DeltaIsWhatVelloranAddsAndSilenceWhenNothingIs)
{
    constexpr double rate = 48000.0;
    juce::AudioBuffer<float> tone (2, 24000);
    // Adding ch shifts the second channel by one radian, so the two differ and a mix-up between
    // them would show.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (ch, i, 0.25148669f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 15000.0 * i / rate + ch)); // -15 dBFS RMS
    writeAudioFile (path ("tone.wav"), tone, rate, OutputBits::float32);

    const std::vector<std::string> nothingAdded { "--set", "h2=0", "--set", "h3=0", "--set", "h4=0", "--set", "h5=0", "--set", "tubeEq=0" };
    const auto render = [&] (const std::string& output, std::vector<std::string> options)
    {
        std::vector<std::string> arguments { path ("tone.wav"), path (output) };
        arguments.insert (arguments.end(), options.begin(), options.end());
        const auto result = runInProcess (arguments);
        EXPECT_EQ (result.exitCode, exitOk) << result.err;
        return readAudioFile (path (output)).audio;
    };

    auto withDelta = nothingAdded;
    withDelta.push_back ("--delta");
    const auto silence = render ("silence.wav", withDelta);
    // Checked first, since a file without samples would count as silent too.
    ASSERT_EQ (silence.getNumSamples(), tone.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (silence.getMagnitude (ch, 0, silence.getNumSamples()), 0.0f) << "channel " << ch;

    // From here on the local buffer path hides the fixture's path function for the rest of the
    // test. The render lambda is defined earlier and still reaches the function.
    const auto output = render ("output.wav", {}), added = render ("added.wav", { "--delta" }), path = render ("path.wav", nothingAdded);
    // Guards the comparison below, which would also hold if nothing were added and both sides were
    // zero.
    EXPECT_GT (added.getRMSLevel (0, 0, added.getNumSamples()), 1.0e-4f) << "the defaults add harmonics";
    // Exact equality is meant: the files hold 32-bit float, so no rounding to whole numbers comes
    // in between. ASSERT stops at the first difference instead of reporting up to 48000 of them.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < tone.getNumSamples(); ++i)
            ASSERT_EQ (added.getSample (ch, i), output.getSample (ch, i) - path.getSample (ch, i)) << "channel " << ch << " sample " << i;

    const auto demo = runInProcess ({ "--demo", "--delta" });
    EXPECT_EQ (demo.exitCode, exitUsage);
    EXPECT_NE (demo.err.find ("--delta renders files"), std::string::npos) << demo.err;
}

} // namespace velloran::render
